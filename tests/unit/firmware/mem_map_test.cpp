/*
 * Checks how OVMemMap lays the records of a hex-record list into 64 KiB segments of 256-byte
 * pages, read back with GetPagePtr(segment, page). Data before any address record goes to segment
 * 0xFF. A type 02 record picks the segment from its value's upper bits, and a type 04 record picks
 * it from its low byte. Only type 02 records move m_nTopSeg, m_wTopOffset and m_wTopLastByte in
 * these cases. List turns a text into the list the map takes, ending at the first end-of-file
 * record. BuildRecordFrame copies one record's slice of a page into a frame whose bytes sum to
 * zero modulo 256.
 */
#include "firmware/mem_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/main_form_link.h"
#include "firmware/hex_file.h"

namespace {

std::unique_ptr<OVHexFile> List(const std::string& text) {
  OVMemorySource source(text);
  OVArchive ar(source);
  auto first = std::make_unique<OVHexFile>();
  first->MarkFirst();
  first->Serialize(ar);
  return first;
}

// Checksums do not matter to the map; "00" stands in for them.
std::string Rec(const std::string& lenOffsetType, const std::string& data = "") { return ":" + lenOffsetType + data + "00\n"; }
const std::string kEof = ":00000001FF\n";

TEST(MemMap, DataWithoutAddressRecordsFillsSegmentFF) {
  auto list = List(Rec("04001000", "01020304") + kEof);
  OVMemMap map(list.get(), nullptr);
  ASSERT_NE(map.GetPagePtr(0xFF, 0x00), nullptr);
  EXPECT_EQ(map.GetPagePtr(0, 0), nullptr);
  const uint8_t* page = map.GetPagePtr(0xFF, 0x00);
  EXPECT_EQ(page[0x10], 1);
  EXPECT_EQ(page[0x13], 4);
  EXPECT_EQ(page[0x0F], 0);  // never written: zero, not erased 0xFF
  EXPECT_EQ(map.m_nTopSeg, 0);
  EXPECT_EQ(map.m_wTopOffset, 0);
}

TEST(MemMap, ExtendedSegmentAddressSelectsASegmentAndRaisesTheTop) {
  // The type 02 value 1000 selects segment 1. The record at 0x2000 lands at page 0x20, byte 0, and
  // segment 1 becomes the top.
  auto list = List(Rec("02000002", "1000") + Rec("02200000", "AA55") + kEof);
  OVMemMap map(list.get(), nullptr);
  ASSERT_NE(map.GetPagePtr(1, 0x20), nullptr);
  EXPECT_EQ(map.GetPagePtr(1, 0x20)[0], 0xAA);
  EXPECT_EQ(map.GetPagePtr(1, 0x20)[1], 0x55);
  EXPECT_EQ(map.m_nTopSeg, 1);
  EXPECT_EQ(map.m_wTopOffset, 0x2000);
  // 0x0800 drops its lower 12 bits: segment 0.
  auto low = List(Rec("02000002", "0800") + Rec("01000000", "77") + kEof);
  OVMemMap lowMap(low.get(), nullptr);
  EXPECT_EQ(lowMap.GetPagePtr(0, 0)[0], 0x77);
}

TEST(MemMap, ExtendedLinearAddressUsesItsLowByteAndLeavesTheTop) {
  // The type 04 value 0102 keeps only 0x02, so the data goes to segment 2. Offset 0x1000 is page
  // 0x10, and the top stays at zero.
  auto list = List(Rec("02000004", "0102") + Rec("01100000", "99") + kEof);
  OVMemMap map(list.get(), nullptr);
  EXPECT_EQ(map.GetPagePtr(1, 0), nullptr);
  ASSERT_NE(map.GetPagePtr(2, 0), nullptr);
  EXPECT_EQ(map.GetPagePtr(2, 0x10)[0], 0x99);
  EXPECT_EQ(map.m_nTopSeg, 0);
  EXPECT_EQ(map.m_wTopOffset, 0);
}

TEST(MemMap, ShortAddressRecordsCountMissingDigitsAsZero) {
  // "1" reads as 10 00: segment address 0x1000 is segment 1.
  auto seg = List(Rec("01000002", "1") + Rec("01000000", "42") + kEof);
  OVMemMap segMap(seg.get(), nullptr);
  EXPECT_NE(segMap.GetPagePtr(1, 0), nullptr);
  // An empty linear address record selects segment 0.
  auto lin = List(Rec("00000004") + Rec("01000000", "42") + kEof);
  OVMemMap linMap(lin.get(), nullptr);
  EXPECT_NE(linMap.GetPagePtr(0, 0), nullptr);
}

TEST(MemMap, RecordsWrapInsideTheirSegmentAndLaterOnesOverwrite) {
  // A 16-byte record at 0xFFF8 fills 0xFFF8 to 0xFFFF with bytes 00 to 07. It then wraps to 0x0000
  // to 0x0007 of the same segment 0xFF with bytes 08 to 0F. The next record at 0x0000 replaces
  // 0x08 with 0xEE.
  auto list = List(Rec("10FFF800", "00CF3BA3E3CC6CC2887CA4115725F521") + Rec("01000000", "EE") + kEof);
  OVMemMap map(list.get(), nullptr);
  EXPECT_EQ(map.GetPagePtr(0xFF, 0xFF)[0xF8], 0x00);
  EXPECT_EQ(map.GetPagePtr(0xFF, 0xFF)[0xFF], 0x07);
  EXPECT_EQ(map.GetPagePtr(0xFF, 0x00)[0], 0xEE);  // overwrote 0x08
  EXPECT_EQ(map.GetPagePtr(0xFF, 0x00)[7], 0x0F);
  EXPECT_EQ(map.GetPagePtr(0, 0), nullptr);
}

TEST(MemMap, NonHexDataBytesAreTheirHexToIntValue) {
  // Data digits are not checked. Each pair becomes whatever HexToInt makes of it, cut down to a
  // byte.
  auto list = List(Rec("02000000", "G0zz") + kEof);
  OVMemMap map(list.get(), nullptr);
  EXPECT_EQ(map.GetPagePtr(0xFF, 0)[0], static_cast<uint8_t>(OVHexRec::HexToInt("G0")));
  EXPECT_EQ(map.GetPagePtr(0xFF, 0)[1], static_cast<uint8_t>(OVHexRec::HexToInt("zz")));
}

TEST(MemMap, RecordFrameRelativeAndAbsolute) {
  std::string data;
  // The data bytes are 0x00, 0x10, and so on up to 0xF0: each hex digit followed by '0'.
  for (int i = 0; i < 16; ++i) data += "0123456789ABCDEF"[i] + std::string("0");
  auto list = List(Rec("10423000", data) + kEof);
  OVMemMap map(list.get(), nullptr);
  uint8_t absolute[kRecordFrameSize];
  uint8_t relative[kRecordFrameSize];
  // The arguments 1, 2, 3 reach offset 0x4230, where the record was put. Byte 1 is the page, 0x42
  // in absolute form and 0x02, the page within its 0x4000 block, in relative form. Byte 2 is 0x30,
  // the offset within the page.
  map.BuildRecordFrame(0xFF, 1, 2, 3, absolute, false);
  map.BuildRecordFrame(0xFF, 1, 2, 3, relative, true);
  EXPECT_EQ(absolute[0], 0x10);
  EXPECT_EQ(absolute[1], 0x42);
  EXPECT_EQ(relative[1], 0x02);
  EXPECT_EQ(absolute[2], 0x30);
  EXPECT_EQ(absolute[3], 0x00);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(absolute[4 + i], i * 16);
  // Both forms balance to zero modulo 256 over every byte of the frame, so the last byte makes up
  // the sum.
  for (const uint8_t* frame : {absolute, relative}) {
    unsigned sum = 0;
    for (int i = 0; i < kRecordFrameSize; ++i) sum += frame[i];
    EXPECT_EQ(sum % 256, 0u);
  }
}

TEST(MemMap, RecordFrameOfAnAbsentSegmentSetsOnlyByteThree) {
  // A map built from no list has no segments. The frame for a missing segment is left untouched
  // except for byte 3, which is set to 0xFF.
  OVMemMap map(nullptr, nullptr);
  uint8_t frame[kRecordFrameSize];
  for (auto& b : frame) b = 0x5A;
  map.BuildRecordFrame(0x10, 0, 0, 0, frame, false);
  for (int i = 0; i < kRecordFrameSize; ++i) EXPECT_EQ(frame[i], i == 3 ? 0xFF : 0x5A);
}

TEST(MemMap, ASegmentThatCannotBeAllocatedFailsTheBuild) {
  auto list = List(Rec("01000000", "11") + kEof);
  // The third argument supplies the storage for each segment. Returning nullptr makes IsComplete
  // false and leaves no page to read.
  OVMemMap map(list.get(), nullptr, [] { return static_cast<OVSegment*>(nullptr); });
  EXPECT_FALSE(map.IsComplete());
  EXPECT_EQ(map.GetPagePtr(0xFF, 0), nullptr);
}

// Counts StepProgress calls and lets every progress call go on by returning true.
struct StepCounter : ProgressOnlyForm {
  bool BeginProgress(int, int, std::string, int) override { return true; }
  bool StepProgress(std::string) override { return ++steps, true; }
  bool SetProgressPos(int, std::string) override { return true; }
  bool EndProgress() override { return true; }
  int steps = 0;
};

TEST(MemMap, StepsTheFormOncePerRecord) {
  auto list = List(Rec("01000000", "11") + Rec("01000100", "22") + kEof);
  StepCounter form;
  OVMemMap map(list.get(), &form);
  // Two data records plus the end-of-file record give three steps, so the end record is stepped
  // too.
  EXPECT_EQ(form.steps, 3);
}


// The top segment's highest written byte: where the low-segment passes end.
TEST(MemMap, TopLastByteFollowsTheEndsOfTheTopSegmentsRecords) {
  struct Case {
    const char* name;
    std::string records;
    uint16_t topOffset;
    uint16_t topLastByte;
  };
  // seg1 selects segment 1 for the records that follow it. The last byte is the start plus the
  // length minus 1, even across the 0x4000 boundary: 0x3FF8 + 16 - 1 = 0x4007.
  const std::string seg1 = Rec("02000002", "1000");
  const Case cases[] = {
      {"one record", seg1 + Rec("04200000", "01020304"), 0x2000, 0x2003},
      {"a record across a block boundary", seg1 + Rec("103FF800", std::string(32, '1')), 0x3FF8, 0x4007},
      {"a later record that starts lower but ends higher",
       seg1 + Rec("02300000", "0102") + Rec("102FF800", std::string(32, '1')), 0x3000, 0x3007},
      {"a wrapping record ends at the segment's end", seg1 + Rec("10FFF800", std::string(32, '2')), 0xFFF8, 0xFFFF},
      {"a higher segment starts over", seg1 + Rec("04800000", "01020304") + Rec("02000002", "2000") +
                                            Rec("02001000", "0102"), 0x0010, 0x0011},
      {"records of other segments do not count",
       seg1 + Rec("02100000", "0102") + Rec("02000004", "0000") + Rec("04F00000", "01020304"), 0x1000, 0x1001},
  };
  for (const Case& c : cases) {
    auto list = List(c.records + kEof);
    OVMemMap map(list.get(), nullptr);
    EXPECT_EQ(map.m_wTopOffset, c.topOffset) << c.name;
    EXPECT_EQ(map.m_wTopLastByte, c.topLastByte) << c.name;
  }
}

}  // namespace
