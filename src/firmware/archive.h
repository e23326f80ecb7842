#pragma once
// The sequential character reader a load runs on: a 4096-byte buffer over a
// byte source, the source's length and position (which runs ahead of the
// reader by up to the buffer), a way back to an earlier position, and an
// end-of-file error that ends the whole load.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "platform/system/read_only_file.h"

// What the archive reads from. Only the buffer refill reaches it, so a
// virtual call per 4096 characters is all it costs.
class OVByteSource {
 public:
  virtual ~OVByteSource() = default;
  // Returns the number of bytes read; 0 at the end (a read error counts as the end).
  virtual size_t Read(char* buffer, size_t size) = 0;
  virtual void Seek(uint64_t position) = 0;
  virtual uint64_t GetPosition() const = 0;
  virtual uint64_t GetLength() const = 0;
};

class OVFileSource final : public OVByteSource {
 public:
  // The most a file that is no regular file (a pipe, a process substitution,
  // a device) may hold: it is read into memory first, since the load seeks back.
  static constexpr uint64_t kMaxStreamBytes = uint64_t{512} << 20;

  // nullptr when the file cannot be opened for reading, is a folder, or is a
  // stream longer than kMaxStreamBytes, with the system's code in *error when
  // one is given (EISDIR for a folder, EFBIG for a stream too long, ETIMEDOUT
  // for one that fell silent). A regular file is read in place; any other is
  // read whole first, and a pipe nobody writes to reads as empty.
  static std::unique_ptr<OVByteSource> Open(const std::string& path, int* error = nullptr);
  ~OVFileSource() override;
  OVFileSource(const OVFileSource&) = delete;
  OVFileSource& operator=(const OVFileSource&) = delete;

  size_t Read(char* buffer, size_t size) override;
  void Seek(uint64_t position) override;
  uint64_t GetPosition() const override { return m_nPosition; }
  uint64_t GetLength() const override { return m_nLength; }

 private:
  OVFileSource(std::unique_ptr<platform::ReadOnlyFile> file, uint64_t length);
  std::unique_ptr<platform::ReadOnlyFile> m_file;
  uint64_t m_nLength;
  uint64_t m_nPosition = 0;
};

// Reads from bytes the caller keeps alive (tests, fuzzing), or from bytes of
// its own (a stream read whole).
class OVMemorySource final : public OVByteSource {
 public:
  explicit OVMemorySource(std::string_view data) : m_data(data) {}
  static std::unique_ptr<OVMemorySource> Owning(std::string data) {
    auto source = std::make_unique<OVMemorySource>(std::string_view());
    source->m_owned = std::move(data);
    source->m_data = source->m_owned;
    return source;
  }
  OVMemorySource(const OVMemorySource&) = delete;
  OVMemorySource& operator=(const OVMemorySource&) = delete;
  size_t Read(char* buffer, size_t size) override;
  void Seek(uint64_t position) override;
  uint64_t GetPosition() const override { return m_nPosition; }
  uint64_t GetLength() const override { return m_data.size(); }

 private:
  std::string m_owned;
  std::string_view m_data;
  uint64_t m_nPosition = 0;
};

// The reader ran out of characters in the middle of a load. Thrown only by the
// archive and caught only by the document's load.
class OVArchiveEndOfFile : public std::exception {
 public:
  const char* what() const noexcept override { return "unexpected end of file"; }
};

class OVArchive {
 public:
  static constexpr size_t kBufferSize = 4096;

  explicit OVArchive(OVByteSource& source) : m_source(source) {}
  OVArchive(const OVArchive&) = delete;
  OVArchive& operator=(const OVArchive&) = delete;

  char ReadChar() {
    if (m_pCur == m_pEnd) [[unlikely]]
      Fill();
    return *m_pCur++;
  }

  // Puts the unread characters back into the source.
  void Flush();
  // Flushes and moves the source to position; the next character comes from
  // there. lineBreaksBefore: the '\n' characters before position, from which
  // LineOfLastRead counts on.
  void Seek(uint64_t position, uint64_t lineBreaksBefore = 0);

  // The 1-based line of the character read last: one more than the '\n'
  // characters before it. Counted over the buffer only when asked (once a
  // record), so reading a character costs nothing more.
  uint64_t LineOfLastRead();

  // The source's own position: ahead of the reader by what the buffer holds.
  uint64_t GetFilePosition() const { return m_source.GetPosition(); }
  uint64_t GetFileLength() const { return m_source.GetLength(); }
  // The position of the next character the reader hands out.
  uint64_t GetReadPosition() const { return m_source.GetPosition() - static_cast<uint64_t>(m_pEnd - m_pCur); }

 private:
  void Fill();

  // Counts the line breaks read so far that are not counted yet.
  void CountLineBreaks();

  OVByteSource& m_source;
  const char* m_pCur = nullptr;
  const char* m_pEnd = nullptr;
  // Line breaks before m_pCounted, which lies in the buffer (nullptr: none is read).
  uint64_t m_nLineBreaks = 0;
  const char* m_pCounted = nullptr;
  char m_buffer[kBufferSize];
};
