/*
 * Gives the running executable's folder through /proc/self/exe, or an empty path when that link
 * cannot be read.
 */
#include "platform/system/program_folder.h"

namespace platform {

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

}  // namespace platform
