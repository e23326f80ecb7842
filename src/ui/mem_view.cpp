/*
 * Shows one 256-byte page of the document's memory map in a dialog. The constructor binds the Go
 * To button, both up-down controls and the scroll bar, and the routes that change the page end in
 * ShowPage. ShowPage reads the page through FormatPage, falls back on ErasedGrid for a segment the
 * map lacks, rebuilds the row addresses and pushes the strings to the controls. m_nSegment and
 * m_nPage hold what is shown, while m_strSegment and m_strPage hold the field texts; while the
 * segment field reads "XX" no page is read again.
 */
#include "ui/mem_view.h"

#include <cctype>
#include <cstdio>

#include "app/update_doc.h"
#include "firmware/mem_map.h"
#include "platform/window/data_exchange.h"
#include "platform/window/host.h"
#include "res/resources.h"
#include "ui/scan_number.h"

using namespace res;

namespace {
constexpr const char* kMsgSegmentNotUsed =
    "WARNING:\nThe specified segment is not used in the file.  \nThe segment will be displayed as erased.";
constexpr const char* kMsgBadPage = "The page number is not a valid hexadecimal number.\n  Please try again.";
constexpr const char* kMsgBadSegment = "The segment number is not a valid hexadecimal number.\n  Please try again.";
constexpr int kFieldChars = 2;
constexpr int kPagesPerStep = 16;

// Always two uppercase digits of the low byte: 0x1FF gives "FF", and a segment step up from FF
// gives 0x100 and so "00".
std::string TwoHexDigits(unsigned value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

std::string UpperCased(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Keeps the last two characters of a longer field, so "123" becomes "23".
std::string LastTwo(const std::string& text) {
  return text.size() > kFieldChars ? text.substr(text.size() - kFieldChars) : text;
}
}  // namespace

OVMemView::OVMemView(COVUpdateDoc& doc) : OVViewerWindow(IDD_MEMORY_VIEW, doc), m_pMap(doc.GetMemMap()) {
  BindClicked(IDC_MEM_GO_TO, [this] { OnGoTo(); });
  BindDeltaPos(IDC_MEM_SEGMENT_SPIN, [this](int delta) { return OnSegmentDelta(delta); });
  BindDeltaPos(IDC_MEM_PAGE_SPIN, [this](int delta) { return OnPageDelta(delta); });
  BindVScroll([this](platform::ScrollCode code, int pos, platform::Control* control) { OnVScroll(code, pos, control); });
}

OVMemView::~OVMemView() = default;

void OVMemView::DoDataExchange(platform::DataExchange& dx) {
  Window::DoDataExchange(dx);
  platform::DDX_Control(dx, IDC_MEM_SCROLL, m_scroll);
  platform::DDX_Control(dx, IDC_MEM_SEGMENT_SPIN, m_spinSegment);
  platform::DDX_Control(dx, IDC_MEM_PAGE_SPIN, m_spinPage);
  platform::DDX_Text(dx, IDC_MEM_GRID, m_strMap);
  platform::DDX_Text(dx, IDC_MEM_SEGMENT, m_strSegment);
  platform::DDV_MaxChars(dx, m_strSegment, kFieldChars);
  platform::DDX_Text(dx, IDC_MEM_PAGE, m_strPage);
  platform::DDV_MaxChars(dx, m_strPage, kFieldChars);
  platform::DDX_Text(dx, IDC_MEM_ADDRESSES, m_strAddresses);
}

bool OVMemView::OnInitDialog() {
  Window::OnInitDialog();
  // Both fields count in hexadecimal over 00..FF, one segment or page byte each.
  for (platform::UpDown* spin : {m_spinSegment, m_spinPage}) {
    spin->SetBase(16);
    spin->SetRange(0, 255);
  }
  m_scroll->SetScrollRange(0, 255);
  // A thumb as long as one page step, so the bar shows where in the segment the page lies.
  m_scroll->SetPageSize(kPagesPerStep);
  m_scroll->SetScrollPos(0);
  EnableToolTips(true);
  ShowPage(m_nSegment, 0);
  SetWindowText("Memory View - " + m_pDoc->GetFileName());
  ShowWindow(true);
  return true;
}

std::string OVMemView::ErasedGrid() {
  std::string grid;
  for (int row = 0; row < 16; ++row) {
    for (int column = 0; column < 16; ++column) grid += column < 15 ? "  FF\t" : "  FF\n";
  }
  return grid;
}

std::string OVMemView::FormatPage(uint8_t seg, uint8_t page) const {
  if (m_pMap == nullptr || !m_pMap->HasSegment(seg)) return {};
  const uint8_t* bytes = m_pMap->GetPagePtr(seg, page);
  std::string grid;
  grid.reserve(16 * 16 * 3);
  // Each of the 256 bytes becomes two digits, with a tab between columns and a newline after every
  // sixteenth, giving 16 rows.
  for (int i = 0; i < 256; ++i) {
    grid += TwoHexDigits(bytes[i]);
    grid += (i % 16 == 15) ? '\n' : '\t';
  }
  return grid;
}

void OVMemView::BuildAddresses() {
  m_strAddresses.clear();
  for (int row = 0; row < 16; ++row) {
    char offset[4];
    // The row offset is lowercase 00, 10 .. f0 and is uppercased with the rest: segment "01", page
    // "1a" and row 3 give "0x011A30".
    std::snprintf(offset, sizeof offset, "%02x", row * 16);
    m_strAddresses += "0x" + UpperCased(m_strSegment + m_strPage + offset) + "\n";
  }
}

void OVMemView::ShowPage(uint8_t seg, uint8_t page) {
  // Reads a page only when the segment or page differs from the one shown and the segment field is
  // not "XX"; otherwise only the page number and the addresses change.
  if ((page != m_nPage || seg != m_nSegment) && m_strSegment != kAbsentSegment) {
    m_nSegment = seg;
    m_strMap = FormatPage(seg, page);
    // An empty grid means the map lacks the segment: the warning shows, then "XX" in the segment
    // field keeps every later call from reading again.
    if (m_strMap.empty()) {
      platform::MessageBox(kMsgSegmentNotUsed, platform::Buttons::Ok);
      m_strSegment = kAbsentSegment;
      m_strMap = ErasedGrid();
    }
  }
  m_nPage = page;
  BuildAddresses();
  UpdateData(false);
}

void OVMemView::OnGoTo() {
  // False when the dialog's fields fail their checks, in which case nothing moves.
  if (!UpdateData(true)) return;
  m_strPage = LastTwo(m_strPage);
  m_strSegment = LastTwo(m_strSegment);
  const auto page = scan::Hexadecimal(m_strPage);
  if (!page) {
    platform::MessageBox(kMsgBadPage, platform::Buttons::Ok);
    return;
  }
  // While an absent segment is shown no segment is read: ShowPage keeps the erased grid.
  int64_t segment = m_nSegment;
  if (m_strSegment != kAbsentSegment) {
    const auto typed = scan::Hexadecimal(m_strSegment);
    if (!typed) {
      platform::MessageBox(kMsgBadSegment, platform::Buttons::Ok);
      return;
    }
    segment = *typed;
  }
  // Keeps the scroll thumb on the page typed: "1A" puts it at 26.
  m_scroll->SetScrollPos(static_cast<int>(*page & 0xFF));
  ShowPage(static_cast<uint8_t>(segment & 0xFF), static_cast<uint8_t>(*page & 0xFF));
}

bool OVMemView::OnSegmentDelta(int delta) {
  // m_nSegment plus the step, wrapped to a byte: 00 with a step of -1 becomes "FF".
  m_strSegment = TwoHexDigits(static_cast<unsigned>(m_nSegment + delta));
  // Only the segment field: a page typed but not yet applied is applied with it.
  if (platform::Control* field = GetDlgItem(IDC_MEM_SEGMENT)) field->SetWindowText(m_strSegment);
  OnGoTo();
  return true;
}

bool OVMemView::OnPageDelta(int delta) {
  // Wraps the same way: page FF with a step of +1 gives page 00.
  const auto page = static_cast<uint8_t>((m_nPage + delta) & 0xFF);
  m_strPage = TwoHexDigits(page);
  UpdateData(false);
  m_scroll->SetScrollPos(page);
  ShowPage(m_nSegment, page);
  return true;
}

void OVMemView::OnVScroll(platform::ScrollCode code, int pos, platform::Control* control) {
  // Only the memory scroll bar moves pages; messages from any other bar are ignored.
  if (control != m_scroll || m_scroll == nullptr) return;
  using platform::ScrollCode;
  int page = m_nPage;
  switch (code) {
    case ScrollCode::LineUp: page = std::max(page - 1, 0); break;
    case ScrollCode::LineDown: page = std::min(page + 1, 255); break;
    // A page step is 16: from page 0A PageUp goes to 00, from 64 PageDown goes to 74, and from F5
    // on it goes to FF.
    case ScrollCode::PageUp: page = page < kPagesPerStep ? 0 : page - kPagesPerStep; break;
    case ScrollCode::PageDown: page = page >= 256 - kPagesPerStep ? 255 : page + kPagesPerStep; break;
    case ScrollCode::ThumbPosition: {
      // The text thumb tracking left; a field with no number falls back on the thumb itself.
      const auto typed = scan::Hexadecimal(m_strPage);
      page = static_cast<int>((typed ? *typed : pos) & 0xFF);
      break;
    }
    case ScrollCode::ThumbTrack:
      // While the thumb is dragged only the field follows it; the page itself changes when the
      // thumb is released.
      m_strPage = TwoHexDigits(static_cast<unsigned>(pos));
      UpdateData(false);
      return;
    default: break;
  }
  m_strPage = TwoHexDigits(static_cast<unsigned>(page));
  UpdateData(false);
  ShowPage(m_nSegment, static_cast<uint8_t>(page));
  m_scroll->SetScrollPos(page);
}
