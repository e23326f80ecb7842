/*
 * Names the command-line program in this program's folder and splits a child's buffered output
 * into complete lines.
 */
#include "cli/device_process.h"

#include "platform/system/program_folder.h"
#include "platform/system/utf8_path.h"

std::string CliProgramPath() {
#ifdef _WIN32
  return platform::Utf8FromPath(platform::ProgramFolder() / "talvexupdate-cli.exe");
#else
  return platform::Utf8FromPath(platform::ProgramFolder() / "talvexupdate-cli");
#endif
}

// Drops each newline and keeps an unfinished tail: "a\nb" gives {"a"} and leaves "b" pending.
std::vector<std::string> DeviceProcess::TakeLines(Stream& stream) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = stream.pending.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(stream.pending.substr(start, end - start));
  stream.pending.erase(0, start);
  return lines;
}
