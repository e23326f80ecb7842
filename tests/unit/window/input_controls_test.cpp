// What the record and memory views need of the controls: 32-bit up-down
// ranges, a typed combo text that drops the list's selection, text selected by
// the program, a hidden default button answering Enter, a window brought to
// the front and a scroll bar's page size.
#include <gtest/gtest.h>

#include <climits>

#include "platform/window/control.h"
#include "platform/window/window.h"

using namespace platform;

namespace {

// The up-down comes right after the combo, so with kAutoBuddy the combo becomes its buddy and
// shows its position as text, as the first test relies on. The refresh button is both hidden and
// the default button.
constexpr ControlTemplate kControls[] = {
    {20, ControlKind::ComboBox, "", {1, 1, 40, 60}, style::kDropDown},
    {21, ControlKind::UpDown, "", {41, 1, 10, 12}, style::kAutoBuddy | style::kSetBuddyInt | style::kArrowKeys},
    {22, ControlKind::PushButton, "Refresh", {1, 20, 40, 12}, style::kDefaultButton | style::kHidden},
    {23, ControlKind::ScrollBar, "", {60, 1, 10, 60}, style::kVertical},
    {24, ControlKind::Edit, "", {1, 40, 40, 12}},
};
constexpr DialogTemplate kDialog{901, "Inputs", 100, 80, "MS Sans Serif", 8, wstyle::kPopup, kControls};

struct Recorder : WindowObserver {
  std::vector<std::pair<int, ControlChange>> changes;
  std::vector<WindowChange> windowChanges;
  void OnControlChanged(Control& control, ControlChange change) override {
    changes.emplace_back(control.GetDlgCtrlID(), change);
  }
  void OnWindowChanged(Window&, WindowChange change) override { windowChanges.push_back(change); }
};

class InputWindow : public Window {
 public:
  // The hidden default button's click handler counts refreshes, so the tests can see whether Enter
  // reached it.
  InputWindow() : Window(kDialog) { BindClicked(22, [this] { ++refreshes; }); }
  int refreshes = 0;
};

class InputControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.Create();
    window.SetObserver(&recorder);
  }
  Recorder recorder;
  InputWindow window;
};

// Positions above 65535 are kept: 39999 spins to 40000, and a step of 5 stops at the upper bound
// 40001. GetPos32 flags text above the range, 0, non-numeric and empty text as errors, but accepts
// "+7". At INT_MAX a spin does not wrap.
TEST_F(InputControlsTest, UpDownKeepsRangesAndPositionsBeyondSixteenBits) {
  auto* spin = window.Item<UpDown>(21);
  auto* combo = window.Item<ComboBox>(20);
  spin->SetRange(1, 40001);
  EXPECT_EQ(spin->GetUpper(), 40001);
  combo->SetWindowText("39999");
  spin->UserSpin(1);
  EXPECT_EQ(combo->GetWindowText(), "40000");
  bool error = true;
  EXPECT_EQ(spin->GetPos32(&error), 40000);
  EXPECT_FALSE(error);
  spin->UserSpin(5);
  EXPECT_EQ(combo->GetWindowText(), "40001");

  struct Case {
    const char* text;
    bool error;
  };
  for (const Case& c : {Case{"40002", true}, Case{"0", true}, Case{"abc", true}, Case{"", true}, Case{"+7", false}}) {
    SCOPED_TRACE(c.text);
    combo->SetWindowText(c.text);
    spin->GetPos32(&error);
    EXPECT_EQ(error, c.error);
  }
  spin->SetRange(INT_MIN, INT_MAX);
  combo->SetWindowText(std::to_string(INT_MAX));
  spin->UserSpin(1);
  EXPECT_EQ(combo->GetWindowText(), std::to_string(INT_MAX));
}

// Typing into the combo's edit field sets the selection to -1 and keeps the typed text.
TEST_F(InputControlsTest, TypingIntoAnEditableComboDropsTheListsSelection) {
  auto* combo = window.Item<ComboBox>(20);
  combo->InsertString(0, "12");
  combo->SetCurSel(0);
  EXPECT_EQ(combo->GetWindowText(), "12");
  combo->UserSetEditText("1");
  EXPECT_EQ(combo->GetCurSel(), -1);
  EXPECT_EQ(combo->GetWindowText(), "1");
}

TEST_F(InputControlsTest, TheProgramSelectsTextOfAnEditOrAComboField) {
  auto* combo = window.Item<ComboBox>(20);
  combo->SetEditSel(0, -1);
  EXPECT_EQ(combo->GetEditSel(), (std::pair<int, int>{0, -1}));
  auto* edit = window.Item<Edit>(24);
  edit->SetSel(1, 2);
  EXPECT_EQ(edit->GetSel(), (std::pair<int, int>{1, 2}));
  // Each selection made by the program sends one TextSelection change to the observer, in call
  // order.
  const std::vector<std::pair<int, ControlChange>> expected = {{20, ControlChange::TextSelection},
                                                                {24, ControlChange::TextSelection}};
  EXPECT_EQ(recorder.changes, expected);
}

// Enter presses the default button even while it is hidden. Once the button is disabled, Enter
// returns false and the handler does not run.
TEST_F(InputControlsTest, EnterPressesTheHiddenDefaultButtonWhileItIsEnabled) {
  auto* refresh = window.Item<PushButton>(22);
  refresh->UserClick();  // hidden: a click cannot reach it
  EXPECT_EQ(window.refreshes, 0);
  EXPECT_TRUE(window.UserPressDefaultButton());
  EXPECT_EQ(window.refreshes, 1);
  refresh->SetEnabled(false);
  EXPECT_FALSE(window.UserPressDefaultButton());
  EXPECT_EQ(window.refreshes, 1);
}

// BringWindowToTop on a hidden window records nothing; after ShowWindow(true) the observer sees
// Visible, then Activate.
TEST_F(InputControlsTest, OnlyAShownWindowComesToTheFront) {
  window.ShowWindow(false);
  window.BringWindowToTop();
  window.ShowWindow(true);
  window.BringWindowToTop();
  const std::vector<WindowChange> expected = {WindowChange::Visible, WindowChange::Activate};
  EXPECT_EQ(recorder.windowChanges, expected);
}

// The page size starts at 0, and a negative value is stored as 0.
TEST_F(InputControlsTest, ScrollBarPageSizeIsNeverNegative) {
  auto* bar = window.Item<ScrollBar>(23);
  EXPECT_EQ(bar->GetPageSize(), 0);
  bar->SetPageSize(16);
  EXPECT_EQ(bar->GetPageSize(), 16);
  bar->SetPageSize(-4);
  EXPECT_EQ(bar->GetPageSize(), 0);
}

}  // namespace
