#include "common/output.h"

#include <cstdarg>

#include "common/settings.h"

namespace {

[[gnu::format(printf, 1, 0)]] std::string FormatList(const char* format, std::va_list arguments) {
  std::va_list again;
  va_copy(again, arguments);
  std::string text(std::max(std::vsnprintf(nullptr, 0, format, arguments), 0), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

// One write for a whole message, so that the messages of two threads never mix. Flushed at once:
// an interface is waiting for it, and the log must be complete even after a kill.
void Write(std::FILE* stream, const std::string& text) {
  if (!stream) return;
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

// A message of every class is one that must be seen, whatever the display setting.
bool IsShown(int mask) { return mask == kShowAlways || (mask & display_settings.display_mask); }

std::string Format(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::string text = FormatList(format, arguments);
  va_end(arguments);
  return text;
}

void EmitMessage(int mask, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const std::string text = FormatList(format, arguments);
  va_end(arguments);
  if (IsShown(mask)) Write(stdout, text);
  Write(log_stream.get(), text);
}

void Print(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  Write(stdout, FormatList(format, arguments));
  va_end(arguments);
}

void Log(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  Write(log_stream.get(), FormatList(format, arguments));
  va_end(arguments);
}
