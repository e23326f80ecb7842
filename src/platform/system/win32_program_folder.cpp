/*
 * The folder of the running executable. A path that fills the whole buffer may be cut, so it gives
 * empty.
 */
#include <windows.h>

#include "platform/system/program_folder.h"

namespace platform {

std::filesystem::path ProgramFolder() {
  wchar_t self[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  if (length == 0 || length >= MAX_PATH * 4) return {};
  return std::filesystem::path(std::wstring(self, length)).parent_path();
}

}  // namespace platform
