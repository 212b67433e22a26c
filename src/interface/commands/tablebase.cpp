#include "interface/commands/tablebase.h"

#include <algorithm>
#include <limits>

#include "board/game.h"
#include "common/limits.h"
#include "common/output.h"
#include "common/settings.h"
#include "common/text.h"
#include "common/threads.h"
#include "interface/commands/arguments.h"
#include "interface/settings.h"
#include "search/settings.h"
#include "tablebase/best_line.h"
#include "tablebase/cache.h"
#include "tablebase/files.h"

namespace {

// Falls back on the usual size when the asked one cannot be had, and on no cache at all when even
// that fails; the tables then answer nothing, and the engine plays on without them.
bool SetUpCache(int mask, const char* refusal) {
  if (TablebaseSetCacheMemory(interface_settings.tablebase_cache_bytes)) return true;
  EmitMessage(mask, "%s", refusal);
  interface_settings.tablebase_cache_bytes = kDefaultTablebaseCacheBytes;
  if (TablebaseSetCacheMemory(interface_settings.tablebase_cache_bytes)) return true;
  EmitMessage(kShowAlways, "ERROR  no memory for the EGTB cache, playing without endgame tables\n");
  return false;
}

CommandResult OpenTables() {
  EmitMessage(kShowGeneral, "EGTB access enabled\n");
  EmitMessage(kShowGeneral, "using tbpath=%s\n", file_paths.tbpath.c_str());
  search_settings.tablebase_max_men = TablebaseOpenPaths(file_paths.tbpath);
  EmitMessage(kShowGeneral, "%d piece tablebase files found\n", search_settings.tablebase_max_men);
  if (tablebase_bytes != 0) {
    EmitMessage(kShowGeneral, "%dkb of RAM used for TB indices and decompression tables\n",
                (tablebase_bytes + 1023) / 1024);
  }
  if (search_settings.tablebase_max_men == 0)
    return CommandResult::kDone;  // a later "egtb" looks again

  if (CacheIsSetUp()) {
    CacheReset();  // its blocks may belong to the files that were there before
  } else if (!SetUpCache(kShowGeneral, "ERROR  EGTB cache malloc failed\n")) {
    search_settings.tablebase_max_men = 0;
    return CommandResult::kDone;
  }
  interface_settings.tablebases_ready = true;
  return CommandResult::kDone;
}

}  // namespace

// The tables and the cache are read by every searching thread, so they are replaced only between
// searches; and the best line is played out on the game's own position. A new limit on the men
// changes nothing that a search holds: the next search takes it up.
CommandResult EgtbCommand(const Words& words) {
  if (!interface_settings.tablebases_ready)
    return SearchIsRunning() ? CommandResult::kBusy : OpenTables();
  if (words.size() == 1) {
    if (SearchIsRunning()) return CommandResult::kBusy;
    ShowTablebaseLine(GameBoard());
  } else if (words.size() == 2) {
    constexpr int kMostMenToChoose = 5;
    const std::optional<std::int64_t> men = NumberArgument(words[1]);
    if (!men) return CommandResult::kDone;
    search_settings.tablebase_max_men =
        int(std::clamp<std::int64_t>(*men, std::numeric_limits<int>::min(), kMostMenToChoose));
  }
  return CommandResult::kDone;
}

CommandResult CacheCommand(const Words& words) {
  if (SearchIsRunning()) return CommandResult::kBusy;
  const std::optional<std::int64_t> bytes = SizeArgument(words[1]);
  if (!bytes) return CommandResult::kDone;
  interface_settings.tablebase_cache_bytes = *bytes;
  constexpr int kRefusalMask = 2095;  // also where only errors are shown
  if (SetUpCache(kRefusalMask, "ERROR:  unable to malloc specified cache size, using default\n")) {
    EmitMessage(kShowGeneral, "EGTB cache memory = %s bytes.\n",
                SizeText(interface_settings.tablebase_cache_bytes).c_str());
  }
  return CommandResult::kDone;
}

// The splitting refuses a line with a longer word, so no path is ever cut short.
static_assert(kMaxWordLength <= kMaxPathLength);

CommandResult PathCommand(std::string_view line) {
  const std::string typed = SplitArguments(line, " \t;=/")[0];
  const bool start_up_only = ContainsText(typed, "bookpath") || ContainsText(typed, "logpath");
  // The books and the log are open by then, and the new game would look for its files where
  // there may be none.
  if (start_up_only && log_stream) {
    EmitMessage(kShowAlways, "ERROR -- this must be used on command line only\n");
    return CommandResult::kDone;
  }

  const Words words = SplitArguments(line, " \t=");
  if (words.empty()) return CommandResult::kDone;  // the splitting has said what is wrong
  std::string path = words[1];
  if (path.empty()) {
    return PrintUsage("bookpath|perspath|logpath|tbpath <path>");
  }
  if (const std::size_t open = path.find('('); open != std::string::npos) {
    const std::size_t close = path.find(')', open);
    if (close == std::string::npos) {
      EmitMessage(kShowAlways, "ERROR multiple paths must be enclosed in ( and )\n");
      return CommandResult::kDone;
    }
    path = path.substr(open + 1, close - open - 1);
  }

  if (ContainsText(typed, "bookpath")) {
    file_paths.bookpath = path;
  } else if (ContainsText(typed, "logpath")) {
    file_paths.logpath = path;
  } else if (ContainsText(typed, "tbpath")) {
    file_paths.tbpath = path;
  }
  return CommandResult::kDone;
}
