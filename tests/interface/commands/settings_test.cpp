/*
 * Checks the commands that size the tables and set threads, noise, skill and perft depth, by
 * running a handler on a typed line and then reading the global setting or the printed answer.
 * Most calls go straight to the handler through RunCommand or RunCommandOutput; the busy test uses
 * RunCommandLine, because the refusal during a search comes from there. The settings are shared
 * globals, so within a test the order of the lines matters: a refused line must leave what the
 * line before it set.
 */
#include "interface/commands/settings.h"

#include <gmock/gmock.h>

#include "common/game_state.h"
#include "evaluate/pawn_table.h"
#include "evaluate/search_terms.h"
#include "interface/commands/execute.h"
#include "interface/commands/measure.h"
#include "interface/settings.h"
#include "search/hash_tables.h"
#include "search/settings.h"
#include "support/commands.h"
#include "support/searching.h"

namespace {

using testing::HasSubstr;

TEST(TableCommands, ResizeTheirTableToAPowerOfTwo) {
  const struct {
    Handler handler;
    const char* line;
    // A reference, so that the comparison after the command reads the table's present size and not
    // the size it had when the cases were built.
    const std::size_t& entries;
    // A hash entry takes 16 bytes, so 1M gives 65,536 entries. 3M would hold 196,608, which goes
    // down to the power of two 131,072.
    std::size_t expected;
  } kCases[] = {
      {HashCommand, "hash 1M", trans_ref_entries, 65'536},
      {HashCommand, "hash 3M", trans_ref_entries, 131'072},
      {HashCommand, "hash 64K", trans_ref_entries, 4096},
      {HashCommand, "hash 63K", trans_ref_entries, 4096},
      {HashCommand, "hash -1M", trans_ref_entries, 4096},
      {PathHashCommand, "phash 1M", path_table_entries, 2048},
      {PathHashCommand, "phash 63k", path_table_entries, 2048},
      {PawnHashCommand, "hashp 16K", pawn_table_entries, 512},
      {PawnHashCommand, "hashp 16383", pawn_table_entries, 512},
      // Far more than any machine has: the table stays as it was.
      {HashCommand, "hash 9000000000000M", trans_ref_entries, 4096},
      {PawnHashCommand, "hashp 8000000000000000000", pawn_table_entries, 512},
      {PathHashCommand, "phash 99999999999999999999", path_table_entries, 2048},
      // The unit may follow the number anywhere. A number beyond 32 bits is a size like any
      // other, here one beyond the machine, so the table stays.
      {HashCommand, "hash 2MB", trans_ref_entries, 131'072},
      {HashCommand, "hash 3000000000000", trans_ref_entries, 131'072},
  };
  // The rows depend on their order. The 4096 expected after "hash 63K" and "hash -1M" is what
  // "hash 64K" made, since both are refused.
  for (const auto& [handler, line, entries, expected] : kCases) {
    EXPECT_EQ(RunCommand(handler, line), CommandResult::kDone);
    EXPECT_EQ(entries, expected) << line;
  }
  EXPECT_FALSE(interface_settings.xboard_memory_option);
}

TEST(TableCommands, ShowTheirSize) {
  EXPECT_EQ(RunCommandOutput(HashCommand, "hash 1M"),
            "Warning--  xboard 'memory' option disabled\n"
            "hash table memory = 1M bytes (64K entries).\n");
  // The answer gives the size of the table made, not the size asked for: 560K for 2K entries is
  // 280 bytes each. 1M has room for 3744 of them, and the power of two below that is 2048.
  EXPECT_EQ(RunCommandOutput(PathHashCommand, "phash 1M"),
            "hash path table memory = 560K bytes (2K entries).\n");
  EXPECT_THAT(RunCommandOutput(HashCommand, "hash 63K"),
              HasSubstr("ERROR.  Minimum hash table size is 64K bytes."));
  EXPECT_THAT(RunCommandOutput(HashCommand, "hash 3000000000000"),
              HasSubstr("AlignedRemalloc() failed, not enough memory.\n"));
}

TEST(TableCommands, AreRefusedWhileASearchRuns) {
  // Only the record of a running search is set; no search is started.
  running_search = Running(SearchKind::kPonder);
  const std::size_t entries = trans_ref_entries;
  EXPECT_EQ(RunCommandLine(root_block, "hash 1M"), CommandResult::kBusy);
  EXPECT_EQ(RunCommandLine(root_block, "hashp 1M"), CommandResult::kBusy);
  EXPECT_EQ(trans_ref_entries, entries);
  // Called directly, the thread handler answers for itself: it asks for a restart and leaves the
  // limit at 0.
  EXPECT_EQ(RunCommand(ThreadsCommand, "mt 4"), CommandResult::kRestart);
  EXPECT_EQ(search_settings.thread_limit, 0);
  // The record is global, and commands run later in this process would otherwise still find a
  // search going on.
  running_search = {};
}

TEST(SettingCommands, KeepTheirSettingsInRange) {
  const struct {
    Handler handler;
    const char* line;
    // A reference again, read after each command. The 16 expected after "mt -3" is the one that
    // "mt 20" was cut down to.
    const Shared<int>& setting;
    int expected;
  } kCases[] = {
      {ThreadsCommand, "mt 20", search_settings.thread_limit, 16},
      {ThreadsCommand, "mt -3", search_settings.thread_limit, 16},
      {ThreadsCommand, "mt 0", search_settings.thread_limit, 0},
      {SmpGroupCommand, "smpgroup 0", search_settings.split_group_size, 4},
      {SmpGroupCommand, "smpgroup 3", search_settings.split_group_size, 3},
      {SmpSplitNodesCommand, "smpsn -1", search_settings.split_min_nodes, 2000},
      {NoiseCommand, "noise 99999999999", search_settings.output_node_threshold, 200'000},
      {NoiseCommand, "noise 5000", search_settings.output_node_threshold, 5000},
  };
  for (const auto& [handler, line, setting, expected] : kCases) {
    RunCommand(handler, line);
    EXPECT_EQ(setting, expected) << line;
  }
}

TEST(SettingCommands, ChangeTheSkillOnceAndScaleTheSearchByIt) {
  // Half of the full values 1, 3, 1 and 2, rounded down: the null reduction goes from 3 to 1
  // (1.5), the late reduction from 2 to 1, and the check extension and early reduction from 1 to
  // 0.
  RunCommand(SkillCommand, "skill 50");
  EXPECT_EQ(search_terms.skill_level, 50);
  EXPECT_EQ(search_terms.null_reduction, 1);
  EXPECT_EQ(search_terms.check_extension_plies, 0);
  EXPECT_EQ(search_terms.early_reduction, 0);
  EXPECT_EQ(search_terms.late_reduction, 1);
  EXPECT_THAT(RunCommandOutput(SkillCommand, "skill 90"),
              HasSubstr("ERROR:  skill can only be changed one time in a game"));
  EXPECT_EQ(search_terms.skill_level, 50);
}

TEST(SettingCommands, RefuseAWrongSkill) {
  // The number is 4294967296 + 50, so a range check made after cutting it to 32 bits would accept
  // it.
  EXPECT_THAT(RunCommandOutput(SkillCommand, "skill 4294967346"),  // 50 in 32 bits
              HasSubstr("ERROR: skill range is 1-100 only"));
  EXPECT_EQ(search_terms.skill_level, 100);
  // 3 is the unscaled value, so the refused skill has not touched the search either. The test
  // relies on starting from full skill.
  EXPECT_EQ(search_terms.null_reduction, 3);
}

TEST(SettingCommands, CountPerftLeavesOnlyForADepthInRange) {
  // From the start position there are 20 lines of one move, 400 of two and 8902 of three.
  EXPECT_THAT(RunCommandOutput(PerftCommand, "perft 3"), HasSubstr("total moves=8902  time="));
  for (const char* line : {"perft 0", "perft -2", "perft 99999999999"}) {
    EXPECT_THAT(RunCommandOutput(PerftCommand, line), testing::Not(HasSubstr("total moves")))
        << line;
  }
}

}  // namespace
