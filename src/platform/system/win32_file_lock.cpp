/*
 * Holds an exclusive lock on a file for as long as a FileLock lives, and replaces a file's
 * contents through a temporary copy. The constructor opens or creates the file and waits until it
 * locks every byte; on failure the Windows error goes to m_error. ReplaceFileContents writes and
 * flushes "path.tmp", moves it over the path, and returns 0 or the Windows error.
 */
#include <windows.h>

#include <string>

#include "platform/system/file_lock.h"

namespace platform {

namespace {
// Two passes: the first call counts the UTF-16 units, the second fills them in; an empty text
// gives an empty string.
std::wstring Wide(const std::string& utf8) {
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

HANDLE Native(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
}  // namespace

FileLock::FileLock(const std::string& path) {
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    m_error = GetLastError();
    return;
  }
  // A zeroed OVERLAPPED starts the range at offset 0. The two MAXDWORD halves cover every offset.
  // Without LOCKFILE_FAIL_IMMEDIATELY the call waits for other holders.
  OVERLAPPED whole{};
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
    m_error = GetLastError();
    CloseHandle(file);
    return;
  }
  m_handle = reinterpret_cast<std::intptr_t>(file);
}

FileLock::~FileLock() {
  // -1 means the constructor took no lock, so there is nothing to release.
  if (m_handle == -1) return;
  OVERLAPPED whole{};
  UnlockFileEx(Native(m_handle), 0, MAXDWORD, MAXDWORD, &whole);
  CloseHandle(Native(m_handle));
}

uint32_t ReplaceFileContents(const std::string& path, const std::string& contents) {
  const std::wstring target = Wide(path);
  const std::wstring temporary = target + L".tmp";
  const HANDLE file =
      CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD written = 0;
  const bool whole = WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr) &&
                     written == contents.size();
  const bool flushed = whole && FlushFileBuffers(file);
  // A short write that set no error leaves GetLastError at 0, so ERROR_WRITE_FAULT is reported
  // instead.
  const DWORD code = flushed ? 0 : (GetLastError() != 0 ? GetLastError() : ERROR_WRITE_FAULT);
  CloseHandle(file);
  if (!flushed || !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // When the flush succeeded, the failure was the move's, so the move's own error is returned;
    // either way the temporary is deleted.
    const DWORD failed = flushed ? GetLastError() : code;
    DeleteFileW(temporary.c_str());
    return failed;
  }
  return 0;
}

}  // namespace platform
