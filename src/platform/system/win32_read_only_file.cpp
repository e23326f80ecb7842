#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/system/read_only_file.h"

namespace platform {

namespace {
int ErrnoFor(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY: case ERROR_OUTOFMEMORY: return ENOMEM;
    default: return EIO;
  }
}

HANDLE Native(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The desktop program's paths are UTF-8, which the wide call opens in any
// script; a path that is no UTF-8 came in the system's code page (the command
// line's arguments) and opens through the narrow call.
HANDLE OpenPath(const std::string& path, DWORD flags) {
  const int size = static_cast<int>(path.size());
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
  if (length == 0 && size != 0)
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), length);
  return CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
}
}  // namespace

std::unique_ptr<ReadOnlyFile> ReadOnlyFile::Open(const std::string& path, int* error) {
  // FILE_FLAG_BACKUP_SEMANTICS lets a folder open, so that it is told apart from a missing file.
  const HANDLE file = OpenPath(path, FILE_FLAG_BACKUP_SEMANTICS);
  if (file == INVALID_HANDLE_VALUE) {
    *error = ErrnoFor(GetLastError());
    return nullptr;
  }
  const auto handle = reinterpret_cast<std::intptr_t>(file);
  if (GetFileType(file) != FILE_TYPE_DISK) return std::unique_ptr<ReadOnlyFile>(new ReadOnlyFile(handle, false, 0));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) {
    *error = ErrnoFor(GetLastError());
    CloseHandle(file);
    return nullptr;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *error = EISDIR;
    CloseHandle(file);
    return nullptr;
  }
  const uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return std::unique_ptr<ReadOnlyFile>(new ReadOnlyFile(handle, true, size));
}

ReadOnlyFile::~ReadOnlyFile() { CloseHandle(Native(m_handle)); }

long long ReadOnlyFile::ReadAt(uint64_t offset, char* buffer, std::size_t size) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  const DWORD want = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
  if (ReadFile(Native(m_handle), buffer, want, &got, &at)) return got;
  return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

// A pipe's reads block until its writer sends or closes; Windows pipes have no
// poll, so the silence bound does not apply here.
int ReadOnlyFile::ReadToEnd(std::string& data, std::size_t maxBytes, int) {
  char chunk[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(Native(m_handle), chunk, sizeof chunk, &got, nullptr)) {
      const DWORD code = GetLastError();
      return code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF ? 0 : ErrnoFor(code);
    }
    if (got == 0) return 0;
    if (data.size() + got > maxBytes) return EFBIG;
    data.append(chunk, got);
  }
}

}  // namespace platform
