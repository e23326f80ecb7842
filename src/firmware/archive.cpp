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
  CountLineBreaks();
  const size_t n = m_source.Read(m_buffer, kBufferSize);
  if (n == 0) throw OVArchiveEndOfFile();
  m_pCur = m_buffer;
  m_pEnd = m_buffer + n;
  m_pCounted = m_buffer;
}

void OVArchive::Flush() {
  CountLineBreaks();
  m_source.Seek(GetReadPosition());
  m_pCur = m_pEnd = m_pCounted = nullptr;
}

void OVArchive::Seek(uint64_t position, uint64_t lineBreaksBefore) {
  Flush();
  m_source.Seek(position);
  m_pCur = m_pEnd = m_pCounted = nullptr;
  m_nLineBreaks = lineBreaksBefore;
}

namespace {
// The '\n' characters of [p, end), eight at a time: a record's stretch is a
// few words, so the load pays a few operations a record for its line numbers.
uint64_t CountBreaks(const char* p, const char* end) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kBreaks = kOnes * '\n';
  uint64_t count = 0;
  for (; end - p >= 8; p += 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    word ^= kBreaks;  // a '\n' byte becomes zero
    // One in the low bit of exactly the zero bytes, summed by the multiply
    // into the top byte (no popcount instruction is assumed).
    const uint64_t zeros = ~(((word & kLow7) + kLow7) | word | kLow7) >> 7;
    count += (zeros * kOnes) >> 56;
  }
  for (; p < end; ++p) count += *p == '\n' ? 1 : 0;
  return count;
}
}  // namespace

void OVArchive::CountLineBreaks() {
  if (m_pCounted == nullptr) return;
  m_nLineBreaks += CountBreaks(m_pCounted, m_pCur);
  m_pCounted = m_pCur;
}

uint64_t OVArchive::LineOfLastRead() {
  CountLineBreaks();
  // A '\n' read last ends the line it is on.
  const bool lastEndsLine = m_pCur != nullptr && m_pCur != m_buffer && m_pCur[-1] == '\n';
  return m_nLineBreaks + 1 - (lastEndsLine ? 1 : 0);
}
