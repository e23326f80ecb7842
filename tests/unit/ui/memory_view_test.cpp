// The memory view: its pages, scrolling limits and wrapping, the absent
// segment and its "XX" state, the typed fields and their two messages.
#include <string>
#include <vector>

#include "viewer_fixture.h"

using namespace res;
using platform::ScrollCode;
using uitest::HexLine;
using uitest::kMsgSegmentNotUsed;
using uitest::ViewerTest;
using uitest::WriteHexFile;

namespace {

// Box texts the view's refusals are expected to show, passed to host.ExpectMessageBox before the
// action that should raise them.
constexpr const char* kMsgBadPage = "The page number is not a valid hexadecimal number.\n  Please try again.";
constexpr const char* kMsgBadSegment = "The segment number is not a valid hexadecimal number.\n  Please try again.";
constexpr const char* kMsgNoMap =
    "No file has been loaded.  Memory map cannot be created until a file is loaded.\n\nPlease use \"File-Open...\" or "
    "press the open toolbar button.";

// Builds the expected address column from text, not numbers, so fields shown as typed can be
// checked: Addresses("FF00") gives sixteen lines "0xFF0000" to "0xFF00F0", and Addresses("FF5")
// starts with "0xFF500".
std::string Addresses(const std::string& segmentAndPage) {
  std::string text;
  const char* rows[] = {"00", "10", "20", "30", "40", "50", "60", "70", "80", "90", "A0", "B0", "C0", "D0", "E0", "F0"};
  for (const char* row : rows) text += "0x" + segmentAndPage + row + "\n";
  return text;
}

class MemoryViewTest : public ViewerTest {
 protected:
  // Segment 0xFF: page 0 starts 01 02 03, page 0x12 starts aa; segment 0x03: page 0 starts 5A.
  void LoadTwoSegments() {
    // The type-4 record moves later data to segment 0x03, so the first two records land in segment
    // 0xFF. An offset's high byte is its page, so offset 0x1200 is page 0x12, cell 0. The
    // lower-case "aa" checks that the grid shows bytes in upper case.
    ASSERT_TRUE(LoadPath(WriteHexFile("two-segments.hex", {HexLine(0, 0x0000, "010203"), HexLine(0, 0x1200, "aa"),
                                                          HexLine(4, 0, "0003"), HexLine(0, 0x0000, "5A")})));
  }
  // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions that
  // return void.
  OVMemView& Open() {
    OVMemView* mem = OpenMemoryView();
    EXPECT_NE(mem, nullptr);
    return *mem;
  }
  static std::string Text(const OVMemView& mem, int id) { return mem.GetDlgItem(id)->GetWindowText(); }
  // Three cells of the grid: each cell is two hex digits and a tab, so three cells make nine
  // characters.
  static std::string FirstCells(const OVMemView& mem) { return Text(mem, IDC_MEM_GRID).substr(0, 9); }
  // Goes through the edit control as typing would, so the two-character limit checked in
  // FieldsTakeTwoCharactersAtMost applies.
  static void Type(OVMemView& mem, int id, const std::string& text) {
    mem.Item<platform::Edit>(id)->UserSetText(text);
  }
};

TEST_F(MemoryViewTest, WithoutAFileSaysSoAndOpensNothing) {
  // The button is enabled by hand so that the click reaches the handler. The handler must show the
  // box and create neither a viewer nor a memory map.
  view->m_btnViewMemory->SetEnabled(true);
  host.ExpectMessageBox(kMsgNoMap);
  Click(IDC_VIEW_MEMORY);
  EXPECT_EQ(doc->m_pViewers, nullptr);
  EXPECT_EQ(doc->GetMemMap(), nullptr);
}

TEST_F(MemoryViewTest, OpensOnPageZeroOfSegmentFF) {
  LoadTwoSegments();
  OVMemView& mem = Open();
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_EQ(mem.GetWindowText(), "Memory View - two-segments.hex");
  EXPECT_EQ(Text(mem, IDC_MEM_SEGMENT), "FF");
  EXPECT_EQ(Text(mem, IDC_MEM_PAGE), "00");
  EXPECT_EQ(Text(mem, IDC_MEM_ADDRESSES), Addresses("FF00"));
  EXPECT_EQ(mem.m_scroll->GetScrollPos(), 0);
  // There is one scroll position per page: 0 to 255 for pages 00 to FF.
  EXPECT_EQ(mem.m_scroll->GetScrollMax(), 255);
  const std::string grid = Text(mem, IDC_MEM_GRID);
  // Bytes the file does not set show as 00. Each cell is two digits plus a separator: 256 cells of
  // 3 characters make 768, with 16 newlines ending the rows and the other 240 separators tabs.
  EXPECT_EQ(grid.substr(0, 12), "01\t02\t03\t00\t");
  EXPECT_EQ(std::count(grid.begin(), grid.end(), '\n'), 16);
  EXPECT_EQ(std::count(grid.begin(), grid.end(), '\t'), 240);
  EXPECT_EQ(grid.size(), 16u * 16u * 3u);
  EXPECT_EQ(mem.m_spinSegment->GetBase(), 16);
  EXPECT_EQ(mem.m_spinPage->GetUpper(), 255);
}

TEST_F(MemoryViewTest, TheFirstViewBuildsTheMapUnderAProgressRunAndLaterOnesReuseIt) {
  LoadTwoSegments();
  const size_t logBefore = Log().size();
  Open();
  // The search starts at logBefore, so an earlier line with the same text cannot satisfy the
  // check.
  EXPECT_NE(Log().find("Creating Memory Map from Hex File...\r\n", logBefore), std::string::npos);
  OVMemMap* map = doc->GetMemMap();
  ASSERT_NE(map, nullptr);
  const std::string logAfterFirst = Log();
  OVMemView& second = Open();
  // A second view leaves the log unchanged and shares the first view's map, so the map is not
  // rebuilt.
  EXPECT_EQ(Log(), logAfterFirst);
  EXPECT_EQ(second.m_pMap, map);
  EXPECT_FALSE(Enabled(IDC_PROGRESS));
}

TEST_F(MemoryViewTest, AFileWithoutSegmentFFShowsTheWarningAndTheErasedGrid) {
  ASSERT_TRUE(LoadPath(WriteHexFile("segment-3.hex", {HexLine(4, 0, "0003"), HexLine(0, 0, "11")})));
  host.ExpectMessageBox(kMsgSegmentNotUsed);
  OVMemView& mem = Open();
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].request.buttons, platform::Buttons::Ok);
  EXPECT_EQ(Text(mem, IDC_MEM_SEGMENT), "XX");
  EXPECT_EQ(Text(mem, IDC_MEM_GRID), OVMemView::ErasedGrid());
  // 256 cells of five characters each, "  FF" plus a separator, give 1280.
  EXPECT_EQ(OVMemView::ErasedGrid().size(), 1280u);
  EXPECT_EQ(OVMemView::ErasedGrid().substr(0, 10), "  FF\t  FF\t");
  EXPECT_EQ(Text(mem, IDC_MEM_ADDRESSES), Addresses("XX00"));

  // Scrolling keeps the erased grid; only the addresses follow the page.
  mem.m_scroll->UserScroll(ScrollCode::LineDown, 0);
  EXPECT_EQ(Text(mem, IDC_MEM_ADDRESSES), Addresses("XX01"));
  EXPECT_EQ(Text(mem, IDC_MEM_GRID), OVMemView::ErasedGrid());
  // No further box appears: scrolling within the absent segment does not warn again.
  EXPECT_EQ(host.Boxes().size(), 1u);

  // The segment up-down goes on from the absent segment: FF + 1 wraps to 00, also absent.
  host.ExpectMessageBox(kMsgSegmentNotUsed);
  mem.m_spinSegment->UserSpin(1);
  EXPECT_EQ(Text(mem, IDC_MEM_SEGMENT), "XX");
  // m_nSegment holds the wrapped number even though the field shows XX.
  EXPECT_EQ(mem.m_nSegment, 0x00);
  // Typed and applied: a used segment shows its page.
  Type(mem, IDC_MEM_SEGMENT, "3");
  Type(mem, IDC_MEM_PAGE, "0");
  mem.UserPressDefaultButton();
  // The field keeps the one-digit text as typed, so each address reads "0x30" followed by the row,
  // for example "0x3000".
  EXPECT_EQ(Text(mem, IDC_MEM_SEGMENT), "3");
  EXPECT_EQ(FirstCells(mem), "11\t00\t00\t");
  EXPECT_EQ(Text(mem, IDC_MEM_ADDRESSES), Addresses("30"));
}

TEST_F(MemoryViewTest, ScrollBarMovesWithinTheSegmentAndStopsAtItsEnds) {
  LoadTwoSegments();
  OVMemView& mem = Open();
  struct Case {
    int from;
    ScrollCode code;
    int to;
  };
  // Line steps move one page and page steps move 0x10, clamped to 00..FF. For example, 0xF5 + 0x10
  // = 0x105 stops at 0xFF, 0x0A - 0x10 stops at 0x00, and 0x31 - 0x10 = 0x21. The two codes in the
  // last row are expected to leave page 0x40 unchanged.
  const Case cases[] = {
      {0x00, ScrollCode::LineUp, 0x00},    {0x00, ScrollCode::LineDown, 0x01},   {0xFF, ScrollCode::LineDown, 0xFF},
      {0xF5, ScrollCode::PageDown, 0xFF},  {0xEF, ScrollCode::PageDown, 0xFF},   {0x20, ScrollCode::PageDown, 0x30},
      {0x0A, ScrollCode::PageUp, 0x00},    {0x10, ScrollCode::PageUp, 0x00},     {0x31, ScrollCode::PageUp, 0x21},
      {0x40, ScrollCode::Top, 0x40},       {0x40, ScrollCode::EndScroll, 0x40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " code " + std::to_string(static_cast<int>(c.code)));
    // Each case starts from its own page, so no case depends on where the previous one left the
    // view.
    mem.ShowPage(0xFF, static_cast<uint8_t>(c.from));
    mem.m_scroll->UserScroll(c.code, 0);
    EXPECT_EQ(mem.m_nPage, c.to);
    // The page number, the scroll thumb and the page field are checked to agree after every step.
    EXPECT_EQ(mem.m_scroll->GetScrollPos(), c.to);
    char page[4];
    std::snprintf(page, sizeof page, "%02X", c.to);
    EXPECT_EQ(Text(mem, IDC_MEM_PAGE), page);
  }
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(MemoryViewTest, ThumbTrackingWritesThePageFieldAndTheThumbPositionShowsIt) {
  LoadTwoSegments();
  OVMemView& mem = Open();
  // Dragging only rewrites the page field; the shown page changes when the thumb is released.
  mem.m_scroll->UserScroll(ScrollCode::ThumbTrack, 0x12);
  EXPECT_EQ(Text(mem, IDC_MEM_PAGE), "12");
  EXPECT_EQ(mem.m_nPage, 0);
  mem.m_scroll->UserScroll(ScrollCode::ThumbPosition, 0x12);
  EXPECT_EQ(mem.m_nPage, 0x12);
  // Released at 0x12, the thumb reads the field and shows page 0x12, whose first byte comes from
  // the "aa" record.
  EXPECT_EQ(FirstCells(mem), "AA\t00\t00\t");
  // With no number left in the page field the thumb's own position counts.
  mem.m_strPage = "zz";
  mem.m_scroll->UserScroll(ScrollCode::ThumbPosition, 0x30);
  EXPECT_EQ(mem.m_nPage, 0x30);
  EXPECT_EQ(Text(mem, IDC_MEM_PAGE), "30");
}

TEST_F(MemoryViewTest, PageUpDownWrapsAndSegmentUpDownAppliesATypedPage) {
  LoadTwoSegments();
  OVMemView& mem = Open();
  // One below page 00 wraps to FF, and the thumb and addresses follow.
  mem.m_spinPage->UserSpin(-1);
  EXPECT_EQ(mem.m_nPage, 0xFF);
  EXPECT_EQ(Text(mem, IDC_MEM_PAGE), "FF");
  EXPECT_EQ(mem.m_scroll->GetScrollPos(), 0xFF);
  EXPECT_EQ(Text(mem, IDC_MEM_ADDRESSES), Addresses("FFFF"));
  mem.m_spinPage->UserSpin(1);
  EXPECT_EQ(mem.m_nPage, 0x00);

  // A page typed but not applied goes with the segment step: FF - 1 is FE, at page 12.
  ASSERT_TRUE(LoadPath(WriteHexFile("fe-ff.hex", {HexLine(0, 0x1200, "bb"), HexLine(4, 0, "00FE"),
                                                  HexLine(0, 0x1200, "cc")})));
  // A second file is loaded and a fresh view is opened for it; segment FF page 12 holds "bb" and
  // segment FE page 12 holds "cc".
  OVMemView& next = Open();
  Type(next, IDC_MEM_PAGE, "12");
  next.m_spinSegment->UserSpin(-1);
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_EQ(Text(next, IDC_MEM_SEGMENT), "FE");
  EXPECT_EQ(next.m_nPage, 0x12);
  EXPECT_EQ(FirstCells(next), "CC\t00\t00\t");
  EXPECT_EQ(Text(next, IDC_MEM_ADDRESSES), Addresses("FE12"));
  next.m_spinSegment->UserSpin(1);
  // Stepping back up to FF keeps page 12 and shows the "bb" record.
  EXPECT_EQ(FirstCells(next), "BB\t00\t00\t");
  // FF + 1 wraps to segment 00, which the file does not use.
  host.ExpectMessageBox(kMsgSegmentNotUsed);
  next.m_spinSegment->UserSpin(1);
  EXPECT_EQ(Text(next, IDC_MEM_SEGMENT), "XX");
  EXPECT_EQ(next.m_nSegment, 0x00);
}

TEST_F(MemoryViewTest, TypedFieldsOfOneDigitAreReadAndShownAsTyped) {
  LoadTwoSegments();
  OVMemView& mem = Open();
  Type(mem, IDC_MEM_PAGE, "5");
  mem.OnGoTo();
  EXPECT_EQ(mem.m_nPage, 5);
  EXPECT_EQ(mem.m_scroll->GetScrollPos(), 5);
  // Page 5 is applied, but the addresses take the field's text as typed: "0xFF5" and then the row,
  // so the first line is "0xFF500".
  EXPECT_EQ(Text(mem, IDC_MEM_ADDRESSES), Addresses("FF5"));
  // The leading space is accepted: segment 3 is shown, whose page 0 starts with 5A, and the space
  // carries into the addresses.
  Type(mem, IDC_MEM_SEGMENT, " 3");
  Type(mem, IDC_MEM_PAGE, "0");
  mem.OnGoTo();
  EXPECT_EQ(FirstCells(mem), "5A\t00\t00\t");
  EXPECT_EQ(Text(mem, IDC_MEM_ADDRESSES), Addresses(" 30"));
  // A later step rewrites the field with two digits.
  mem.m_spinPage->UserSpin(1);
  EXPECT_EQ(Text(mem, IDC_MEM_PAGE), "01");
}

TEST_F(MemoryViewTest, FieldsWithNoHexadecimalNumberAreRefusedAndTheDisplayStays) {
  LoadTwoSegments();
  OVMemView& mem = Open();
  struct Case {
    const char* segment;
    const char* page;
    const char* message;
  };
  // The message tells which field is bad, and an empty field counts as having no number. In every
  // case the view must stay on segment FF, page 00.
  const Case cases[] = {
      {"FF", "zz", kMsgBadPage},
      {"FF", "", kMsgBadPage},
      {"gg", "01", kMsgBadSegment},
      {"", "01", kMsgBadSegment},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.segment) + "/" + c.page);
    // Boxes are cleared for each case, so the count checks only this case's refusal.
    host.ClearBoxes();
    host.ExpectMessageBox(c.message);
    Type(mem, IDC_MEM_SEGMENT, c.segment);
    Type(mem, IDC_MEM_PAGE, c.page);
    mem.OnGoTo();
    EXPECT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(mem.m_nPage, 0);
    EXPECT_EQ(mem.m_nSegment, 0xFF);
    EXPECT_EQ(Text(mem, IDC_MEM_ADDRESSES), Addresses("FF00"));
    EXPECT_EQ(FirstCells(mem), "01\t02\t03\t");
  }
}

TEST_F(MemoryViewTest, FieldsTakeTwoCharactersAtMost) {
  LoadTwoSegments();
  OVMemView& mem = Open();
  Type(mem, IDC_MEM_SEGMENT, "123");
  Type(mem, IDC_MEM_PAGE, "abc");
  EXPECT_EQ(Text(mem, IDC_MEM_SEGMENT), "12");
  EXPECT_EQ(Text(mem, IDC_MEM_PAGE), "ab");
  // Both kept values are valid hexadecimal, so OK closes the view without any box.
  mem.Item<platform::PushButton>(platform::kIdOk)->UserClick();
  EXPECT_FALSE(mem.IsVisible());
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(MemoryViewTest, ToolTipsFollowTheDocumentsSwitch) {
  LoadTwoSegments();
  OVMemView& mem = Open();
  const std::pair<int, const char*> tips[] = {
      {IDC_MEM_PAGE_SPIN, "Increment/Decrement the page number"},
      {IDC_MEM_PAGE, "Enter a page (0x00XX00) to display"},
      {IDC_MEM_GRID, "Memory map of specified region"},
      {IDC_MEM_ADDRESSES, "Addresses of displayed memory region"},
      {IDC_MEM_GO_TO, "Jump to selected region"},
      {IDC_MEM_SCROLL, "Start address of data in the record"},
      {IDC_MEM_SEGMENT, "Enter a segment (0xXX0000) to display"},
      {IDC_MEM_SEGMENT_SPIN, "Increment/Decrement the segment number"},
  };
  // value_or("") turns an absent tip into a failed comparison instead of an exception.
  for (const auto& [id, tip] : tips) EXPECT_EQ(mem.ToolTipText(id).value_or(""), tip) << id;
  // With the document's switch off, the grid no longer offers a tip.
  doc->m_bToolTips = 0;
  EXPECT_FALSE(mem.ToolTipText(IDC_MEM_GRID).has_value());
}

}  // namespace
