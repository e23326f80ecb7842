#include <io.h>

#include "cli/progress_events.h"

// Several ports at once run no child on Windows yet (win32_device_process.cpp),
// so nothing names a descriptor there; written all the same when one does.
void WriteProgressLine(int fd, const std::string& line) {
  [[maybe_unused]] const int written = _write(fd, line.data(), static_cast<unsigned>(line.size()));
}
