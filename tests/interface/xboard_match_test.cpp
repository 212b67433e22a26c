#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

bool Installed(const char* path) { return std::filesystem::exists(path); }

// The interface's own settings file in the user's home folder, which it finds from the password
// file rather than from HOME.
std::filesystem::path UserSettingsFile() {
  const passwd* user = getpwuid(getuid());
  return std::filesystem::path(user ? user->pw_dir : "/") / ".xboardrc";
}

std::optional<std::string> Contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A whole game under the real interface, against another engine, ten seconds each, pondering.
// The match script fails on a loss on time, an illegal move, a hang or a crash, and leaves the
// user's settings of the interface as they were.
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
  const std::optional<std::string> settings = Contents(UserSettingsFile());
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Contents(UserSettingsFile()), settings) << UserSettingsFile();
}

}  // namespace
