// Override 02, Allow Advanced Settings, the Advanced Communication Settings
// dialog and the line settings it gives the next Activate Port.
#include <string>
#include <vector>

#include "platform/serial/serial_port.h"
#include "port_fixture.h"
#include "ui/adv_tools_dlg.h"

using namespace res;
using platform::Answer;
using uitest::PortTest;

namespace {

// Override02() queues this text on the host together with the answer it should give, so it must
// match the program's question exactly, including the leading space and the blank line before the
// warning.
constexpr const char* kMsgActivate =
    " Activate Override 02: Advanced Control Functions Available?\n\n WARNING: Do not use unless necessary!";
// This notice appears when ID_OVERRIDE_02 runs while the override is already on. It ends the
// override without asking again, and the first test checks that it offers only an OK button.
constexpr const char* kMsgCancelled = "Override 02 Cancelled: Advanced Control Functions Disabled";
// This warning appears when advanced settings are left while a user-defined port is stored. The
// last test answers it with Cancel and then with Ok. It also checks that the box offers OK/Cancel
// with the second button as the default.
constexpr const char* kMsgWillBeLost = "User-defined Com port override settings will be lost!";
// Ports here are device paths: the box names the port, its path and the cause.
std::string NoSuchDevice(const std::string& port) {
  // The port name sits between two fixed halves. The wheeled-port test can therefore pass a
  // selector name followed by its path in parentheses, and the user-defined test can pass a bare
  // selector name.
  return "Unable to open the serial port " + port +
         ".\n\nThere is no such device.  Check that the adapter is plugged in and that the port exists.";
}
// Override 02 shows and hides these six controls together. The tests loop over them only for
// visibility, because each one's enabled state after showing differs and is checked one by one.
constexpr int kAdvancedButtons[] = {IDC_UPDATE_CONSOLE, IDC_UPDATE_MATRIX, IDC_SEND_UNFORMATTED,
                                    IDC_VIEW_MEMORY,    IDC_VIEW_RECORDS,  IDC_ADVANCED};
// This is the port list with and without the fifth "User Defined" entry. The entry sits at index
// 4, which is why m_nPortIndex is expected to be 4 once an override has been accepted.
const std::vector<std::string> kComPorts = {"COM1", "COM2", "COM3", "COM4"};
const std::vector<std::string> kWithUserDefined = {"COM1", "COM2", "COM3", "COM4", "User Defined"};

// Adds helpers on top of the port fixture that drive Override 02, Allow Advanced Settings and the
// Advanced... dialog. Each helper goes through the same scripting host that records message boxes
// and runs modal dialogs.
class AdvancedTest : public PortTest {
 protected:
  // Queues the answer to the Override 02 question, then presses Ctrl+Alt+Shift+A. The default Yes
  // turns the override on. TranslateAccelerator must report the key as handled even when the
  // answer is No.
  void Override02(Answer answer = Answer::Yes) {
    host.ExpectMessageBox(kMsgActivate, answer);
    EXPECT_TRUE(frame->TranslateAccelerator(platform::KeyOf('A'), platform::key_mod::kCtrl | platform::key_mod::kAlt |
                                                                         platform::key_mod::kShift));
  }
  // Reads the enabled and checked state of Allow Advanced Settings as the frame reports it for
  // menus.
  platform::CommandState AllowState() { return frame->QueryCommand(ID_ALLOW_ADVANCED); }
  // This toggles the command on each call. A failed ASSERT inside this void helper only returns
  // from the helper, so the test itself goes on running.
  void AllowAdvanced() { ASSERT_TRUE(frame->ExecuteCommand(ID_ALLOW_ADVANCED)); }
  // Runs the Advanced... dialog with script, which ends it.
  void Advanced(std::function<void(CAdvToolsDlg&)> script) {
    // The script is registered before the click because the dialog is modal and runs inside the
    // click. The reference dynamic_cast throws std::bad_cast if the window behind IDD_ADVANCED is
    // not a CAdvToolsDlg.
    host.ExpectModal(IDD_ADVANCED, [script](platform::Window& window) { script(dynamic_cast<CAdvToolsDlg&>(window)); });
    Click(IDC_ADVANCED);
  }
  static platform::ComboBox& Combo(CAdvToolsDlg& dlg, int id) { return *dlg.Item<platform::ComboBox>(id); }
  static void Press(CAdvToolsDlg& dlg, int id) { dlg.Item<platform::PushButton>(id)->UserClick(); }
  // For a combo box this text is the selected entry, which is how the port, baud and other choices
  // are read back.
  static std::string Text(CAdvToolsDlg& dlg, int id) { return dlg.GetDlgItem(id)->GetWindowText(); }
};

// Override 02 is declined before any file is loaded, to show that nothing appears. It is then
// accepted with a file loaded, so that the shown buttons keep the enabled state each had before.
TEST_F(AdvancedTest, Override02ShowsAndHidesTheAdvancedButtonsWithoutEnablingThem) {
  EXPECT_FALSE(AllowState().enabled);
  Override02(Answer::No);
  for (int id : kAdvancedButtons) EXPECT_FALSE(Item(id).IsVisible()) << id;
  EXPECT_EQ(doc->m_bAdvancedOverride, 0);

  ASSERT_TRUE(Load("device.hex"));
  Override02();
  // There are exactly two boxes: the declined question at index 0 and the accepted one at index 1,
  // so Load raised none.
  ASSERT_EQ(host.Boxes().size(), 2u);
  EXPECT_EQ(host.Boxes()[1].request.buttons, platform::Buttons::YesNo);
  EXPECT_EQ(host.Boxes()[1].request.icon, platform::Icon::Stop);
  EXPECT_EQ(doc->m_bAdvancedOverride, 1);
  EXPECT_TRUE(AllowState().enabled);
  EXPECT_FALSE(AllowState().checked);
  for (int id : kAdvancedButtons) EXPECT_TRUE(Item(id).IsVisible()) << id;
  // Shown as they were: the view buttons follow the loaded file, the rest stay off.
  EXPECT_TRUE(Enabled(IDC_VIEW_RECORDS));
  EXPECT_TRUE(Enabled(IDC_VIEW_MEMORY));
  for (int id : {IDC_UPDATE_CONSOLE, IDC_UPDATE_MATRIX, IDC_SEND_UNFORMATTED, IDC_ADVANCED}) EXPECT_FALSE(Enabled(id));

  // Running ID_OVERRIDE_02 while the override is active cancels it. The advanced set hides again,
  // but the view buttons stay enabled because a file is still loaded.
  host.ExpectMessageBox(kMsgCancelled);
  ASSERT_TRUE(frame->ExecuteCommand(ID_OVERRIDE_02));
  EXPECT_EQ(host.Boxes().back().request.buttons, platform::Buttons::Ok);
  EXPECT_EQ(doc->m_bAdvancedOverride, 0);
  for (int id : kAdvancedButtons) EXPECT_FALSE(Item(id).IsVisible()) << id;
  EXPECT_TRUE(Enabled(IDC_VIEW_RECORDS));
  // With the override off, Allow Advanced Settings is greyed out again, as it was at start.
  EXPECT_FALSE(AllowState().enabled);
}

TEST_F(AdvancedTest, AllowAdvancedSettingsMovesThePortChoiceToAdvanced) {
  Override02();
  AllowAdvanced();
  EXPECT_TRUE(AllowState().checked);
  // While Allow is checked, the port is chosen in the dialog: the form's selector is disabled and
  // Advanced... is enabled. Unchecking it swaps the two back.
  EXPECT_FALSE(Enabled(IDC_PORT));
  EXPECT_TRUE(Enabled(IDC_ADVANCED));
  AllowAdvanced();
  EXPECT_FALSE(AllowState().checked);
  EXPECT_TRUE(Enabled(IDC_PORT));
  EXPECT_FALSE(Enabled(IDC_ADVANCED));
  // While the port is active neither control may change it.
  AllowAdvanced();
  Click(IDC_ACTIVATE_PORT);
  ASSERT_TRUE(view->m_bPortActive);
  AllowAdvanced();
  EXPECT_FALSE(Enabled(IDC_PORT));
  EXPECT_FALSE(Enabled(IDC_ADVANCED));
  Click(IDC_ACTIVATE_PORT);
  EXPECT_TRUE(Enabled(IDC_PORT));
  EXPECT_FALSE(Enabled(IDC_ADVANCED));
}

TEST_F(AdvancedTest, TheDialogShowsTheRecordAndValidatesTheIrq) {
  Override02();
  AllowAdvanced();
  Advanced([this](CAdvToolsDlg& dlg) {
    EXPECT_EQ(dlg.GetWindowText(), "Advanced Communication Settings");
    EXPECT_EQ(Combo(dlg, IDC_ADV_PORT).Items(), kComPorts);
    EXPECT_EQ(Text(dlg, IDC_ADV_PORT), "COM1");
    EXPECT_EQ(Text(dlg, IDC_ADV_BAUD), "9600");
    EXPECT_EQ(Text(dlg, IDC_ADV_PARITY), "None");
    EXPECT_EQ(Text(dlg, IDC_ADV_STOP_BITS), "1 bit");
    EXPECT_EQ(Text(dlg, IDC_ADV_DATA_BITS), "8 bits");
    // 3F8 with IRQ 4 goes with COM1. Address and IRQ stay read-only until Override Port
    // Settings... is pressed.
    EXPECT_EQ(Text(dlg, IDC_ADV_ADDRESS), "3F8");
    EXPECT_EQ(Text(dlg, IDC_ADV_IRQ), "4");
    EXPECT_FALSE(dlg.GetDlgItem(IDC_ADV_ADDRESS)->IsEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(IDC_ADV_IRQ)->IsEnabled());
    EXPECT_EQ(Text(dlg, IDC_ADV_OVERRIDE), "Override Port Settings...");

    Press(dlg, IDC_ADV_OVERRIDE);
    auto* irq = dlg.Item<platform::Edit>(IDC_ADV_IRQ);
    auto* address = dlg.Item<platform::Edit>(IDC_ADV_ADDRESS);
    // Five characters are typed and four are kept, as 2E8F shows, so the address field takes no
    // more than four here.
    address->UserSetText("2E8F0");
    EXPECT_EQ(address->GetWindowText(), "2E8F");
    struct Case {
      const char* irq;
      const char* message;
    };
    // 0 and 17 fall outside 1 to 16 and get the range message, while x gets the number message.
    // Each box leaves the dialog open, and then 16, the top of the range, is accepted.
    for (const Case& c : {Case{"0", "Enter a whole number from 1 to 16."}, Case{"17", "Enter a whole number from 1 to 16."},
                          Case{"x", "Enter a whole number."}}) {
      SCOPED_TRACE(c.irq);
      host.ExpectMessageBox(c.message);
      irq->UserSetText(c.irq);
      Press(dlg, platform::kIdOk);
      EXPECT_FALSE(dlg.IsModalEnded());
    }
    irq->UserSetText("16");
    Press(dlg, platform::kIdOk);
    EXPECT_TRUE(dlg.IsModalEnded());
  });
  // OK copies the IRQ and address into the view's m_dlgAdvanced. It also selects the user-defined
  // entry, index 4, on the form's own selector.
  EXPECT_EQ(view->m_dlgAdvanced.m_nIRQ, 16);
  EXPECT_EQ(view->m_dlgAdvanced.m_strPortAddress, "2E8F");
  EXPECT_TRUE(view->m_bUserDefinedPort);
  EXPECT_EQ(view->m_nPortIndex, 4);
  EXPECT_EQ(view->m_cboPort->Items(), kWithUserDefined);
  EXPECT_EQ(view->m_cboPort->GetWindowText(), "User Defined");

  // The stored user-defined port comes back with the dialog.
  Advanced([this](CAdvToolsDlg& dlg) {
    EXPECT_EQ(Combo(dlg, IDC_ADV_PORT).Items(), kWithUserDefined);
    EXPECT_EQ(Text(dlg, IDC_ADV_PORT), "User Defined");
    EXPECT_EQ(Text(dlg, IDC_ADV_ADDRESS), "2E8F");
    EXPECT_EQ(Text(dlg, IDC_ADV_IRQ), "16");
    EXPECT_TRUE(dlg.GetDlgItem(IDC_ADV_IRQ)->IsEnabled());
    EXPECT_FALSE(Combo(dlg, IDC_ADV_PORT).IsEnabled());
    EXPECT_EQ(Text(dlg, IDC_ADV_OVERRIDE), "Cancel Manual Override");
    // Reopening the dialog shows the stored override: the list is locked on the entry, the fields
    // are editable, and the button offers to cancel the override. Cancel leaves everything as it
    // was.
    Press(dlg, platform::kIdCancel);
  });

  // The port is opened by its selector name: "User Defined" names no port, and no path.
  host.ExpectMessageBox(NoSuchDevice("User Defined"));
  // Activate uses the selector's text as the port name, so the open fails and the port stays
  // inactive.
  Click(IDC_ACTIVATE_PORT);
  EXPECT_FALSE(view->m_bPortActive);
}

TEST_F(AdvancedTest, OverrideButtonTogglesTheUserDefinedEntryOnce) {
  Override02();
  AllowAdvanced();
  Advanced([this](CAdvToolsDlg& dlg) {
    auto& ports = Combo(dlg, IDC_ADV_PORT);
    // Drop-down, select and close-up copy what the operator does. Choosing index 2, COM3, loads
    // its address 220 with IRQ 4.
    ports.UserDropDown();
    ports.UserSelect(2);
    ports.UserCloseUp();
    EXPECT_EQ(Text(dlg, IDC_ADV_ADDRESS), "220");
    EXPECT_EQ(Text(dlg, IDC_ADV_IRQ), "4");
    // The first press appends the entry, selects index 4, locks the list and unlocks the address.
    // The second press removes the entry and returns to COM1 at index 0 with COM1's values.
    Press(dlg, IDC_ADV_OVERRIDE);
    EXPECT_EQ(ports.Items(), kWithUserDefined);
    EXPECT_EQ(ports.GetCurSel(), 4);
    EXPECT_FALSE(ports.IsEnabled());
    EXPECT_TRUE(dlg.GetDlgItem(IDC_ADV_ADDRESS)->IsEnabled());
    EXPECT_EQ(Text(dlg, IDC_ADV_OVERRIDE), "Cancel Manual Override");
    Press(dlg, IDC_ADV_OVERRIDE);
    EXPECT_EQ(ports.Items(), kComPorts);
    EXPECT_EQ(ports.GetCurSel(), 0);
    EXPECT_TRUE(ports.IsEnabled());
    EXPECT_EQ(Text(dlg, IDC_ADV_ADDRESS), "3F8");
    EXPECT_EQ(Text(dlg, IDC_ADV_IRQ), "4");
    EXPECT_FALSE(dlg.GetDlgItem(IDC_ADV_IRQ)->IsEnabled());
    EXPECT_EQ(Text(dlg, IDC_ADV_OVERRIDE), "Override Port Settings...");

    // Reset Port Defaults ends the override but keeps its entry; a second override adds none.
    Press(dlg, IDC_ADV_OVERRIDE);
    dlg.Item<platform::Edit>(IDC_ADV_ADDRESS)->UserSetText("2A0");
    // Reset leaves the appended entry in the list while it re-enables the list at COM1. The next
    // override reuses that entry, so the list stays at five entries with index 4 selected.
    Press(dlg, IDC_ADV_RESET);
    EXPECT_EQ(ports.Items(), kWithUserDefined);
    EXPECT_EQ(Text(dlg, IDC_ADV_PORT), "COM1");
    EXPECT_TRUE(ports.IsEnabled());
    EXPECT_EQ(Text(dlg, IDC_ADV_OVERRIDE), "Override Port Settings...");
    Press(dlg, IDC_ADV_OVERRIDE);
    EXPECT_EQ(ports.Items(), kWithUserDefined);
    EXPECT_EQ(ports.GetCurSel(), 4);
    Press(dlg, IDC_ADV_RESET);
    // Choosing the entry shows the stored address and IRQ, not what was typed.
    ports.UserDropDown();
    ports.UserSelect(4);
    ports.UserCloseUp();
    // The typed 2A0 was never stored, so choosing index 4 shows the stored 3F8 and 4.
    EXPECT_EQ(Text(dlg, IDC_ADV_ADDRESS), "3F8");
    EXPECT_EQ(Text(dlg, IDC_ADV_IRQ), "4");
    Press(dlg, platform::kIdCancel);
  });
  // Cancel changes nothing.
  EXPECT_EQ(view->m_cboPort->Items(), kComPorts);
  // The form's list has no user-defined entry, and the flag stays clear.
  EXPECT_FALSE(view->m_bUserDefinedPort);
}

// Override moves the focus to the address edit, the next field to type in. Undoing the override,
// or pressing Reset, moves it back to the port list.
TEST_F(AdvancedTest, OverrideAndResetMoveTheFocusWhereTheOperatorTypesNext) {
  Override02();
  AllowAdvanced();
  Advanced([this](CAdvToolsDlg& dlg) {
    platform::Control* ports = dlg.GetDlgItem(IDC_ADV_PORT);
    platform::Control* address = dlg.GetDlgItem(IDC_ADV_ADDRESS);
    Press(dlg, IDC_ADV_OVERRIDE);
    EXPECT_EQ(dlg.GetFocus(), address);
    EXPECT_TRUE(address->IsEnabled());
    Press(dlg, IDC_ADV_OVERRIDE);
    EXPECT_EQ(dlg.GetFocus(), ports);
    Press(dlg, IDC_ADV_OVERRIDE);
    EXPECT_EQ(dlg.GetFocus(), address);
    Press(dlg, IDC_ADV_RESET);
    EXPECT_EQ(dlg.GetFocus(), ports);
    Press(dlg, platform::kIdCancel);
  });
}

// Every line setting is changed and COM2 chosen before Reset. Reset restores 9600, None, one stop
// bit and eight data bits, but keeps the chosen port, showing COM2's 2F8 and IRQ 3.
TEST_F(AdvancedTest, ResetPortDefaultsSelectsTheDefaultLineSettings) {
  Override02();
  AllowAdvanced();
  Advanced([this](CAdvToolsDlg& dlg) {
    Combo(dlg, IDC_ADV_BAUD).UserSelect(0);
    Combo(dlg, IDC_ADV_PARITY).UserSelect(4);
    Combo(dlg, IDC_ADV_STOP_BITS).UserSelect(2);
    Combo(dlg, IDC_ADV_DATA_BITS).UserSelect(0);
    Combo(dlg, IDC_ADV_PORT).UserSelect(1);
    Press(dlg, IDC_ADV_RESET);
    EXPECT_EQ(Text(dlg, IDC_ADV_BAUD), "9600");
    EXPECT_EQ(Text(dlg, IDC_ADV_PARITY), "None");
    EXPECT_EQ(Text(dlg, IDC_ADV_STOP_BITS), "1 bit");
    EXPECT_EQ(Text(dlg, IDC_ADV_DATA_BITS), "8 bits");
    EXPECT_EQ(Text(dlg, IDC_ADV_PORT), "COM2");
    EXPECT_EQ(Text(dlg, IDC_ADV_ADDRESS), "2F8");
    EXPECT_EQ(Text(dlg, IDC_ADV_IRQ), "3");
    Press(dlg, platform::kIdOk);
  });
  // OK applies the chosen port to the form at index 1. The form's list ends with the User Defined
  // entry even though no override was made.
  EXPECT_EQ(view->m_nPortIndex, 1);
  EXPECT_EQ(view->m_cboPort->GetWindowText(), "COM2");
  EXPECT_EQ(view->m_cboPort->Items(), kWithUserDefined);
  // Activate Port is enabled, so the newly chosen port can be opened at once.
  EXPECT_TRUE(Enabled(IDC_ACTIVATE_PORT));
}

// The first activation records the default line settings in doc->m_pDCB. The second click
// deactivates the port before the dialog changes anything.
TEST_F(AdvancedTest, ChosenLineSettingsApplyAtTheNextActivatePort) {
  Click(IDC_ACTIVATE_PORT);
  ASSERT_TRUE(doc->m_pDCB);
  EXPECT_EQ(doc->m_pDCB->baudRate, 9600u);
  EXPECT_EQ(doc->m_pDCB->byteSize, 8);
  EXPECT_EQ(doc->m_pDCB->parity, platform::Parity::None);
  EXPECT_EQ(doc->m_pDCB->stopBits, platform::StopBits::One);
  Click(IDC_ACTIVATE_PORT);

  Override02();
  AllowAdvanced();
  Advanced([this](CAdvToolsDlg& dlg) {
    // These indices are traced to the checks below: baud 7 gives 38400, data bits 0 gives 7,
    // parity 2 gives Even, and stop bits 2 gives Two.
    Combo(dlg, IDC_ADV_BAUD).UserSelect(7);
    Combo(dlg, IDC_ADV_DATA_BITS).UserSelect(0);
    Combo(dlg, IDC_ADV_PARITY).UserSelect(2);
    Combo(dlg, IDC_ADV_STOP_BITS).UserSelect(2);
    Press(dlg, platform::kIdOk);
  });
  // The dialog left the port alone, so COM1 is opened again, this time with the new line settings.
  EXPECT_EQ(view->m_cboPort->GetWindowText(), "COM1");
  Click(IDC_ACTIVATE_PORT);
  ASSERT_TRUE(view->m_bPortActive);
  EXPECT_EQ(doc->m_pDCB->baudRate, 38400u);
  EXPECT_EQ(doc->m_pDCB->byteSize, 7);
  EXPECT_EQ(doc->m_pDCB->parity, platform::Parity::Even);
  EXPECT_EQ(doc->m_pDCB->stopBits, platform::StopBits::Two);
}

TEST_F(AdvancedTest, LeavingAdvancedSettingsWithAUserDefinedPortAsksFirst) {
  Override02();
  AllowAdvanced();
  Advanced([](CAdvToolsDlg& dlg) {
    // Override followed by OK stores a user-defined port at index 4, which the later steps risk
    // losing.
    dlg.Item<platform::PushButton>(IDC_ADV_OVERRIDE)->UserClick();
    dlg.Item<platform::PushButton>(platform::kIdOk)->UserClick();
  });
  ASSERT_EQ(view->m_nPortIndex, 4);

  // Unchecking Allow asks first. Cancel keeps advanced settings allowed and the port index
  // unchanged.
  host.ExpectMessageBox(kMsgWillBeLost, Answer::Cancel);
  AllowAdvanced();
  ASSERT_FALSE(host.Boxes().empty());
  EXPECT_EQ(host.Boxes().back().request.buttons, platform::Buttons::OkCancel);
  EXPECT_EQ(host.Boxes().back().request.defaultButton, platform::DefaultButton::Second);
  EXPECT_TRUE(view->m_bAdvancedAllowed);
  EXPECT_EQ(view->m_nPortIndex, 4);

  // Cancelling Override 02 asks the same; Cancel keeps advanced settings allowed, yet the override ends.
  host.ExpectMessageBox(kMsgCancelled);
  host.ExpectMessageBox(kMsgWillBeLost, Answer::Cancel);
  // The two boxes are queued in the order they appear: the cancel notice, then the loss warning.
  // The override ends whatever the answer, while Cancel leaves m_bAdvancedAllowed set.
  ASSERT_TRUE(frame->ExecuteCommand(ID_OVERRIDE_02));
  EXPECT_TRUE(view->m_bAdvancedAllowed);
  EXPECT_EQ(doc->m_bAdvancedOverride, 0);
  EXPECT_FALSE(Item(IDC_ADVANCED).IsVisible());

  // With the override back on, answering Ok drops the user-defined port. The selector returns to
  // index 0 and four entries, showing COM1, and the form's port controls become usable.
  Override02();
  host.ExpectMessageBox(kMsgWillBeLost, Answer::Ok);
  AllowAdvanced();
  EXPECT_FALSE(view->m_bAdvancedAllowed);
  EXPECT_EQ(view->m_nPortIndex, 0);
  EXPECT_FALSE(view->m_bUserDefinedPort);
  EXPECT_EQ(view->m_cboPort->Items(), kComPorts);
  EXPECT_EQ(view->m_cboPort->GetWindowText(), "COM1");
  EXPECT_TRUE(Enabled(IDC_PORT));
  EXPECT_TRUE(Enabled(IDC_ACTIVATE_PORT));
}

TEST_F(AdvancedTest, AWheeledPortIsTheOneActivatePortOpens) {
  // The list stays closed: the selection changes without a close-up.
  view->m_cboPort->UserSelect(1);
  // m_nPortIndex follows a selection made without a close-up.
  EXPECT_EQ(view->m_nPortIndex, 1);
  // The box names COM2 and, in parentheses, the device path it is set to: a missing tty under
  // XDG_CONFIG_HOME, which must be set because a null getenv result cannot build a std::string.
  host.ExpectMessageBox(NoSuchDevice("COM2 (" + std::string(getenv("XDG_CONFIG_HOME")) + "/no-such-tty)"));
  Click(IDC_ACTIVATE_PORT);
  EXPECT_FALSE(view->m_bPortActive);
  // After a failed open the selector shows Unavailable. Choosing COM1 again re-enables Activate,
  // and that port then opens.
  EXPECT_EQ(view->m_cboPort->GetWindowText(), "Unavailable");
  view->m_cboPort->UserSelect(0);
  EXPECT_EQ(view->m_nPortIndex, 0);
  EXPECT_TRUE(Enabled(IDC_ACTIVATE_PORT));
  Click(IDC_ACTIVATE_PORT);
  EXPECT_TRUE(view->m_bPortActive);
}

}  // namespace
