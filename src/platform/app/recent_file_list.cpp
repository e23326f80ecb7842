/*
 * Keeps recently opened paths newest first, with no duplicates and no more than the capacity. It
 * formats them as numbered menu entries and stores them as File1, File2, ... keys of one settings
 * section, which Load reads back in the same order.
 */
#include "platform/app/recent_file_list.h"

#include <algorithm>
#include <filesystem>

#include "platform/system/utf8_path.h"

namespace platform {

namespace {
constexpr size_t kShortPath = 40;
}

void RecentFileList::Add(const std::string& path) {
  // A line break could not be stored in the settings file.
  if (path.empty() || m_nCapacity == 0 || path.find_first_of("\r\n") != std::string::npos) return;
  // Removing an earlier copy first moves the path to the front instead of listing it twice. With
  // capacity 4, adding C to [A,B,C,D] gives [C,A,B,D], and adding E gives [E,C,A,B,D], which is
  // cut to [E,C,A,B].
  m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
  m_paths.insert(m_paths.begin(), path);
  if (m_paths.size() > m_nCapacity) m_paths.resize(m_nCapacity);
}

void RecentFileList::Remove(size_t index) {
  if (index < m_paths.size()) m_paths.erase(m_paths.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string RecentFileList::MenuText(size_t index) const {
  if (index >= m_paths.size()) return {};
  std::string shown = m_paths[index];
  if (shown.size() > kShortPath) shown = ".../" + FileNameOf(shown);
  // A single "&" would mark a mnemonic.
  std::string escaped;
  for (char c : shown) {
    if (c == '&') escaped += '&';
    escaped += c;
  }
  // Index 0 of "a&b.txt" gives "&1 a&&b.txt": the leading "&" makes the digit the mnemonic.
  return "&" + std::to_string(index + 1) + " " + escaped;
}

void RecentFileList::Load(const SettingsStore& store, const std::string& section) {
  m_paths.clear();
  // Keys are read from File1 up to the capacity, and an empty value or a path already taken is
  // skipped, so a hand-edited file cannot bring in duplicates.
  for (size_t i = 1; i <= m_nCapacity; ++i) {
    const std::string key = "File" + std::to_string(i);
    for (const auto& [name, value] : store.ReadSection(section)) {
      if (name == key && !value.empty() && std::find(m_paths.begin(), m_paths.end(), value) == m_paths.end()) {
        m_paths.push_back(value);
        break;
      }
    }
  }
}

bool RecentFileList::Save(const SettingsStore& store, const std::string& section) const {
  std::vector<std::pair<std::string, std::string>> entries;
  for (size_t i = 0; i < m_paths.size(); ++i) entries.emplace_back("File" + std::to_string(i + 1), m_paths[i]);
  return store.WriteSection(section, entries);
}

}  // namespace platform
