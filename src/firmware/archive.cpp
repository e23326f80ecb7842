#include "firmware/archive.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// A stream's writer may start after we open it (a process substitution) and
// may pause; a silence this long ends the read: as an empty file when nothing
// came at all, as a failure to open otherwise.
constexpr int kStreamSilenceMs = 10000;

// Reads everything up to the end; 0, or why not: the read's error, ETIMEDOUT
// for a silence after data, EFBIG for more than the bound.
int ReadStream(int fd, std::string& data) {
  char chunk[65536];
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, kStreamSilenceMs);
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) return errno;
    if (polled == 0) return data.empty() ? 0 : ETIMEDOUT;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    if (data.size() + static_cast<size_t>(n) > OVFileSource::kMaxStreamBytes) return EFBIG;
    data.append(chunk, static_cast<size_t>(n));
  }
}
}  // namespace

std::unique_ptr<OVByteSource> OVFileSource::Open(const std::string& path, int* error) {
  // O_NONBLOCK: a FIFO opens at once, writer or not.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (error != nullptr) *error = errno;
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    if (error != nullptr) *error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    return nullptr;
  }
  if (S_ISREG(info.st_mode)) {
    return std::unique_ptr<OVFileSource>(new OVFileSource(fd, static_cast<uint64_t>(info.st_size)));
  }
  std::string data;
  const int failure = ReadStream(fd, data);
  ::close(fd);
  if (failure != 0) {
    if (error != nullptr) *error = failure;
    return nullptr;
  }
  return OVMemorySource::Owning(std::move(data));
}

OVFileSource::~OVFileSource() { ::close(m_fd); }

size_t OVFileSource::Read(char* buffer, size_t size) {
  for (;;) {
    const ssize_t n = ::pread(m_fd, buffer, size, static_cast<off_t>(m_nPosition));
    if (n >= 0) {
      m_nPosition += static_cast<uint64_t>(n);
      return static_cast<size_t>(n);
    }
    if (errno != EINTR) return 0;
  }
}

void OVFileSource::Seek(uint64_t position) { m_nPosition = position; }

size_t OVMemorySource::Read(char* buffer, size_t size) {
  if (m_nPosition >= m_data.size()) return 0;
  const size_t n = std::min<uint64_t>(size, m_data.size() - m_nPosition);
  std::memcpy(buffer, m_data.data() + m_nPosition, n);
  m_nPosition += n;
  return n;
}

void OVMemorySource::Seek(uint64_t position) { m_nPosition = position; }

void OVArchive::Fill() {
  const size_t n = m_source.Read(m_buffer, kBufferSize);
  if (n == 0) throw OVArchiveEndOfFile();
  m_pCur = m_buffer;
  m_pEnd = m_buffer + n;
}

void OVArchive::Flush() {
  m_source.Seek(GetReadPosition());
  m_pCur = m_pEnd = nullptr;
}

void OVArchive::Seek(uint64_t position) {
  Flush();
  m_source.Seek(position);
  m_pCur = m_pEnd = nullptr;
}
