/*
 * Builds a sparse memory image from a record list and cuts 21-byte record frames out of it. The
 * constructor walks the list once: address records choose the current segment, and data records
 * are decoded into that segment, which is allocated on first use. It also tracks the highest
 * segment named by a segment-address record and, within it, the highest offset and last byte
 * written. Frames are built per segment; an absent segment only marks the frame.
 */
#include "firmware/mem_map.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/main_form_link.h"
#include "firmware/hex_file.h"

void OVSegment::WriteHex(uint16_t offset, std::string_view text) {
  // A byte is HexToInt of its pair, the same byte the checksum test adds up.
  uint16_t at = offset;
  const size_t pairs = text.size() / 2;
  // at is 16-bit, so a text from offset 0xFFFF with two bytes writes 0xFFFF and then wraps to
  // 0x0000.
  for (size_t i = 0; i < pairs; ++i, ++at) m_data[at] = static_cast<uint8_t>(HexPairValue(text.data() + 2 * i));
  if (text.size() % 2 != 0) m_data[at] = static_cast<uint8_t>(HexDigitValue(text.back()));
}

void OVSegment::BuildRecordFrame(int block, int page, int record, uint8_t* frame, bool bRelative) const {
  // Frame layout: byte count 0x10, address high byte, address low byte, type 0, 16 data bytes,
  // checksum.
  frame[0] = 0x10;
  frame[1] = static_cast<uint8_t>(bRelative ? page : block * 64 + page);
  frame[2] = static_cast<uint8_t>(record * 16);
  frame[3] = 0x00;
  // Block 1, page 2, record 3 reads at 16384 + 512 + 48 = 16944, with frame[1] = 66 (absolute) or
  // 2 (relative) and frame[2] = 48.
  const size_t offset = (static_cast<size_t>(block) * 16384 + static_cast<size_t>(page) * 256 + static_cast<size_t>(record) * 16) & 0xFFFF;
  std::memcpy(frame + 4, m_data + offset, 16);
  uint32_t sum = 0;
  for (int i = 0; i < 20; ++i) sum += frame[i];
  frame[20] = static_cast<uint8_t>(0x100 - (sum & 0xFF));
}

void ReadAddressPairs(std::string_view text, int& first, int& second) {
  char digits[4] = {'0', '0', '0', '0'};
  // Missing digits stay '0': "12" reads as "1200", giving 0x12 and 0.
  for (size_t i = 0; i < 4 && i < text.size(); ++i) digits[i] = text[i];
  first = OVHexRec::HexToInt(std::string_view(digits, 2)) & 0xFF;
  second = OVHexRec::HexToInt(std::string_view(digits + 2, 2)) & 0xFF;
}

OVSegment* OVMemMap::AllocateSegment() { return new (std::nothrow) OVSegment(); }

OVMemMap::OVMemMap(const OVHexFile* first, MainFormLink* form, SegmentAllocator allocate) {
  for (const OVHexFile* node = first; node != nullptr; node = node->GetNext()) {
    // The progress steps before each record, including one that ends the build.
    if (form != nullptr) form->StepProgress(std::string());
    const OVHexRec& rec = *node->GetRecord();
    int high = 0;
    int low = 0;
    switch (rec.m_nType) {
      case kDataRecord: {
        // m_nCurSeg starts at 0xFF, so data before any address record lands in segment 255.
        std::unique_ptr<OVSegment>& slot = m_pSegments[m_nCurSeg];
        if (!slot) {
          slot.reset(allocate());
          if (!slot) {
            m_bComplete = false;
            // Segments already filled are kept; the image is only partial.
            return;
          }
        }
        slot->WriteHex(rec.m_wOffset, rec.m_strData);
        if (m_nCurSeg == m_nTopSeg) {
          if (rec.m_wOffset > m_wTopOffset) m_wTopOffset = rec.m_wOffset;
          const size_t bytes = (rec.m_strData.size() + 1) / 2;
          if (bytes > 0) {
            // Offset 0xFFF0 with 32 bytes would end at 0x1000F and is clamped to 0xFFFF.
            const size_t last = std::min<size_t>(size_t{rec.m_wOffset} + bytes - 1, 0xFFFF);
            if (last > m_wTopLastByte) m_wTopLastByte = static_cast<uint16_t>(last);
          }
        }
        break;
      }
      case kExtSegmentAddressRecord:
        ReadAddressPairs(rec.m_strData, high, low);
        // The segment is the top hex digit of the first pair: "1000" gives 0x10 >> 4 = segment 1.
        m_nCurSeg = static_cast<uint8_t>(high >> 4);
        if (m_nCurSeg > m_nTopSeg) {
          m_nTopSeg = m_nCurSeg;
          // Moving to a higher segment restarts the top offsets, which then count only that
          // segment's data.
          m_wTopOffset = 0;
          m_wTopLastByte = 0;
        }
        break;
      case kExtLinearAddressRecord:
        ReadAddressPairs(rec.m_strData, high, low);
        // A linear-address record takes its segment from the second pair ("0003" gives 3) and
        // never raises the top segment.
        m_nCurSeg = static_cast<uint8_t>(low);
        break;
      default:
        break;
    }
  }
}

uint8_t* OVMemMap::GetPagePtr(uint8_t segment, uint8_t page) {
  OVSegment* seg = m_pSegments[segment].get();
  return seg != nullptr ? seg->GetPagePtr(page) : nullptr;
}

void OVMemMap::BuildRecordFrame(uint8_t segment, int block, int page, int record, uint8_t* frame, bool bRelative) const {
  const OVSegment* seg = m_pSegments[segment].get();
  if (seg == nullptr) {
    // 0xFF in the type byte is what tells the caller the segment holds no data.
    frame[3] = 0xFF;
    return;
  }
  seg->BuildRecordFrame(block, page, record, frame, bRelative);
}
