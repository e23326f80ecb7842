#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "cli/command.h"
#include "cli/progress_events.h"

std::optional<ProgressChannel> ProgressEventsChannel() {
  const char* value = std::getenv(kProgressFdVariable);
  long long fd = -1;
  if (value == nullptr || !ParseCount(value, fd) || fd < 3 || fd > 1024) return std::nullopt;
  return static_cast<ProgressChannel>(fd);
}

// A line is far below PIPE_BUF, so one write puts it in the pipe whole. A
// reader that went away costs the line only (SIGPIPE is ignored meanwhile).
void WriteProgressLine(ProgressChannel channel, const std::string& line) {
  const int fd = static_cast<int>(channel);
  ssize_t written = 0;
  do {
    written = write(fd, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
}
