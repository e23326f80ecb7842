/*
 * Lists a key's REG_SZ values by enumerating indices until the registry reports no more. A value
 * that fails to read, such as one too long for the buffers, is skipped, and so is a value of
 * another type.
 */
#include "platform/system/win32_registry.h"

namespace platform {

std::vector<std::pair<std::string, std::string>> RegistryStrings(HKEY root, const std::string& path) {
  std::vector<std::pair<std::string, std::string>> values;
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
  for (DWORD index = 0;; ++index) {
    char name[256];
    DWORD nameSize = sizeof name;
    char data[4096];
    // One byte is held back so that a terminator always fits after the data.
    DWORD dataSize = sizeof data - 1;
    DWORD type = 0;
    const LONG status = RegEnumValueA(key, index, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataSize);
    if (status == ERROR_NO_MORE_ITEMS) break;
    // Values too long to be ours are skipped with the others.
    if (status != ERROR_SUCCESS || type != REG_SZ) continue;
    data[dataSize] = '\0';
    values.emplace_back(std::string(name, nameSize), std::string(data));
  }
  RegCloseKey(key);
  return values;
}

}  // namespace platform
