/*
 * Runs the tests after preparing the engine's shared tables and the standard starting position,
 * which the tests then find in place.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/game.h"
#include "evaluate/evaluate.h"
#include "evaluate/pawn_table.h"
#include "search/hash_tables.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // A write to a program that has ended then returns an error instead of killing the test run.
  std::signal(SIGPIPE, SIG_IGN);
  BuildMagicTables();
  PrepareEvaluation();
  // As after a failed allocation, when a test asks for it.
  if (!std::getenv("VESKAR_TESTS_WITHOUT_TABLES")) {
    ResizePawnTable(kDefaultPawnEntries);
    ResizeTransRefTable(kDefaultTransRefEntries);
    ResizePathTable(kDefaultPathEntries);
  }
  SetGamePosition(StandardBoard());
  return RUN_ALL_TESTS();
}
