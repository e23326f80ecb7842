#pragma once
// An exclusive lock that separate processes (and separate openers in one
// process) agree on, and a file replaced in one step, for files that several
// runs of the program share.

#include <cstdint>
#include <string>

namespace platform {

// Holds an exclusive lock on the file at path (made when absent) while it
// lives; waits until the lock is granted. The lock goes with the process, so
// a run that dies never leaves the file locked.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const { return m_error == 0; }
  // The system's code when the lock could not be had; 0 when held.
  uint32_t Error() const { return m_error; }

 private:
  std::intptr_t m_handle = -1;
  uint32_t m_error = 0;
};

// Writes contents to a temporary file beside path, flushes it to the disk and
// renames it over path, so that a reader sees the old or the new file whole,
// never a part. 0, or the system's code.
uint32_t ReplaceFileContents(const std::string& path, const std::string& contents);

}  // namespace platform
