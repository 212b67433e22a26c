#include <gtest/gtest.h>

#include <csignal>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/game.h"
#include "evaluate/evaluate.h"
#include "evaluate/pawn_table.h"
#include "search/hash_tables.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::signal(SIGPIPE, SIG_IGN);
  BuildMagicTables();
  PrepareEvaluation();
  ResizePawnTable(kDefaultPawnEntries);
  ResizeTransRefTable(kDefaultTransRefEntries);
  ResizePathTable(kDefaultPathEntries);
  SetGamePosition(StandardBoard());
  return RUN_ALL_TESTS();
}
