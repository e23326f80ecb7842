// On Windows the settings live in the registry, under the per-user key that
// UserSettingsPath names; each section is a subkey of string values.
#include <windows.h>

#include "platform/system/settings_store.h"
#include "platform/system/win32_registry.h"

namespace platform {

namespace {
// The key below HKEY_CURRENT_USER: the path without its root name.
std::string SectionKey(const std::filesystem::path& root, const std::string& section) {
  std::string key = root.string();
  const std::string prefix = "HKEY_CURRENT_USER\\";
  if (key.rfind(prefix, 0) == 0) key.erase(0, prefix.size());
  return key + "\\" + section;
}
}  // namespace

std::vector<std::pair<std::string, std::string>> SettingsStore::ReadSection(const std::string& section) const {
  if (m_path.empty()) return {};
  return RegistryStrings(HKEY_CURRENT_USER, SectionKey(m_path, section));
}

bool SettingsStore::WriteSection(const std::string& section,
                                 const std::vector<std::pair<std::string, std::string>>& entries) const {
  if (m_path.empty()) return false;
  const std::string path = SectionKey(m_path, section);
  RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  bool written = true;
  for (const auto& [name, value] : entries) {
    written = RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS && written;
  }
  RegCloseKey(key);
  return written;
}

}  // namespace platform
