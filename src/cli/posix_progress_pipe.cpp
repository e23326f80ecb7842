#include <unistd.h>

#include <cerrno>

#include "cli/progress_events.h"

// A line is far below PIPE_BUF, so one write puts it in the pipe whole. A
// reader that went away costs the line only (SIGPIPE is ignored meanwhile).
void WriteProgressLine(int fd, const std::string& line) {
  ssize_t written = 0;
  do {
    written = write(fd, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
}
