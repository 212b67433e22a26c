#include "interface/speech.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "common/output.h"
#include "common/words.h"
#include "interface/settings.h"

extern char** environ;

namespace {

// The speakers started and not yet collected: children of this process, so there is one list.
std::vector<pid_t> speakers;

// Collects the speakers that have finished, so that none lingers; other children are not ours.
void CollectSpeakers() {
  std::erase_if(speakers, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
}

}  // namespace

void Speak(std::string_view words) {
  if (!interface_settings.speech_enabled) return;
  static constexpr char kProgram[] = "./speak";
  const Words split = SplitArguments(words, " \t");
  std::vector<std::string> texts(split.list.begin(), split.list.end());
  std::vector<char*> arguments = {const_cast<char*>(kProgram)};
  for (std::string& text : texts) arguments.push_back(text.data());
  arguments.push_back(nullptr);
  CollectSpeakers();
  pid_t child;
  std::fflush(stdout);
  if (posix_spawn(&child, kProgram, nullptr, nullptr, arguments.data(), environ) == 0) {
    speakers.push_back(child);
  } else {
    EmitMessage(kShowGeneral, "unable to start %s\n", kProgram);
  }
}

void SoundAlarm() {
  if (interface_settings.alarm_char) Print("%c", interface_settings.alarm_char);
}
