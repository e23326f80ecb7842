/*
 * Reads and rewrites one INI section of the settings file at m_path, and parses each line the same
 * way in both. Reading collects a section's entries in file order. Writing drops every line of
 * that section wherever it appears, keeps the rest, and appends the section anew at the end
 * through a temporary file renamed over the original.
 */
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/system/settings_path.h"
#include "platform/system/settings_store.h"

namespace platform {

namespace {
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The one reading of a settings line, for reads and rewrites alike. Section names
// match without regard to case, a key ends at '=' or ':', and ';' starts a comment
// at the start of a line or after a blank, so a path may still hold a ';'.
struct IniLine {
  enum class Kind { Section, Entry, Other } kind = Kind::Other;
  std::string name;  // the section's name, or the entry's key
  std::string value;
};

std::string WithoutInlineComment(const std::string& text) {
  // A ';' needs a blank before it to start a comment: "a=b;c" keeps the value b;c, while "a=b ;c"
  // gives b.
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == ';' && (text[i - 1] == ' ' || text[i - 1] == '\t')) return text.substr(0, i);
  }
  return text;
}

IniLine ParseLine(const std::string& line) {
  const std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') return {};
  if (trimmed[0] == '[') {
    const size_t close = trimmed.find(']');
    if (close == std::string::npos) return {};
    // "[ Main ]" gives Main, and any text after ']' is ignored.
    return {IniLine::Kind::Section, Trim(trimmed.substr(1, close - 1)), {}};
  }
  // The first '=' or ':' splits the line, so "a:b=c" gives the key a and the value b=c.
  const size_t separator = trimmed.find_first_of("=:");
  if (separator == std::string::npos) return {};
  return {IniLine::Kind::Entry, Trim(trimmed.substr(0, separator)),
          Trim(WithoutInlineComment(trimmed.substr(separator + 1)))};
}

bool SameSection(const IniLine& line, const std::string& section) {
  return line.kind == IniLine::Kind::Section && Lower(line.name) == Lower(section);
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadSettingsFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
}  // namespace

std::vector<std::pair<std::string, std::string>> SettingsStore::ReadSection(const std::string& section) const {
  std::vector<std::pair<std::string, std::string>> entries;
  bool inSection = false;
  for (const std::string& text : ReadLines(m_path)) {
    const IniLine line = ParseLine(text);
    // Every header resets inSection, so a section repeated in the file contributes the entries of
    // each of its parts.
    if (line.kind == IniLine::Kind::Section) inSection = SameSection(line, section);
    if (inSection && line.kind == IniLine::Kind::Entry) entries.emplace_back(line.name, line.value);
  }
  return entries;
}

bool SettingsStore::WriteSection(const std::string& section,
                                 const std::vector<std::pair<std::string, std::string>>& entries) const {
  // An empty path writes nothing and reports failure.
  if (m_path.empty()) return false;
  std::vector<std::string> kept;
  bool inSection = false;
  for (const std::string& text : ReadLines(m_path)) {
    const IniLine line = ParseLine(text);
    if (line.kind == IniLine::Kind::Section) inSection = SameSection(line, section);
    // The written section's headers are dropped along with its entries, while lines before any
    // header are kept.
    if (!inSection) kept.push_back(text);
  }
  while (!kept.empty() && Trim(kept.back()).empty()) kept.pop_back();

  std::ostringstream out;
  for (const std::string& line : kept) out << line << '\n';
  // Trailing blank lines were removed above, so exactly one blank line separates the kept text
  // from the new section.
  if (!kept.empty()) out << '\n';
  out << '[' << section << "]\n";
  for (const auto& [key, value] : entries) out << key << '=' << value << '\n';

  std::error_code error;
  // A folder that cannot be made shows up as the open below failing.
  std::filesystem::create_directories(m_path.parent_path(), error);
  // Written beside the file and renamed over it, so a crash never leaves half a file.
  const std::filesystem::path temporary = m_path.string() + ".tmp" + std::to_string(::getpid());
  {
    // The process id in the temporary name keeps two runs from writing the same temporary file.
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file << out.str();
    if (!file.flush()) return false;
  }
  // std::filesystem::rename replaces an existing m_path, so a reader sees either the old file or
  // the new one.
  std::filesystem::rename(temporary, m_path, error);
  if (error) {
    // The temporary is removed only when the rename fails; on success it has become m_path.
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace platform
