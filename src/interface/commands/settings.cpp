/*
 * Changes the sizes of the hash tables, the use of threads, the playing skill and several
 * switches, and reports the values in force. Most commands check their argument first and then
 * write to the shared settings objects. The main and pawn hash tables share one path, driven by a
 * SizedTable record, whether the size comes from a typed command or from a Set function. Skill is
 * different: it scales search terms and remembers the old ones, so that EndOneGameSkill can put
 * them back.
 */
#include "interface/commands/settings.h"

#include <cstdio>
#include <limits>
#include <optional>

#include "common/limits.h"
#include "common/output.h"
#include "common/settings.h"
#include "common/text.h"
#include "common/threads.h"
#include "evaluate/pawn_table.h"
#include "evaluate/search_terms.h"
#include "interface/commands/arguments.h"
#include "interface/settings.h"
#include "search/hash_tables.h"
#include "search/settings.h"

namespace {

constexpr std::int64_t kKilobyte = 1024;

void ShowTable(const char* name, std::size_t entries, std::size_t entry_bytes) {
  EmitMessage(kShowGeneral, "%s memory = %s bytes", name,
              SizeText(std::int64_t(entries * entry_bytes)).c_str());
  EmitMessage(kShowGeneral, " (%s entries).\n", SizeText(std::int64_t(entries)).c_str());
}

// The table keeps its old size when the new one cannot be had.
void ReportFailedResize() {
  EmitMessage(kShowAlways, "AlignedRemalloc() failed, not enough memory.\n");
  EmitMessage(kShowAlways, "The table keeps its old size.\n");
}

// From here on the interface's own memory option is ignored, so that it cannot overrule a size set
// directly.
void DisableMemoryOption() {
  EmitMessage(kShowAlways, "Warning--  xboard 'memory' option disabled\n");
  interface_settings.xboard_memory_option = false;
}

// The size that follows the command word, when it is large enough.
std::optional<std::int64_t> RequestedSize(const std::string& word, std::int64_t least,
                                          const char* minimum_error) {
  const auto bytes = SizeArgument(word);
  if (!bytes) return std::nullopt;
  if (*bytes < least) {
    Print("%s\n", minimum_error);
    return std::nullopt;
  }
  return bytes;
}

// Empty for any other word, capitals included, which lets the caller print its own usage.
std::optional<bool> OnOrOff(const std::string& word) {
  if (word == "on") return true;
  if (word == "off") return false;
  return std::nullopt;
}

// A whole number for a setting, with the usage when it is missing.
std::optional<int> SettingNumber(const Words& words, const char* usage, int least, int most,
                                 const char* what) {
  if (words.size() < 2) {
    PrintUsage(usage);
    return std::nullopt;
  }
  // Callers need no message of their own for an empty result: the usage was printed above, or the
  // number was refused here.
  return IntInRange(words[1], least, most, what);
}

// A table that "memory" shares out, with what its commands say of it.
struct SizedTable {
  const char* name;
  // Points at the live count, not a copy, so that a report after a resize shows what the table
  // really has.
  const std::size_t* entries;
  std::size_t entry_bytes;
  std::int64_t least_bytes;
  const char* minimum_error;
  // Takes a number of entries, not bytes, and returns false when the memory cannot be had.
  bool (*resize)(std::size_t entries);
  void (*clear)();
};

const SizedTable kHashTable = {"hash table",
                               &trans_ref_entries,
                               kTransRefEntryBytes,
                               64 * kKilobyte,
                               "ERROR.  Minimum hash table size is 64K bytes.",
                               ResizeTransRefTable,
                               ClearHashTables};
const SizedTable kPawnHashTable = {"pawn hash table",
                                   &pawn_table_entries,
                                   kPawnEntryBytes,
                                   16 * kKilobyte,
                                   "ERROR.  Minimum pawn hash table size is 16K bytes.",
                                   ResizePawnTable,
                                   ClearPawnTable};

CommandResult ShowSizedTable(const SizedTable& table) {
  ShowTable(table.name, *table.entries, table.entry_bytes);
  return CommandResult::kDone;
}

// The table takes the largest power of two of entries that fits in the bytes, and starts empty.
CommandResult ResizeSizedTable(const SizedTable& table, std::int64_t bytes) {
  // The minimum is tested on the bytes as asked for, before any rounding down.
  if (bytes < table.least_bytes) {
    Print("%s\n", table.minimum_error);
    return CommandResult::kDone;
  }
  // The bytes are rounded down first and then divided. With entries of 16 bytes, say, a request
  // for 100K becomes 64K, which is 4096 entries.
  if (!table.resize(PowerOfTwoAtMost(bytes) / table.entry_bytes)) ReportFailedResize();
  // Runs after a failed resize as well, so the old table is emptied even when its size stays.
  table.clear();
  return ShowSizedTable(table);
}

// "hash" and "hashp": the size in force, or a new one, which the interface's memory option then no
// longer sets.
CommandResult SizedTableCommand(const SizedTable& table, const Words& words) {
  // Without a size this is a pure query: the memory option and the table's contents are left
  // alone.
  if (words.size() < 2) return ShowSizedTable(table);
  DisableMemoryOption();
  const auto bytes = SizeArgument(words[1]);
  if (!bytes) return CommandResult::kDone;
  return ResizeSizedTable(table, *bytes);
}

CommandResult SetSizedTable(const SizedTable& table, std::int64_t bytes) {
  // Tested before anything else, since a running search uses the table; a busy answer leaves both
  // the option and the table as they were.
  if (SearchActive()) return CommandResult::kBusy;
  DisableMemoryOption();
  return ResizeSizedTable(table, bytes);
}

}  // namespace

CommandResult HashCommand(const Words& words) { return SizedTableCommand(kHashTable, words); }

CommandResult SetHashSize(std::int64_t bytes) { return SetSizedTable(kHashTable, bytes); }

CommandResult PathHashCommand(const Words& words) {
  if (words.size() >= 2) {
    const auto bytes =
        RequestedSize(words[1], 64 * kKilobyte, "ERROR.  Minimum phash table size is 64K bytes.");
    if (!bytes) return CommandResult::kDone;
    // Here the division comes first, so the number of entries is a power of two whatever the size
    // of an entry: 100,000 bytes at 48 each would be 2083, cut to 2048.
    if (!ResizePathTable(PowerOfTwoAtMost(*bytes / std::int64_t(kPathEntryBytes)))) {
      ReportFailedResize();
    }
  }
  // Reads the count after the resize, so it shows the old size if that failed, and serves as the
  // plain query too.
  ShowTable("hash path table", path_table_entries, kPathEntryBytes);
  return CommandResult::kDone;
}

CommandResult PawnHashCommand(const Words& words) {
  return SizedTableCommand(kPawnHashTable, words);
}

CommandResult SetPawnHashSize(std::int64_t bytes) { return SetSizedTable(kPawnHashTable, bytes); }

CommandResult AdaptiveCommand(const Words& words) {
  if (words.size() != 6) return PrintUsage("adaptive NPS min max");
  // In order: the speed, the hash minimum and maximum, then the pawn hash minimum and maximum.
  // They wait here until all five have passed, so that a refused command changes none of the
  // settings.
  std::array<std::int64_t, 5> sizes{};
  for (int i = 0; i < 5; ++i) {
    const auto size = SizeArgument(words[i + 1]);
    if (!size) return CommandResult::kDone;
    sizes[i] = *size;
  }
  // The speed is kept in an int, unlike the sizes, and must fit before the cast below.
  if (sizes[0] > std::numeric_limits<int>::max()) {
    EmitMessage(kShowAlways, "ERROR.  the NPS must be at most %d.\n",
                std::numeric_limits<int>::max());
    return CommandResult::kDone;
  }
  // Equal bounds are accepted, which pins a table to one size.
  if (sizes[1] > sizes[2] || sizes[3] > sizes[4]) {
    EmitMessage(kShowAlways, "ERROR.  a minimum size must not exceed its maximum.\n");
    return CommandResult::kDone;
  }
  interface_settings.adaptive_nps = int(sizes[0]);
  interface_settings.adaptive_hash_min = sizes[1];
  interface_settings.adaptive_hash_max = sizes[2];
  interface_settings.adaptive_pawn_hash_min = sizes[3];
  interface_settings.adaptive_pawn_hash_max = sizes[4];
  constexpr std::array<const char*, 5> kNames = {"estimated NPS", "minimum hsize", "maximum hsize",
                                                 "minimum psize", "maximum psize"};
  for (int i = 0; i < 5; ++i) {
    EmitMessage(kShowGeneral, "adaptive %s =  %s\n", kNames[i], SizeText(sizes[i]).c_str());
  }
  return CommandResult::kDone;
}

CommandResult ThreadsCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("smpmt=<threads>");
  // The thread count must not change under a running search, so the command returns here with
  // nothing altered.
  if (SearchActive()) return CommandResult::kRestart;
  const std::int64_t threads = ParseInteger(words[1]);
  if (threads < 0) {
    EmitMessage(kShowAlways, "ERROR.  the number of threads must not be negative.\n");
    return CommandResult::kRestart;
  }
  EmitMessage(kShowAlways, "Warning--  xboard 'cores' option disabled\n");
  interface_settings.xboard_cores_option = false;
  // Too many threads is not a refusal: the message is printed and the limit is then capped at
  // kMaxThreads.
  if (threads > kMaxThreads) {
    EmitMessage(kShowAlways, "ERROR - Veskar was compiled with CPUS=%d.", kMaxThreads);
    EmitMessage(kShowAlways, "  mt can not exceed this value.\n");
  }
  // The minimum is taken in 64 bits, so that a very large number is capped before it is narrowed
  // to int.
  search_settings.thread_limit = int(std::min<std::int64_t>(threads, kMaxThreads));
  if (search_settings.thread_limit == 0) {
    EmitMessage(kShowGeneral, "parallel threads disabled.\n");
  } else {
    EmitMessage(kShowGeneral, "max threads set to %d.\n", search_settings.thread_limit.Load());
  }
  // Must follow the new limit, so that the number of threads to keep is worked out from it.
  StopHelperThreads(SearchThreadCount());
  return CommandResult::kRestart;
}

CommandResult SmpGroupCommand(const Words& words) {
  const auto size = SettingNumber(words, "smpgroup <threads>", 1, kMaxThreads, "the group size");
  if (!size) return CommandResult::kDone;
  search_settings.split_group_size = *size;
  EmitMessage(kShowGeneral, "maximum thread group size set to %d.\n", *size);
  return CommandResult::kDone;
}

CommandResult SmpNiceCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("smpnice 0|1");
  // Any number other than zero turns the switch on, not just 1.
  search_settings.stop_idle_helpers = ParseInteger(words[1]) != 0;
  EmitMessage(kShowGeneral, search_settings.stop_idle_helpers
                                ? "SMP terminate extra threads when idle.\n"
                                : "SMP keep extra threads spinning when idle.\n");
  return CommandResult::kDone;
}

CommandResult SmpRootCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("smproot 0|1");
  search_settings.root_split_enabled = ParseInteger(words[1]) != 0;
  EmitMessage(kShowGeneral, search_settings.root_split_enabled ? "SMP search split at ply >= 1.\n"
                                                               : "SMP search split at ply > 1.\n");
  return CommandResult::kDone;
}

CommandResult SmpSplitNodesCommand(const Words& words) {
  const auto nodes =
      SettingNumber(words, "smpsn <nodes>", 0, std::numeric_limits<int>::max(), "the node count");
  if (!nodes) return CommandResult::kDone;
  search_settings.split_min_nodes = *nodes;
  EmitMessage(kShowGeneral, "minimum nodes before a split %d.\n", *nodes);
  return CommandResult::kDone;
}

CommandResult NoiseCommand(const Words& words) {
  const auto nodes =
      SettingNumber(words, "noise <n>", 0, std::numeric_limits<int>::max(), "the noise");
  if (!nodes) return CommandResult::kDone;
  search_settings.output_node_threshold = *nodes;
  EmitMessage(kShowGeneral, "noise level set to %d.\n", *nodes);
  return CommandResult::kDone;
}

namespace {

// What "skill" changed in the game in which it was given: the level it replaced and each search
// setting that it scaled, with the value it gave. A value changed again since then, by a
// personality say, is no longer the skill's to give back.
struct ScaledSetting {
  // The search term itself, so that EndOneGameSkill can compare its present value and write the
  // old one back.
  Shared<int>* setting;
  int before;
  int scaled;
};
struct OneGameSkill {
  int level_before;
  int level;
  // One place for each term in the loop of SkillCommand; a fifth term there needs a larger array
  // here.
  std::array<ScaledSetting, 4> settings;
};
// Empty when there is no skill to take back, either because none was given or because it was made
// permanent.
std::optional<OneGameSkill> one_game_skill;

}  // namespace

// Forgets the old values without restoring them, so the scaled terms stay and EndOneGameSkill
// finds nothing to do.
void KeepSkillForEveryGame() { one_game_skill.reset(); }

void EndOneGameSkill() {
  if (!one_game_skill) return;
  // The level follows the same rule as the terms: it goes back if it is still the one that the
  // command set.
  if (search_terms.skill_level == one_game_skill->level)
    search_terms.skill_level = one_game_skill->level_before;
  for (const auto& [setting, before, scaled] : one_game_skill->settings) {
    if (*setting == scaled) *setting = before;
  }
  // Makes a second call harmless: the old values are given back once.
  one_game_skill.reset();
}

CommandResult SkillCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("skill <1-100>");
  // Scaling works on the present values, so a second skill would compound: 50 after 50 would leave
  // about a quarter. Level 100 counts as unchanged and does not use up the one chance.
  if (search_terms.skill_level != kFullSkill) {
    Print("ERROR:  skill can only be changed one time in a game\n");
    return CommandResult::kDone;
  }
  std::int64_t skill = ParseInteger(words[1]);
  if (skill < 1 || skill > kFullSkill) {
    Print("ERROR: skill range is 1-100 only\n");
    // The command goes on with full skill, which multiplies by 100 and divides by 100 and so
    // leaves the terms as they were.
    skill = kFullSkill;
  }
  OneGameSkill changed{
      .level_before = search_terms.skill_level, .level = int(skill), .settings = {}};
  // Must be set before the loop, which reads the level back to scale by it.
  search_terms.skill_level = int(skill);
  EmitMessage(kShowGeneral, "skill level set to %d%%\n", search_terms.skill_level.Load());
  int index = 0;
  for (Shared<int>* setting : {&search_terms.null_reduction, &search_terms.check_extension_plies,
                               &search_terms.early_reduction, &search_terms.late_reduction}) {
    // Saved before the term is overwritten. The division drops the fraction: a term of 3 at skill
    // 50 becomes 150 / 100 = 1, so multiplying back could not recover the 3.
    const int before = *setting;
    *setting = before * search_terms.skill_level / kFullSkill;
    changed.settings[index++] = {setting, before, *setting};
  }
  one_game_skill = changed;
  return CommandResult::kDone;
}

CommandResult SwindleCommand(const Words& words) {
  // The condition asks whether the word was understood, not whether it was "on"; "off" also enters
  // this branch and stores false.
  if (const auto on = OnOrOff(words[1])) {
    search_settings.swindle_mode = *on;
  } else {
    PrintUsage("swindle on|off");
  }
  return CommandResult::kDone;
}

// Accepted and answered as done, with no effect.
CommandResult ScaleCommand() { return CommandResult::kDone; }

CommandResult TraceCommand(const Words& words) {
  Print("Sorry, but I can't display traces unless compiled with -DTRACE\n");
  // The level is still checked and stored after the notice, so the command keeps its usual form.
  const auto depth = SettingNumber(words, "trace <depth>", 0, kMaxPly, "the trace depth");
  if (!depth) return CommandResult::kDone;
  search_settings.trace_level = *depth;
  Print("trace=%d\n", search_settings.trace_level);
  return CommandResult::kDone;
}

// Batch mode stops the polling of input, which is all that ends a ponder search: the ponder
// search gives way to the command, and the next one is not begun.
CommandResult BatchCommand(const Words& words) {
  // Comes before the argument is read, so even a wrong word gets the busy answer while a ponder
  // search runs.
  if (AskedFor(SearchKind::kPonder)) return CommandResult::kBusy;
  if (const auto on = OnOrOff(words[1])) {
    display_settings.batch_mode = *on;
  } else {
    PrintUsage("batch on|off");
  }
  return CommandResult::kDone;
}
