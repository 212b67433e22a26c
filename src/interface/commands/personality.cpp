/*
 * Lists, changes, loads and saves the numbered evaluation terms. Saving writes one "personality"
 * command per term, and loading runs the lines of such a file as commands, so a saved value comes
 * back through the same checks as a typed one. The term table itself belongs to the evaluation
 * code and is reached here through PersonalityTerms, FindTerm, TermValues and SetTermValues.
 */
#include "interface/commands/personality.h"

#include <limits>
#include <vector>

#include "common/file.h"
#include "common/history.h"
#include "common/output.h"
#include "common/settings.h"
#include "common/text.h"
#include "common/words.h"
#include "evaluate/personality.h"
#include "interface/commands/arguments.h"
#include "interface/commands/files.h"

namespace {

// Term numbers run from 0 to one less than this; SetTerm refuses others before it looks them up.
constexpr int kTermCount = 256;
constexpr std::string_view kExtension = ".vmt";

void ListTerms() {
  const std::string rule(50, '=');
  Print("\n");
  for (const PersonalityTerm& term : PersonalityTerms()) {
    // A heading has no values to fetch, so it gets an empty list, and its case below must not
    // index it.
    const std::vector<int> values =
        term.kind == TermKind::kHeading ? std::vector<int>{} : TermValues(term);
    switch (term.kind) {
      case TermKind::kHeading:
        Print("%s\n=         %s  =\n%s\n", rule.c_str(), term.description.c_str(), rule.c_str());
        break;
      case TermKind::kValue:
        Print("%3d  %s %7d\n", term.number, term.description.c_str(), values[0]);
        break;
      case TermKind::kPair:
        Print("%3d  %s %7d (mg) %7d (eg)\n", term.number, term.description.c_str(), values[0],
              values[1]);
        break;
      default:
        Print("%3d  %s\n%s", term.number, term.description.c_str(), TermTableText(term).c_str());
    }
  }
  Print("\n");
}

void SetTerm(const Words& words) {
  // A term left out is term 0, which no term is.
  const std::optional<std::int64_t> term_number = words.size() < 2 ? 0 : NumberArgument(words[1]);
  if (!term_number) return;
  const std::int64_t number = *term_number;
  // The range is tested on the 64-bit number first, because a huge one cut down to int could land
  // on a real term.
  const PersonalityTerm* term =
      number >= 0 && number < kTermCount ? FindTerm(int(number)) : nullptr;
  if (!term) {
    EmitMessage(kShowAlways, "ERROR.  evaluation term %lld is not defined\n",
                static_cast<long long>(number));
    return;
  }
  // The values begin at the third word: "personality 12 35" gives term 12 the single value 35.
  const Words given = words.From(2);
  if (term->kind == TermKind::kValue && given.size() != 1) {
    Print("this eval term requires exactly 1 value.\n");
    return;
  }
  // A table must be given whole, since there is no form that changes one entry of it.
  if (given.size() != term->size) {
    Print("this eval term (%s [%d]) requires exactly %d values, found %d.\n",
          term->description.c_str(), term->number, term->size, given.size());
    return;
  }
  // The values are gathered first and handed over together, so that a bad word halfway through
  // leaves the term as it was.
  std::vector<int> values;
  for (const std::string& word : given.list) {
    const std::optional<std::int64_t> given_value = NumberArgument(word);
    if (!given_value) return;
    const std::int64_t value = *given_value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
      EmitMessage(kShowAlways, "ERROR.  %s is too large for evaluation term %d\n", word.c_str(),
                  term->number);
      return;
    }
    values.push_back(int(value));
  }
  SetTermValues(*term, values);
}

// Its lines are commands, so that a file may also hold any other setting.
void LoadTerms(SmpBlock& block, const std::string& file_name) {
  const std::string name = WithExtension(file_name, kExtension);
  EmitMessage(kShowGeneral, "Loading personality file %s\n", name.c_str());
  const File file = OpenFile(name, "r");
  if (!file) {
    EmitMessage(kShowAlways, "ERROR.  Unable to open personality file %s\n", name.c_str());
    return;
  }
  RunCommandLines(block, file.get(), name, true);
}

void SaveTerms(const Words& words) {
  const std::string name = WithExtension(words[2], kExtension);
  // This must come before the file is opened, because mode "w" empties an existing file at once.
  if (RefuseGameFile(name)) return;
  File file = OpenFile(name, "w");
  if (!file) {
    Print("ERROR.  Unable to open %s for writing\n", words[2].c_str());
    return;
  }
  Print("saving to file \"%s\"\n", name.c_str());
  std::string text = Format("# Veskar v%s personality file\n", version_text);
  for (const PersonalityTerm& term : PersonalityTerms()) {
    if (term.kind == TermKind::kHeading) continue;
    const std::vector<int> values = TermValues(term);
    // The line has the shape that SetTerm reads: the command word, the term number, then the
    // values. Padding is there for the eye.
    if (term.kind == TermKind::kValue) {
      text += Format("personality %3d %7d\n", term.number, values[0]);
      continue;
    }
    text += Format("personality %3d ", term.number);
    for (const int value : values) text += Format("%d ", value);
    text += "\n";
  }
  text += "exit\n";
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  // Buffered text may fail to reach the disk until the file is closed, so both results count. The
  // close stands first in the test so that it also happens after a short write.
  if (!CloseFile(std::move(file)) || !written) Print("ERROR.  Unable to write %s\n", name.c_str());
}

}  // namespace

void LoadPersonality(SmpBlock& block, const std::string& file_name) { LoadTerms(block, file_name); }

CommandResult PersonalityCommand(SmpBlock& block, const Words& words) {
  const std::string& form = words[1];
  // The forms are tried in order, and whatever matches none of them is taken as a term number with
  // its values. "list" with an extra word, or "save" without exactly one name, therefore ends up
  // in SetTerm.
  if (words.size() == 2 && form == "list") {
    ListTerms();
  } else if (form == "load") {
    LoadTerms(block, words[2]);
  } else if (words.size() == 3 && form == "save") {
    SaveTerms(words);
  } else {
    SetTerm(words);
  }
  return CommandResult::kDone;
}
