// The record view: what it shows, its slider, up-down and record selector,
// the two messages of Refresh Record, and the viewer chain.
#include <string>
#include <vector>

#include "firmware/hex_file.h"
#include "viewer_fixture.h"

using namespace res;
using platform::ScrollCode;
using uitest::HexLine;
using uitest::ViewerTest;
using uitest::WriteHexFile;

namespace {

// The expected box texts are matched whole by host.ExpectMessageBox, so any change of wording has
// to be made here as well.
constexpr const char* kMsgBelowOne =
    "The specified record number is below one. \nSince the file begins at record 1, the first record will be displayed.";
constexpr const char* kMsgNoSuchRecord = "The specified record number does not exist. \nThe last record will be displayed.";
constexpr const char* kMsgNoRecords =
    "No file has been loaded.  There are no records to view.\n\nPlease use \"File-Open...\" or press the open toolbar "
    "button.";

// Adds a file of known records and helpers for reading and typing into the record selector of an
// open record view.
class RecordViewTest : public ViewerTest {
 protected:
  // Twenty data records (record n has offset (n-1) x 16), then the end-of-file record: N = 21.
  void LoadTwentyRecords() {
    std::vector<std::string> lines;
    // Each line is a type 0 record of four bytes at offset i x 16, so record 13 sits at 12 x 16 =
    // 192 = 0x00C0.
    for (int i = 0; i < 20; ++i) lines.push_back(HexLine(0, i * 16, "0a1B2c3D"));
    ASSERT_TRUE(LoadPath(WriteHexFile("twenty.hex", lines)));
  }
  OVRecView& Open() {
    OVRecView* rec = OpenRecordView();
    EXPECT_NE(rec, nullptr);
    return *rec;
  }
  static std::string Selector(const OVRecView& rec) { return rec.m_cboRecord->GetWindowText(); }
  static void TypeAndEnter(OVRecView& rec, const std::string& text) {
    rec.m_cboRecord->UserSetEditText(text);
    // Pressing the default button is how Refresh Record is run; the press must be reported as
    // handled.
    EXPECT_TRUE(rec.UserPressDefaultButton());
  }
};

TEST_F(RecordViewTest, WithoutAFileSaysSoAndOpensNothing) {
  // The button is enabled by hand because without a file it would be disabled; the click must then
  // show the box and leave the viewer chain empty.
  view->m_btnViewRecords->SetEnabled(true);
  host.ExpectMessageBox(kMsgNoRecords);
  Click(IDC_VIEW_RECORDS);
  EXPECT_EQ(doc->m_pViewers, nullptr);
}

TEST_F(RecordViewTest, OpensOnRecordOneWithTheFileNameInItsCaption) {
  LoadTwentyRecords();
  OVRecView& rec = Open();
  EXPECT_TRUE(rec.IsVisible());
  EXPECT_EQ(rec.GetWindowText(), "Record View - twenty.hex");
  EXPECT_EQ(rec.m_slider->GetRangeMin(), 1);
  // The slider spans 1..21, that is 20 data records plus the end-of-file record.
  EXPECT_EQ(rec.m_slider->GetRangeMax(), 21);
  EXPECT_EQ(rec.m_slider->GetPos(), 1);
  EXPECT_EQ(rec.m_slider->GetTicFreq(), 50);
  EXPECT_EQ(rec.m_cboRecord->Items(), std::vector<std::string>{"1"});
  EXPECT_EQ(Selector(rec), "1");
  EXPECT_EQ(rec.GetDlgItem(IDC_REC_TYPE)->GetWindowText(), "Data Record");
  EXPECT_EQ(rec.GetDlgItem(IDC_REC_LENGTH)->GetWindowText(), "0x04");
  EXPECT_EQ(rec.GetDlgItem(IDC_REC_OFFSET)->GetWindowText(), "0x0000");
  // The data in the file's own letter case, each pair followed by a blank.
  EXPECT_EQ(rec.GetDlgItem(IDC_REC_DATA)->GetWindowText(), "0a 1B 2c 3D ");
  // The sum of 04 + 00 + 00 + 00 + 0a + 1B + 2c + 3D is 0x92, and 0x100 - 0x92 = 0x6E.
  EXPECT_EQ(rec.GetDlgItem(IDC_REC_CHECKSUM)->GetWindowText(), "0x6E");
  EXPECT_FALSE(rec.GetDlgItem(IDC_REC_REFRESH)->IsVisible());
}

TEST_F(RecordViewTest, EachRecordTypeShowsItsName) {
  struct Case {
    int type;
    const char* data;
    const char* name;
    const char* shownData;
  };
  const Case cases[] = {
      {0, "00", "Data Record", "00 "},
      {2, "1000", "Ext. Segment Address Record", "10 00 "},
      {3, "00001234", "Start Segment Address Record", "00 00 12 34 "},
      {4, "00ff", "Ext. Linear Address Record", "00 ff "},
      {5, "00000100", "Start Linear Address Record", "00 00 01 00 "},
  };
  std::vector<std::string> lines;
  // Only the types listed are written, and the end-of-file record follows them, so it becomes
  // record 6.
  for (const Case& c : cases) lines.push_back(HexLine(c.type, 0, c.data));
  ASSERT_TRUE(LoadPath(WriteHexFile("types.hex", lines)));
  OVRecView& rec = Open();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // GoToRecord takes 1-based numbers, hence i + 1.
    rec.GoToRecord(static_cast<uint32_t>(i + 1));
    EXPECT_EQ(rec.GetDlgItem(IDC_REC_TYPE)->GetWindowText(), cases[i].name);
    EXPECT_EQ(rec.GetDlgItem(IDC_REC_DATA)->GetWindowText(), cases[i].shownData);
  }
  rec.GoToRecord(6);
  EXPECT_EQ(rec.GetDlgItem(IDC_REC_TYPE)->GetWindowText(), "End of File Record");
  EXPECT_EQ(rec.GetDlgItem(IDC_REC_DATA)->GetWindowText(), "");
  EXPECT_EQ(rec.GetDlgItem(IDC_REC_LENGTH)->GetWindowText(), "0x00");
  // The end-of-file record has no data; its checksum is 0x100 - 0x01 = 0xFF, where 0x01 is its
  // type.
  EXPECT_EQ(rec.GetDlgItem(IDC_REC_CHECKSUM)->GetWindowText(), "0xFF");
}

TEST_F(RecordViewTest, ALongRecordShowsEveryByte) {
  std::string data;
  // The 80 bytes give a length of 0x50, and the mixed case checks that the data are shown as
  // written.
  for (int i = 0; i < 80; ++i) data += "Ab";
  ASSERT_TRUE(LoadPath(WriteHexFile("long-record.hex", {HexLine(0, 0x1234, data)})));
  OVRecView& rec = Open();
  std::string expected;
  for (int i = 0; i < 80; ++i) expected += "Ab ";
  EXPECT_EQ(rec.GetDlgItem(IDC_REC_DATA)->GetWindowText(), expected);
  EXPECT_EQ(rec.GetDlgItem(IDC_REC_LENGTH)->GetWindowText(), "0x50");
  EXPECT_EQ(rec.GetDlgItem(IDC_REC_OFFSET)->GetWindowText(), "0x1234");
}

TEST_F(RecordViewTest, HistoryKeepsElevenNumbersNewestFirstAndNoRepeatOfTheShownOne) {
  LoadTwentyRecords();
  OVRecView& rec = Open();
  rec.GoToRecord(2);
  // Going to the record already shown adds nothing, so the history stays "2", "1".
  rec.GoToRecord(2);
  EXPECT_EQ(rec.m_cboRecord->Items(), (std::vector<std::string>{"2", "1"}));
  // Eleven more numbers, 3 to 13, push out 2 and 1, since the list keeps the eleven newest with
  // the newest first.
  for (uint32_t n = 3; n <= 13; ++n) rec.GoToRecord(n);
  EXPECT_EQ(rec.m_cboRecord->Items(),
            (std::vector<std::string>{"13", "12", "11", "10", "9", "8", "7", "6", "5", "4", "3"}));
  EXPECT_EQ(rec.m_cboRecord->GetCurSel(), 0);
  // The newest entry is selected and its whole edit text is highlighted.
  EXPECT_EQ(rec.m_cboRecord->GetEditSel(), (std::pair<int, int>{0, -1}));
  EXPECT_EQ(rec.m_slider->GetPos(), 13);
  EXPECT_EQ(rec.GetDlgItem(IDC_REC_OFFSET)->GetWindowText(), "0x00C0");
}

TEST_F(RecordViewTest, RefreshRecordChecksTheTypedNumber) {
  LoadTwentyRecords();
  struct Case {
    const char* typed;
    const char* message;  // none when nullptr
    int shown;
    const char* selector;
  };
  // The cases run in order and share one view, so the "abc" and "" cases stay on 12 because the
  // case before them showed 12.
  const Case cases[] = {
      {"7", nullptr, 7, "7"},
      {"0", kMsgBelowOne, 1, "1"},
      {"22", kMsgNoSuchRecord, 21, "21"},
      {"-3", kMsgNoSuchRecord, 21, "21"},
      {"99999999999", kMsgNoSuchRecord, 21, "21"},
      {" 12abc", nullptr, 12, "12"},
      // No number: the record stays and the selector shows its number again.
      {"abc", nullptr, 12, "12"},
      {"", nullptr, 12, "12"},
  };
  OVRecView& rec = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Boxes is cleared so that it counts only the boxes raised by this case.
    host.ClearBoxes();
    if (c.message != nullptr) host.ExpectMessageBox(c.message);
    TypeAndEnter(rec, c.typed);
    EXPECT_EQ(host.Boxes().size(), c.message != nullptr ? 1u : 0u);
    EXPECT_EQ(rec.ShownRecord(), c.shown);
    EXPECT_EQ(rec.m_slider->GetPos(), c.shown);
    EXPECT_EQ(Selector(rec), c.selector);
  }
}

TEST_F(RecordViewTest, SliderShowsTheRecordOnlyWhenTrackingEnds) {
  LoadTwentyRecords();
  OVRecView& rec = Open();
  struct Step {
    ScrollCode code;
    int pos;
    const char* selector;
    int shown;
  };
  // ThumbTrack and LineDown only update the selector, while PageDown, Top and Bottom leave even
  // the selector alone; in every case the record changes only at EndScroll.
  const Step steps[] = {
      {ScrollCode::ThumbTrack, 9, "9", 1},     {ScrollCode::ThumbTrack, 10, "10", 1},
      {ScrollCode::ThumbPosition, 10, "10", 1}, {ScrollCode::EndScroll, 10, "10", 10},
      {ScrollCode::LineDown, 11, "11", 10},    {ScrollCode::EndScroll, 11, "11", 11},
      {ScrollCode::PageDown, 16, "11", 11},    {ScrollCode::EndScroll, 16, "16", 16},
      {ScrollCode::Top, 1, "16", 16},          {ScrollCode::EndScroll, 1, "1", 1},
      {ScrollCode::Bottom, 21, "1", 1},        {ScrollCode::EndScroll, 21, "21", 21},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(static_cast<int>(s.code));
    // UserScroll moves the thumb to pos and then sends the scroll code, as a user's drag or key
    // would.
    rec.m_slider->UserScroll(s.code, s.pos);
    EXPECT_EQ(Selector(rec), s.selector);
    EXPECT_EQ(rec.ShownRecord(), s.shown);
  }
}

TEST_F(RecordViewTest, UpDownStepsOneRecordAndFallsBackByHalvesAndThirds) {
  LoadTwentyRecords();
  OVRecView& rec = Open();
  rec.GoToRecord(5);
  // Each arrow moves one record: 5 up to 6, then down twice to 4.
  rec.m_spin->UserSpin(1);
  EXPECT_EQ(rec.ShownRecord(), 6);
  rec.m_spin->UserSpin(-1);
  rec.m_spin->UserSpin(-1);
  EXPECT_EQ(rec.ShownRecord(), 4);

  // A buddy text that is no number within 1..N: record N when the shown one lies above N / 2, else record 1.
  // The arrow first steps the number in its buddy; the handler then reads it back.
  struct Case {
    uint32_t shown;
    const char* typed;
    bool spin;  // else the handler runs on what the buddy holds
    int expected;
  };
  // With N = 21: 15 lies above 10 and gives 21; 8 gives 1; at 10, a "0" gives 1 but at 11 it gives
  // 21. 19 + 1 = 20 and 15 lie beyond two thirds and 3 below a third, so both give 1, but 12 + 1 =
  // 13 is shown as it stands, and so is 15 when the shown record is 7.
  const Case cases[] = {
      {15, "abc", false, 21},
      {8, "abc", false, 1},
      {10, "0", false, 1},
      {11, "0", false, 21},
      {11, "22", false, 21},
      // Beyond two thirds while the shown record lies below a third: record 1.
      {3, "19", true, 1},
      {3, "12", true, 13},
      {3, "15", false, 1},
      {7, "15", false, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    rec.GoToRecord(c.shown);
    rec.m_cboRecord->UserSetEditText(c.typed);
    // Without an arrow, an end-scroll from the up-down makes the handler read the buddy text as
    // typed, without stepping it.
    if (c.spin)
      rec.m_spin->UserSpin(1);
    else
      rec.DispatchScroll(*rec.m_spin, ScrollCode::EndScroll, 0, true);
    EXPECT_EQ(rec.ShownRecord(), c.expected);
  }
}

TEST_F(RecordViewTest, ClosingTheSelectorListShowsTheChosenOrTypedRecord) {
  LoadTwentyRecords();
  OVRecView& rec = Open();
  for (uint32_t n : {4u, 9u, 15u}) rec.GoToRecord(n);
  rec.m_cboRecord->UserDropDown();
  // After 4, 9 and 15 the history reads "15", "9", "4", "1", so item 2 is "4".
  rec.m_cboRecord->UserSelect(2);  // "4"
  rec.m_cboRecord->UserCloseUp();
  EXPECT_EQ(rec.ShownRecord(), 4);

  host.ExpectMessageBox(kMsgNoSuchRecord);
  // A typed number is checked on close-up just as Refresh Record checks it: the same boxes appear
  // and the view falls back to record N or record 1.
  rec.m_cboRecord->UserSetEditText("40");
  rec.m_cboRecord->UserDropDown();
  rec.m_cboRecord->UserCloseUp();
  EXPECT_EQ(rec.ShownRecord(), 21);

  host.ExpectMessageBox(kMsgBelowOne);
  rec.m_cboRecord->UserSetEditText("0");
  rec.m_cboRecord->UserDropDown();
  rec.m_cboRecord->UserCloseUp();
  EXPECT_EQ(rec.ShownRecord(), 1);

  // Text with no number leaves record 1 shown and puts its number back in the selector.
  rec.m_cboRecord->UserSetEditText("x");
  rec.m_cboRecord->UserDropDown();
  rec.m_cboRecord->UserCloseUp();
  EXPECT_EQ(rec.ShownRecord(), 1);
  EXPECT_EQ(Selector(rec), "1");
}

TEST_F(RecordViewTest, EveryRecordOfAFileOfFortyThousandIsReachable) {
  ASSERT_TRUE(LoadPath(uitest::WriteLongFile("forty-thousand.hex", 40000)));
  // 40000 data records plus the end-of-file record make 40001.
  ASSERT_EQ(doc->GetRecordCount(), 40001);
  OVRecView& rec = Open();
  // The up-down's upper limit is the full record count, so the arrows can reach every record.
  EXPECT_EQ(rec.m_spin->GetUpper(), 40001);
  rec.m_slider->UserScroll(ScrollCode::Bottom, 40001);
  rec.m_slider->UserScroll(ScrollCode::EndScroll, 40001);
  EXPECT_EQ(rec.ShownRecord(), 40001);
  EXPECT_EQ(rec.GetDlgItem(IDC_REC_TYPE)->GetWindowText(), "End of File Record");
  TypeAndEnter(rec, "39999");
  rec.m_spin->UserSpin(1);
  EXPECT_EQ(rec.ShownRecord(), 40000);
  EXPECT_EQ(rec.GetDlgItem(IDC_REC_DATA)->GetWindowText().substr(0, 6), "3F 3F ");
  rec.m_spin->UserSpin(1);
  EXPECT_EQ(rec.ShownRecord(), 40001);
  // An up arrow on the last record leaves it shown.
  rec.m_spin->UserSpin(1);
  EXPECT_EQ(rec.ShownRecord(), 40001);
}

TEST_F(RecordViewTest, ToolTipsFollowTheDocumentsSwitch) {
  LoadTwentyRecords();
  OVRecView& rec = Open();
  const std::pair<int, const char*> tips[] = {
      {IDC_REC_SELECTOR, "Type or select a record to view"},
      {IDC_REC_SPIN, "Increment/Decrement the record being viewed"},
      {IDC_REC_LENGTH, "Number of data bytes in the record"},
      {IDC_REC_CHECKSUM, "Checksum of record"},
      {IDC_REC_SLIDER, "Scroll through records"},
      {IDC_REC_REFRESH, "Refresh the record shown below"},
      {IDC_REC_DATA, "Data bytes in the record"},
      {IDC_REC_OFFSET, "Start address of data in the record"},
  };
  for (const auto& [id, tip] : tips) EXPECT_EQ(rec.ToolTipText(id).value_or(""), tip) << id;
  // The type field and the OK button have no tip at all.
  EXPECT_FALSE(rec.ToolTipText(IDC_REC_TYPE).has_value());
  EXPECT_FALSE(rec.ToolTipText(platform::kIdOk).has_value());
  // The command turns m_bToolTips off, and from then on every control has no tip.
  ASSERT_TRUE(frame->ExecuteCommand(ID_ENABLE_TOOLTIPS));
  EXPECT_EQ(doc->m_bToolTips, 0);
  EXPECT_FALSE(rec.ToolTipText(IDC_REC_SELECTOR).has_value());
}

TEST_F(RecordViewTest, DoneAndTheCloseBoxHideTheView) {
  LoadTwentyRecords();
  OVRecView& first = Open();
  // Done and the close box only hide the view; the window stays created.
  first.Item<platform::PushButton>(platform::kIdOk)->UserClick();
  EXPECT_FALSE(first.IsVisible());
  EXPECT_TRUE(first.IsCreated());
  OVRecView& second = Open();
  second.UserClose();
  EXPECT_FALSE(second.IsVisible());
}

TEST_F(RecordViewTest, EveryClickOpensAnotherViewAndTheNextLoadClosesThemAll) {
  LoadTwentyRecords();
  OVRecView& first = Open();
  OVRecView& second = Open();
  EXPECT_NE(&first, &second);
  // The document keeps a single chain of viewers in opening order: m_pViewers, then first, then
  // second, then the memory view.
  EXPECT_EQ(doc->m_pViewers, &first);
  EXPECT_EQ(first.m_pNextViewer, &second);
  OVMemView* memory = OpenMemoryView();
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(second.m_pNextViewer, memory);
  EXPECT_EQ(host.RealisedWindows().size(), 4u);  // the log window and the three viewers

  // Loading another file closes and unlinks every viewer, leaving only the log window realised.
  ASSERT_TRUE(Load("device.hex"));
  EXPECT_EQ(doc->m_pViewers, nullptr);
  EXPECT_EQ(host.RealisedWindows().size(), 1u);
  OVRecView& third = Open();
  // The new view's caption takes the newly loaded file's name.
  EXPECT_EQ(third.GetWindowText(), "Record View - device.hex");
}

}  // namespace
