/*
 * Keeps a game record's roster tags and result code in step, and writes the record out as PGN
 * text. The setters store into the game as given; EPDRosterValue puts in the placeholders on the
 * way out, and both text writers read the tags through it. Each appended move carries the board
 * before it, from which EPDGamePGNText takes the side to move and so the numbering.
 */
#include "records/epd/kit/game.h"

#include <algorithm>

#include "board/fen.h"
#include "common/output.h"
#include "common/text.h"

namespace {

constexpr std::size_t kLongestLine = 79;

// What export form writes for a tag that nobody has set.
constexpr std::array<std::string_view, kRosterSize> kUnknownValues = {"?", "?", "????.??.??", "?",
                                                                      "?", "?", "*"};

// The place of "Result" in kRosterTagNames; the two must change together.
constexpr int kResultTag = 6;

// Moves and the result, broken into lines at blanks.
class LineFiller {
 public:
  // With 75 characters in the line, "Nf3" still fits (75 + 1 + 3 = 79) but "Nf3+" starts a new
  // one. A word is never split.
  void Add(const std::string& word) {
    if (!line_.empty() && line_.size() + 1 + word.size() > kLongestLine) {
      text_ += line_ + '\n';
      line_.clear();
    }
    line_ += (line_.empty() ? "" : " ") + word;
  }
  std::string Text() const { return line_.empty() ? text_ : text_ + line_ + '\n'; }

 private:
  std::string text_, line_;
};

}  // namespace

// The index serves as the code, so kResultTexts must keep the order of EPDResult: "1/2-1/2" is at
// 2, kDrawnGame.
std::optional<EPDResult> EPDResultFromText(std::string_view text) {
  const auto found = std::ranges::find(kResultTexts, text);
  if (found == kResultTexts.end()) return std::nullopt;
  return EPDResult(found - kResultTexts.begin());
}

std::optional<int> EPDRosterIndex(std::string_view name) {
  const auto found = std::ranges::find(kRosterTagNames, name);
  if (found == kRosterTagNames.end()) return std::nullopt;
  return int(found - kRosterTagNames.begin());
}

// The view may point into the game, so it holds only until that tag changes.
std::string_view EPDRosterValue(const EPDGame& game, int tag) {
  if (tag == kResultTag) return kResultTexts[game.result];
  return game.tags[tag].empty() ? kUnknownValues[tag] : game.tags[tag];
}

std::string EPDRosterText(const EPDGame& game) {
  std::string text;
  for (int tag = 0; tag < kRosterSize; ++tag)
    text += TagLine(kRosterTagNames[tag], EPDRosterValue(game, tag));
  return text;
}

void EPDSetTag(EPDGame& game, int tag, std::string_view value) {
  game.tags[tag] = value;
  if (tag != kResultTag) return;
  // Other text that is no result is stored as the tag but leaves the result alone, and the result
  // is what gets shown.
  if (value.empty()) {
    game.result = kUnknownResult;
  } else if (const auto result = EPDResultFromText(value)) {
    game.result = *result;
  }
}

void EPDGameAppendMove(EPDGame& game, const Board& before, std::string_view san) {
  if (!game.start) game.start = before;
  game.moves.push_back({before, std::string(san)});
}

void EPDTagsFromOperations(EPDGame& game, const EPDRecord& record) {
  const EPDOperation* tags = EPDFindOperation(record, "ptp");
  if (!tags) return;
  // Testing i + 1 leaves out a name without a value, and copes with an empty list.
  for (std::size_t i = 0; i + 1 < tags->operands.size(); i += 2) {
    const std::optional<int> tag = EPDRosterIndex(tags->operands[i].text);
    if (tag) EPDSetTag(game, *tag, tags->operands[i + 1].text);
  }
}

std::string EPDGamePGNText(const EPDGame& game) {
  std::string text;
  for (int tag = 0; tag < kRosterSize; ++tag)
    text += TagLine(kRosterTagNames[tag], EPDRosterValue(game, tag));
  if (game.start && *game.start != StandardBoard()) {
    text += TagLine("SetUp", "1");
    text += TagLine("FEN", Format("%s %d %d", FenText(*game.start).c_str(),
                                  game.start->state.fifty_move_count, game.start_move_number));
  }
  text += '\n';

  LineFiller movetext;
  int number = game.start_move_number;
  for (std::size_t ply = 0; ply < game.moves.size(); ++ply) {
    const EPDGameMove& move = game.moves[ply];
    // A move number stays on the line of its move.
    if (move.before.side == kWhite) {
      movetext.Add(Format("%d. %s", number, move.san.c_str()));
    } else if (ply == 0) {
      movetext.Add(Format("%d... %s", number, move.san.c_str()));
    } else {
      movetext.Add(move.san);
    }
    // Black to move first at number 12 gives "12... Kd7", then "13. Ra1".
    if (move.before.side == kBlack) ++number;
  }
  movetext.Add(std::string(kResultTexts[game.result]));
  return text + movetext.Text() + '\n';
}
