/*
 * Checks the number typed after a command and stores it in search_limits, then echoes the stored
 * value. A missing argument prints the usage, and a refused one returns before any setting is
 * touched, so the previous limit stays in force.
 */
#include "interface/commands/limits.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "common/output.h"
#include "common/settings.h"
#include "common/text.h"
#include "interface/commands/arguments.h"
#include "interface/commands/clock.h"
#include "search/settings.h"

CommandResult SearchTimeCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("st <time>");
  const std::optional<double> given = DecimalArgument(words[1]);
  if (!given) return CommandResult::kDone;
  // Written as a negated range test so that a NaN, which fails both comparisons, is refused too.
  if (!(*given >= 0 && *given <= kLongestSeconds)) {
    EmitMessage(kShowAlways, "ERROR.  the search time must be from 0 to %d seconds.\n",
                kLongestSeconds);
    return CommandResult::kDone;
  }
  // Cut to whole centiseconds, a time too short to count would be no fixed time at all.
  const int centiseconds = int(ReadHundredths(words[1]).value_or(0));
  // Zero clears the limit, while a positive time counts as at least one centisecond: 0.004 is cut
  // to 0 and then raised to 1, shown as 0.01.
  search_limits.fixed_search_time = *given > 0 ? std::max(centiseconds, 1) : 0;
  EmitMessage(kShowGeneral, "search time set to %.2f.\n",
              search_limits.fixed_search_time / double(kSecond));
  return CommandResult::kDone;
}

CommandResult SearchDepthCommand(const Words& words) {
  // Both spellings set the same limit; the word typed just picks the usage text.
  const bool sd = words[0] != "depth";
  if (words.size() < 2) return PrintUsage(sd ? "sd <depth>" : "depth <n>");
  const auto depth = IntInRange(words[1], 0, kMaxPly, "the search depth");
  if (!depth) return CommandResult::kDone;
  search_limits.fixed_search_depth = *depth;
  EmitMessage(kShowGeneral, "search depth set to %d.\n", search_limits.fixed_search_depth);
  return CommandResult::kDone;
}

CommandResult SearchNodesCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("sn <nodes>");
  const auto nodes =
      NumberInRange(words[1], 0, std::numeric_limits<std::int64_t>::max() - 1, "the node count");
  if (!nodes) return CommandResult::kDone;
  search_limits.fixed_search_nodes = *nodes;
  EmitMessage(kShowGeneral, "search nodes set to %lld.\n",
              static_cast<long long>(search_limits.fixed_search_nodes));
  // Any accepted count, zero included, also turns pondering off, and no command here turns it on
  // again.
  search_settings.ponder_enabled = false;
  return CommandResult::kDone;
}
