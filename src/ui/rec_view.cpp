/*
 * Shows one record of the loaded hex file at a time. m_pNode points at the shown node of the
 * document's record list and m_nRecordCount caps every move. The slider, the up-down control and
 * the selector each move through GoToRecord, which updates the selector's history and the slider,
 * finds the node and fills the fields through DisplayRecord. Typed text passes first through
 * GoToTypedRecord, which checks the range and puts the shown number back into the selector.
 */
#include "ui/rec_view.h"

#include <cctype>
#include <cstdio>

#include "app/update_doc.h"
#include "firmware/hex_file.h"
#include "platform/window/data_exchange.h"
#include "platform/window/host.h"
#include "res/resources.h"
#include "ui/scan_number.h"

using namespace res;

namespace {
constexpr const char* kMsgBelowOne =
    "The specified record number is below one. \nSince the file begins at record 1, the first record will be displayed.";
constexpr const char* kMsgNoSuchRecord = "The specified record number does not exist. \nThe last record will be displayed.";
constexpr int kTickEvery = 50;

std::string UpperHex(unsigned value, int digits) {
  char text[16];
  // Hexadecimal with at least the given digits after "0x": an offset of 0x1A with 4 digits reads
  // "0x001A".
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}
}  // namespace

OVRecView::OVRecView(COVUpdateDoc& doc) : OVViewerWindow(IDD_RECORD_VIEW, doc) {
  BindClicked(IDC_REC_REFRESH, [this] { OnRefreshRecord(); });
  BindHScroll([this](platform::ScrollCode code, int, platform::Control* control) { OnHScroll(code, control); });
  BindVScroll([this](platform::ScrollCode, int, platform::Control* control) { OnVScroll(control); });
  BindNotify(IDC_REC_SELECTOR, platform::Notification::CloseUp, [this] { OnSelectorCloseUp(); });
}

OVRecView::~OVRecView() = default;

void OVRecView::DoDataExchange(platform::DataExchange& dx) {
  Window::DoDataExchange(dx);
  platform::DDX_Control(dx, IDC_REC_SLIDER, m_slider);
  platform::DDX_Control(dx, IDC_REC_SPIN, m_spin);
  platform::DDX_Control(dx, IDC_REC_SELECTOR, m_cboRecord);
  platform::DDX_Text(dx, IDC_REC_OFFSET, m_strOffset);
  platform::DDV_MaxChars(dx, m_strOffset, 6);
  platform::DDX_Text(dx, IDC_REC_CHECKSUM, m_strChecksum);
  platform::DDV_MaxChars(dx, m_strChecksum, 4);
  platform::DDX_Text(dx, IDC_REC_DATA, m_strDataBytes);
  platform::DDX_Text(dx, IDC_REC_LENGTH, m_strLength);
  platform::DDV_MaxChars(dx, m_strLength, 4);
  platform::DDX_CBIndex(dx, IDC_REC_TYPE, m_nTypeIndex);
}

bool OVRecView::OnInitDialog() {
  Window::OnInitDialog();
  // At least 1, so the ranges set below stay valid for a file with no records.
  m_nRecordCount = static_cast<uint32_t>(std::max(m_pDoc->GetRecordCount(), int32_t{1}));
  // The whole count, not 16 bits of it: every record of a long file stays reachable.
  m_spin->SetRange(1, static_cast<int>(m_nRecordCount));
  m_slider->SetRange(1, static_cast<int>(m_nRecordCount));
  m_slider->SetPos(1);
  m_slider->SetTicFreq(kTickEvery);
  // The history starts with record 1, the record shown first.
  m_cboRecord->InsertString(0, "1");
  m_cboRecord->SetWindowText("1");
  EnableToolTips(true);
  m_pNode = m_pDoc->GetHexFile();
  if (m_pNode != nullptr) DisplayRecord(m_pNode);
  SetWindowText("Record View - " + m_pDoc->GetFileName());
  ShowWindow(true);
  return true;
}

void OVRecView::DisplayRecord(OVHexFile* node) {
  const OVHexRec& rec = *node->GetRecord();
  m_nTypeIndex = rec.GetType();
  m_strOffset = UpperHex(rec.m_wOffset, 4);
  m_strDataBytes.clear();
  // The record's data text is split into pairs of characters, each followed by a space; a trailing
  // odd character is dropped.
  for (size_t i = 0; i + 1 < rec.m_strData.size(); i += 2) {
    m_strDataBytes.append(rec.m_strData, i, 2);
    m_strDataBytes += ' ';
  }
  m_strChecksum = UpperHex(rec.m_nChecksum, 2);
  m_strLength = UpperHex(rec.m_nLength, 2);
  UpdateData(false);
}

// Before any node is known the view counts as showing record 1.
int32_t OVRecView::ShownRecord() const { return m_pNode != nullptr ? m_pNode->m_nIndex : 1; }

void OVRecView::GoToRecord(uint32_t n) {
  // Item 0 of the history is the last record gone to, so asking for it again changes nothing.
  const auto shown = scan::Decimal(m_cboRecord->GetLBText(0));
  if (shown && *shown == static_cast<int64_t>(n)) return;
  const std::string text = std::to_string(n);
  m_cboRecord->SetWindowText(text);
  // The oldest entry drops out, so the list holds at most 11 numbers.
  if (m_cboRecord->GetCount() >= kHistoryLength) m_cboRecord->DeleteString(kHistoryLength - 1);
  m_cboRecord->InsertString(0, text);
  m_cboRecord->SetCurSel(0);
  // Once the list has changed, which would otherwise drop the selection again.
  m_cboRecord->SetEditSel(0, -1);
  m_slider->SetPos(static_cast<int>(n));
  if (m_pNode == nullptr) return;
  // A number FindRecord cannot find leaves the shown record and its fields unchanged.
  if (OVHexFile* node = m_pNode->FindRecord(static_cast<int32_t>(n))) {
    m_pNode = node;
    DisplayRecord(m_pNode);
  }
}

void OVRecView::ShowSelectorText(const std::string& text) {
  m_cboRecord->SetWindowText(text);
  m_cboRecord->SetEditSel(0, -1);
}

void OVRecView::GoToTypedRecord(const std::string& text) {
  const auto typed = scan::Decimal(text);
  if (!typed) {
    // Nothing to check and nowhere to go: the selector shows the record that stays.
    ShowSelectorText(std::to_string(ShownRecord()));
    return;
  }
  // As an unsigned 32-bit number: a negative one lies above every record.
  const uint64_t n = *typed < 0 ? UINT64_MAX : static_cast<uint64_t>(*typed);
  // Typed "0" shows the below-one message and goes to record 1; "-5" or any number past the count
  // shows the other message and goes to the last record.
  uint32_t target = static_cast<uint32_t>(std::min<uint64_t>(n, m_nRecordCount));
  if (n < 1) {
    platform::MessageBox(kMsgBelowOne, platform::Buttons::Ok);
    target = 1;
  } else if (n > m_nRecordCount) {
    platform::MessageBox(kMsgNoSuchRecord, platform::Buttons::Ok);
    target = m_nRecordCount;
  }
  GoToRecord(target);
  // Also when the record was shown already: the selector names it, not what was typed.
  ShowSelectorText(std::to_string(ShownRecord()));
}

void OVRecView::OnRefreshRecord() { GoToTypedRecord(m_cboRecord->GetWindowText()); }

void OVRecView::OnHScroll(platform::ScrollCode code, platform::Control* control) {
  if (control != m_slider || m_slider == nullptr) return;
  using platform::ScrollCode;
  switch (code) {
    case ScrollCode::LineUp:
    case ScrollCode::LineDown:
    // While the slider moves only the selector's text follows it; the record changes on EndScroll.
    case ScrollCode::ThumbTrack: m_cboRecord->SetWindowText(std::to_string(m_slider->GetPos())); break;
    case ScrollCode::EndScroll: GoToRecord(static_cast<uint32_t>(m_slider->GetPos())); break;
    default: break;  // an end-of-tracking code follows them
  }
}

void OVRecView::OnVScroll(platform::Control* control) {
  if (control != m_spin || m_spin == nullptr) return;
  bool error = false;
  const int position = m_spin->GetPos32(&error);
  const uint32_t n = m_nRecordCount;
  const uint32_t shown = static_cast<uint32_t>(m_slider->GetPos());
  // A text that is no number within 1..N counts as above N.
  uint32_t p = error || position < 1 ? UINT32_MAX : static_cast<uint32_t>(position);
  if (p > n) p = shown > n / 2 ? n : 1;
  // A leap from the lowest third into the highest third lands on record 1: with N = 100 and the
  // slider at 20, a position of 90 goes to 1.
  if (p > (2 * static_cast<uint64_t>(n)) / 3 && shown < n / 3) p = 1;
  GoToRecord(p);
}

void OVRecView::OnSelectorCloseUp() {
  const int selected = m_cboRecord->GetCurSel();
  // A picked history entry wins over the edited text.
  std::string text = selected >= 0 ? m_cboRecord->GetLBText(selected) : m_cboRecord->GetWindowText();
  if (text.empty()) text = m_cboRecord->GetLBText(1);
  GoToTypedRecord(text);
}
