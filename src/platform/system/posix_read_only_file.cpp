/*
 * Opens a file read-only without blocking and refuses directories. Reads then go either to given
 * offsets with pread, or as a stream until end, a silence or a size cap. Only regular files record
 * a size; other kinds record 0.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/read_only_file.h"

namespace platform {

std::unique_ptr<ReadOnlyFile> ReadOnlyFile::Open(const std::string& path, int* error) {
  // O_NONBLOCK: a FIFO opens at once, writer or not.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    *error = errno;
    return nullptr;
  }
  struct stat info {};
  // If fstat fails, info stays zeroed, so S_ISDIR is false and errno is the code reported.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    *error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    return nullptr;
  }
  const bool regular = S_ISREG(info.st_mode);
  return std::unique_ptr<ReadOnlyFile>(new ReadOnlyFile(fd, regular, regular ? static_cast<uint64_t>(info.st_size) : 0));
}

ReadOnlyFile::~ReadOnlyFile() { ::close(static_cast<int>(m_handle)); }

long long ReadOnlyFile::ReadAt(uint64_t offset, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::pread(static_cast<int>(m_handle), buffer, size, static_cast<off_t>(offset));
    // A read cut short by a signal is retried; any other result, including -1, goes back to the
    // caller.
    if (n >= 0 || errno != EINTR) return n;
  }
}

int ReadOnlyFile::ReadToEnd(std::string& data, std::size_t maxBytes, int silenceMs) {
  const int fd = static_cast<int>(m_handle);
  char chunk[65536];
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, silenceMs);
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) return errno;
    // A silence before any data counts as an empty, finished stream. A silence after data counts
    // as a time-out.
    if (polled == 0) return data.empty() ? 0 : ETIMEDOUT;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    // A chunk that would pass maxBytes is refused whole, so data never exceeds the cap.
    if (data.size() + static_cast<std::size_t>(n) > maxBytes) return EFBIG;
    data.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace platform
