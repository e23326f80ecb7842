// Loads through a FIFO: the POSIX way of giving a file through a pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "app/update_doc.h"
#include "doc_fixtures.h"
#include "support/temp_files.h"

namespace {

using doctest::Sample;

std::string Code(const char* field, size_t n) { return std::string(field, ::strnlen(field, n)); }

std::string Load(COVUpdateDoc& doc, const std::string& path, bool* result) {
  testing::internal::CaptureStderr();
  *result = doc.OnOpenDocument(path);
  return testing::internal::GetCapturedStderr();
}

// `info <(gunzip -c fw.hex.gz)` and the like: the load seeks back, which a pipe cannot.
TEST(DocumentLoad, AFileGivenThroughAPipeLoadsAsTheFileItselfAndAPipeWithoutWriterIsEmpty) {
  const std::string fifo = testsupport::TempPath("firmware.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ifstream sample(Sample("vjv.hex"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << text; });
  COVUpdateDoc piped;
  bool loaded = false;
  EXPECT_EQ(Load(piped, fifo, &loaded), "");
  writer.join();
  COVUpdateDoc direct;
  ASSERT_TRUE(direct.OnOpenDocument(Sample("vjv.hex")));
  EXPECT_TRUE(loaded);
  EXPECT_EQ(piped.GetRecordCount(), direct.GetRecordCount());
  ASSERT_TRUE(piped.HasHexFile2());
  EXPECT_EQ(Code(piped.m_szFileDeviceType, 4), "VJV");

  // Nobody writes: the open does not wait, and the pipe reads as an empty file.
  COVUpdateDoc lonely;
  EXPECT_EQ(Load(lonely, fifo, &loaded), "Unexpected file format.\n");
  EXPECT_FALSE(loaded);
  std::remove(fifo.c_str());
}

}  // namespace
