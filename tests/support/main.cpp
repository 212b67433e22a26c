#include <gtest/gtest.h>

#include <csignal>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/game.h"
#include "evaluate/evaluate.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::signal(SIGPIPE, SIG_IGN);
  BuildMagicTables();
  SetGamePosition(StandardBoard());
  return RUN_ALL_TESTS();
}
