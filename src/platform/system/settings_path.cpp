/*
 * Reads a settings file whole into a string sized from its reported size, reading at the offset
 * where the last read stopped until the string is full or a read gives nothing.
 */
#include "platform/system/settings_path.h"

#include "platform/system/read_only_file.h"

namespace platform {

std::string ReadSettingsFile(const std::filesystem::path& path) {
  if (path.empty()) return {};
  int error = 0;
  const std::unique_ptr<ReadOnlyFile> file = ReadOnlyFile::Open(path.string(), &error);
  if (!file || !file->IsRegular() || file->Size() > kMaxSettingsFileBytes) return {};
  std::string text(static_cast<std::size_t>(file->Size()), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const long long n = file->ReadAt(done, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // A short or failed read leaves the text cut to the bytes that did arrive.
  text.resize(done);
  return text;
}

}  // namespace platform
