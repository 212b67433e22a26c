/*
 * Feeds search scores one at a time to ConsiderConcession and checks whether the engine resigns or
 * offers a draw. The outcome hangs on globals: the resign settings, the streak counters, the
 * opponent's clock and the board, which the loop sets before the first score. A resignation shows
 * in the result tag and a draw offer in game_flow.
 */
#include <gmock/gmock.h>

#include <vector>

#include "board/fen.h"
#include "board/game.h"
#include "common/game_state.h"
#include "interface/game_flow.h"
#include "interface/new_game.h"
#include "records/tags.h"
#include "search/clocks.h"
#include "search/settings.h"

namespace {

// The scores are handed in and not searched, so they need not fit White's extra rook.
constexpr const char* kRookUp = "4k3/pppp4/8/8/8/8/PPPP4/R3K3 w - - 0 1";
constexpr const char* kMinorPieces = "4k3/8/8/2n5/8/8/8/2B1K3 w - - 0 1";

struct ConcessionCase {
  const char* name;
  const char* position;
  // 2'900 is 29 seconds, which counts as short of time; 60'000 is ten minutes.
  Centiseconds opponent_clock;
  std::vector<int> scores;  // the engine's, one search after another
  const char* result;       // "*" when the engine did not resign
  bool offers_draw;
};

TEST(Concession, ResignsOrOffersADrawByItsRules) {
  const ConcessionCase cases[] = {
      {"five lost scores in a row", kRookUp, 60'000, {-950, -950, -950, -950, -950}, "0-1", false},
      {"a better score restarts the count",
       kRookUp,
       60'000,
       {-950, -950, -950, -950, -850, -950},
       "*",
       false},
      {"no resigning when the opponent is short of time",
       kRookUp,
       2'900,
       {-950, -950, -950, -950, -950},
       "*",
       false},
      {"a distant mate restarts the count",
       kRookUp,
       60'000,
       {-32760, -32760, -32760, -32760, -32600},
       "*",
       false},
      {"a mate close by counts",
       kRookUp,
       60'000,
       {-32760, -32760, -32760, -32760, -32760},
       "0-1",
       false},
      {"bishop against knight", kMinorPieces, 60'000, {0}, "*", true},
  };
  // The threshold is in pawns and the scores in hundredths: -950 is beyond 9 pawns, -850 is not.
  per_game.resign_threshold = 9;
  // With five needed in a row, the -850 after four lost scores sets the count back, and the last
  // -950 makes it only 1.
  per_game.resign_moves = 5;
  for (const ConcessionCase& test : cases) {
    StartGameFrom(*ParseFen(test.position, Report::kErrors));
    pgn_tags.result_text = "*";
    // The streaks outlast a game, so a count left by one case would shorten the next.
    game_flow.resign_streak = game_flow.draw_streak = 0;
    game_flow.draw_offered = false;
    game_state.own_side = kWhite;
    clocks.clock_remaining[kBlack] = int(test.opponent_clock);
    testing::internal::CaptureStdout();
    for (const int score : test.scores) ConsiderConcession(score);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(pgn_tags.result_text, test.result) << test.name << output;
    EXPECT_EQ(game_flow.draw_offered, test.offers_draw) << test.name << output;
  }
}

}  // namespace
