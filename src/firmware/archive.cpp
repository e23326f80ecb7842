#include "firmware/archive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// A stream's writer may start after we open it (a process substitution) and
// may pause; a silence this long ends the read: as an empty file when nothing
// came at all, as a failure to open otherwise.
constexpr int kStreamSilenceMs = 10000;
}  // namespace

std::unique_ptr<OVByteSource> OVFileSource::Open(const std::string& path, int* error) {
  int failure = 0;
  std::unique_ptr<platform::ReadOnlyFile> file = platform::ReadOnlyFile::Open(path, &failure);
  if (file && file->IsRegular()) {
    const uint64_t size = file->Size();
    return std::unique_ptr<OVFileSource>(new OVFileSource(std::move(file), size));
  }
  std::string data;
  if (file) failure = file->ReadToEnd(data, kMaxStreamBytes, kStreamSilenceMs);
  if (failure != 0) {
    if (error != nullptr) *error = failure;
    return nullptr;
  }
  return OVMemorySource::Owning(std::move(data));
}

OVFileSource::OVFileSource(std::unique_ptr<platform::ReadOnlyFile> file, uint64_t length)
    : m_file(std::move(file)), m_nLength(length) {}

OVFileSource::~OVFileSource() = default;

size_t OVFileSource::Read(char* buffer, size_t size) {
  const long long n = m_file->ReadAt(m_nPosition, buffer, size);
  if (n <= 0) return 0;
  m_nPosition += static_cast<uint64_t>(n);
  return static_cast<size_t>(n);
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
