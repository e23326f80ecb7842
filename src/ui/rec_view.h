#pragma once
// The record view (template 139): one record of the loaded file at a time,
// with a slider over all records, an up-down control and an editable record
// selector that remembers the last 11 record numbers shown. Modeless; any
// number can be open, each linked into the document's viewer chain, which the
// next load destroys.

#include <cstdint>
#include <optional>
#include <string>

#include "ui/viewer_window.h"

class COVUpdateDoc;
class OVHexFile;

class OVRecView : public OVViewerWindow {
 public:
  explicit OVRecView(COVUpdateDoc& doc);
  ~OVRecView() override;

  // Shows the record of node.
  void DisplayRecord(OVHexFile* node);
  // Makes record n (1..N) the one shown.
  void GoToRecord(uint32_t n);

  // The number of the record shown.
  int32_t ShownRecord() const;

  platform::Slider* m_slider = nullptr;
  platform::UpDown* m_spin = nullptr;
  platform::ComboBox* m_cboRecord = nullptr;
  std::string m_strOffset;
  std::string m_strChecksum;
  std::string m_strDataBytes;
  std::string m_strLength;
  int m_nTypeIndex = -1;
  OVHexFile* m_pNode = nullptr;
  uint32_t m_nRecordCount = 0;

  static constexpr int kHistoryLength = 11;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(platform::DataExchange& dx) override;

 private:
  void OnRefreshRecord();
  void OnHScroll(platform::ScrollCode code, platform::Control* control);
  void OnVScroll(platform::Control* control);
  void OnSelectorCloseUp();
  // The two checks of Refresh Record, with their messages, then GoToRecord;
  // a text with no number leaves the record shown and puts its number back.
  void GoToTypedRecord(const std::string& text);
  void ShowSelectorText(const std::string& text);
};
