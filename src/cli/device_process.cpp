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
