#pragma once
// The memory view (template 141): one 256-byte page of the document's memory
// map at a time, as a 16 x 16 grid of hexadecimal bytes beside the row
// addresses, chosen by typed segment and page numbers, their up-down controls
// or the scroll bar. A segment the file does not use is announced once and
// shown as erased memory ("XX"). Modeless, in the document's viewer chain.

#include <cstdint>
#include <optional>
#include <string>

#include "ui/viewer_window.h"

class COVUpdateDoc;
class OVMemMap;

class OVMemView : public OVViewerWindow {
 public:
  explicit OVMemView(COVUpdateDoc& doc);
  ~OVMemView() override;

  // Shows that page (or the erased grid) and its addresses.
  void ShowPage(uint8_t seg, uint8_t page);
  // The grid text of that page; empty when the file does not use the segment.
  std::string FormatPage(uint8_t seg, uint8_t page) const;
  void OnGoTo();

  // Every byte shown as "  FF": 16 lines of 16 tab-separated values.
  static std::string ErasedGrid();

  platform::ScrollBar* m_scroll = nullptr;
  platform::UpDown* m_spinSegment = nullptr;
  platform::UpDown* m_spinPage = nullptr;
  std::string m_strMap;
  std::string m_strSegment = "FF";
  std::string m_strPage = "00";
  std::string m_strAddresses;
  // Differs from the first page asked for, so that the first display loads it.
  uint8_t m_nPage = 1;
  uint8_t m_nSegment = 0xFF;
  OVMemMap* m_pMap;

  static constexpr const char* kAbsentSegment = "XX";

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(platform::DataExchange& dx) override;

 private:
  bool OnSegmentDelta(int delta);
  bool OnPageDelta(int delta);
  void OnVScroll(platform::ScrollCode code, int pos, platform::Control* control);
  void BuildAddresses();
};
