#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool Installed(const char* path) { return std::filesystem::exists(path); }

// A whole game under the real interface, against another engine, ten seconds each, pondering.
// The match script fails on a loss on time, an illegal move, a hang or a crash.
TEST(XboardMatch, PlaysAWholeGameWithoutFault) {
  if (!Installed("/usr/games/xboard") || !Installed("/usr/games/fairymax") ||
      !Installed("/usr/bin/xvfb-run")) {
    GTEST_SKIP() << "xboard, fairymax or xvfb-run is not installed";
  }
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer build is too slow to play on a clock";
#endif
  const std::string command = std::string("bash ") + VESKAR_SOURCE_DIR + "/tools/xboard-match '" +
                              VESKAR_PROGRAM + "' 1 0:10 ponder";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
