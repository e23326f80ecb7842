#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/system/file_lock.h"

namespace platform {

// flock, not fcntl: its lock belongs to the open file, so two openers in one
// process exclude each other too, and closing any other descriptor of the
// file does not drop it.
FileLock::FileLock(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    m_error = static_cast<uint32_t>(errno);
    return;
  }
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    m_error = static_cast<uint32_t>(errno);
    ::close(fd);
    return;
  }
  m_handle = fd;
}

FileLock::~FileLock() {
  if (m_handle >= 0) ::close(static_cast<int>(m_handle));
}

namespace {
bool WriteAll(int fd, const std::string& contents) {
  size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

uint32_t ReplaceFileContents(const std::string& path, const std::string& contents) {
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return static_cast<uint32_t>(errno);
  if (!WriteAll(fd, contents) || ::fsync(fd) != 0) {
    const int code = errno != 0 ? errno : EIO;
    ::close(fd);
    ::unlink(temporary.c_str());
    return static_cast<uint32_t>(code);
  }
  ::close(fd);
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    return static_cast<uint32_t>(code);
  }
  // The rename itself lasts a power cut only once the folder is on the disk.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return 0;
}

}  // namespace platform
