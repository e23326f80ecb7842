#pragma once
// A file opened for reading. A regular file is read at any offset; anything
// else (a pipe, a process substitution, a device) can only be read through to
// its end. Failures are errno values on every system, so that the callers'
// messages do not depend on where they run.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class ReadOnlyFile {
 public:
  // nullptr when the file cannot be opened for reading or is a folder (EISDIR),
  // with the reason in *error.
  static std::unique_ptr<ReadOnlyFile> Open(const std::string& path, int* error);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool IsRegular() const { return m_bRegular; }
  uint64_t Size() const { return m_nSize; }
  // The bytes read at `offset`; 0 at the end, -1 on a read error.
  long long ReadAt(uint64_t offset, char* buffer, std::size_t size);
  // Reads everything up to the end into `data`. 0, or why not: the read's error,
  // EFBIG for more than maxBytes, ETIMEDOUT when the writer fell silent for
  // silenceMs after sending something (a silence before anything came reads as empty).
  int ReadToEnd(std::string& data, std::size_t maxBytes, int silenceMs);

 private:
  ReadOnlyFile(std::intptr_t handle, bool regular, uint64_t size) : m_handle(handle), m_bRegular(regular), m_nSize(size) {}
  std::intptr_t m_handle;
  bool m_bRegular;
  uint64_t m_nSize;
};

}  // namespace platform
