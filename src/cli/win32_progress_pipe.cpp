#include <windows.h>

#include <cstdlib>

#include "cli/command.h"
#include "cli/progress_events.h"

// The runner's pipe is inherited, so its handle has the same value here as
// there. A value that names no pipe (a stray variable) is no channel: nothing
// is written into whatever else that handle might be.
std::optional<ProgressChannel> ProgressEventsChannel() {
  const char* value = std::getenv(kProgressFdVariable);
  long long number = 0;
  if (value == nullptr || !ParseCount(value, number) || number <= 0) return std::nullopt;
  const HANDLE handle = reinterpret_cast<HANDLE>(static_cast<ProgressChannel>(number));
  if (GetFileType(handle) != FILE_TYPE_PIPE) return std::nullopt;
  return static_cast<ProgressChannel>(number);
}

// The form writes under its lock, so lines never mix; the pipe's buffer is
// far larger than a line, so one WriteFile puts it whole. A reader that went
// away costs the line only.
void WriteProgressLine(ProgressChannel channel, const std::string& line) {
  DWORD written = 0;
  WriteFile(reinterpret_cast<HANDLE>(channel), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}
