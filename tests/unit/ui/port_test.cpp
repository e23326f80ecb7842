// The form's Activate Port / Disable Port button and port selector, on a
// pseudo-terminal that stands in for COM1.
#include <errno.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/serial/serial_port.h"
#include "serial/line_settings.h"
#include "serial/link_messages.h"
#include "port_fixture.h"

using namespace res;
using uitest::kUpdateButtons;
using uitest::PortTest;

namespace {

// Ports here are device paths: the box names the port, the path it maps to and the cause.
std::string Refused(const std::string& port, const std::string& path, const char* reason) {
  // Box text for an open the system refused, for example "Unable to open the serial port COM2
  // (<path>).", then a blank line and the reason.
  return "Unable to open the serial port " + port + " (" + path + ").\n\n" + reason;
}
// The two reasons Refused appends: a port held by another opener, and a path with no device behind
// it.
constexpr const char* kInUse = "The port is in use by another program.  Close that program and try again.";
constexpr const char* kNoSuchDevice =
    "There is no such device.  Check that the adapter is plugged in and that the port exists.";


TEST_F(PortTest, TheStartNamesEveryPortMappedElsewhere) {
  // startLog is captured in SetUp right after start-up. Only COM1 to COM3 have a TALVEXUPDATE_
  // variable set, so COM4, left at its default, is not named.
  EXPECT_EQ(startLog, "COM1 is " + slavePath + " (TALVEXUPDATE_COM1)\r\n" +
                          "COM2 is " + std::string(getenv("XDG_CONFIG_HOME")) + "/no-such-tty (TALVEXUPDATE_COM2)\r\n" +
                          "COM3 is /dev/null (TALVEXUPDATE_COM3)\r\n");
}

TEST_F(PortTest, ActivateOpensThePortAndSwitchesTheFormUpdateButtonsFollowingALoadedFile) {
  // Both passes start inactive because the first pass ends by disabling the port, so the second
  // pass differs only by the loaded file.
  for (const bool withFile : {false, true}) {
    SCOPED_TRACE(withFile ? "with a file" : "without a file");
    if (withFile) {
      ASSERT_TRUE(Load("device.hex"));
    }

    Click(IDC_ACTIVATE_PORT);

    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_TRUE(view->m_bPortActive);
    EXPECT_EQ(Item(IDC_ACTIVATE_PORT).GetWindowText(), "Disable Port");
    EXPECT_TRUE(Enabled(IDC_ACTIVATE_PORT));
    // While the port is active it cannot be changed: the selector and Advanced are disabled.
    EXPECT_FALSE(Enabled(IDC_PORT));
    EXPECT_FALSE(Enabled(IDC_ADVANCED));
    EXPECT_TRUE(Enabled(IDC_CHECK_DEVICE));
    // The update buttons need both an active port and a loaded file.
    for (int id : kUpdateButtons) EXPECT_EQ(Enabled(id), withFile) << id;
    EXPECT_EQ(Item(IDC_UPDATE_DEVICE).GetWindowText(), withFile ? "Send To Talvex" : "Update Talvex Device");
    EXPECT_EQ(PortPane(), "Port ACTIVE");
    ASSERT_TRUE(doc->m_hPort);
    ASSERT_TRUE(doc->m_pDCB);
    // The default settings are 9600 baud and 8 data bits.
    EXPECT_EQ(doc->m_pDCB->baudRate, 9600u);
    EXPECT_EQ(doc->m_pDCB->byteSize, 8);

    Click(IDC_ACTIVATE_PORT);
    ExpectInactive();
  }
}

TEST_F(PortTest, DisableReleasesThePortSoThatItOpensAgainHereAndElsewhere) {
  Click(IDC_ACTIVATE_PORT);
  Click(IDC_ACTIVATE_PORT);
  ExpectInactive();

  // An outside open of the same device succeeds, which shows that Disable let go of it. That open
  // is closed at once, because a held port makes the next Activate fail (see the in-use test).
  platform::PortOpenResult other = platform::OpenSerialPort(slavePath);
  EXPECT_EQ(other.error, 0u);
  other.port.reset();

  Click(IDC_ACTIVATE_PORT);
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_TRUE(view->m_bPortActive);
  EXPECT_EQ(PortPane(), "Port ACTIVE");
  EXPECT_TRUE(doc->m_hPort);
}

// A pulled adapter found by Check Device: one box that names it, the form left
// actionable, and the port disabled and activated again once a device is back.
TEST_F(PortTest, AfterAHangUpThePortCanBeDisabledAndActivatedAgain) {
  Click(IDC_ACTIVATE_PORT);
  ASSERT_TRUE(view->m_bPortActive);
  UnplugAdapter();
  // Any Yes/No question raised while Check Device meets the hang-up is answered Yes, and any other
  // box OK, so the click runs to its end.
  host.SetDefaultAnswer([](const platform::MessageBoxRequest& request) {
    return request.buttons == platform::Buttons::YesNo ? platform::Answer::Yes : platform::Answer::Ok;
  });
  Click(IDC_CHECK_DEVICE);
  const auto boxes = host.Boxes();
  ASSERT_FALSE(boxes.empty());
  // The connection-lost box is the last box shown, and it appears only once.
  EXPECT_EQ(boxes.back().request.text, serial::kMsgConnectionLost);
  EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                          [](const auto& box) { return box.request.text == serial::kMsgConnectionLost; }),
            1);
  EXPECT_TRUE(Enabled(IDC_ACTIVATE_PORT));
  EXPECT_TRUE(Enabled(IDC_CHECK_DEVICE));
  // The form still reports the port as active until the user disables it.
  EXPECT_EQ(PortPane(), "Port ACTIVE");

  Click(IDC_ACTIVATE_PORT);
  ExpectInactive();

  testsupport::Pty replugged;
  // COM1 now maps to a new device. Activate opens whatever the variable names at click time, not
  // at start-up.
  setenv("TALVEXUPDATE_COM1", replugged.slavePath().c_str(), 1);
  host.ClearBoxes();
  Click(IDC_ACTIVATE_PORT);
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_TRUE(view->m_bPortActive);
  EXPECT_EQ(PortPane(), "Port ACTIVE");
  EXPECT_TRUE(Enabled(IDC_CHECK_DEVICE));
}

TEST_F(PortTest, TheDocumentReleasesItsEarlierPortBeforeItOpensOne) {
  OVLineSettings line;
  // Opening twice on the same path must succeed: the second open releases the first handle, and
  // the DCB then carries the rate from the changed settings.
  ASSERT_EQ(doc->OpenPort(line, slavePath), 0u);
  line.m_nBaudRate = 7;
  ASSERT_EQ(doc->OpenPort(line, slavePath), 0u);
  ASSERT_TRUE(doc->m_pDCB);
  EXPECT_EQ(doc->m_pDCB->baudRate, 38400u);

  // A refused open keeps no port either.
  EXPECT_EQ(doc->OpenPort(line, "/dev/null"), platform::SystemError(ENOTTY));
  EXPECT_FALSE(doc->m_hPort);
  EXPECT_FALSE(doc->m_pDCB);
  EXPECT_EQ(platform::OpenSerialPort(slavePath).error, 0u);
  // A pseudo-terminal has no low-latency mode: said once, however often the port opens.
  EXPECT_EQ(LogSinceStart(), slavePath +
                                 " does not take low-latency mode (Inappropriate ioctl for device); the port is used "
                                 "without it.\r\n");
}

TEST_F(PortTest, APortHeldByAnotherOpenerIsInUseUntilTheSelectorIsOpenedAndClosedAgain) {
  platform::PortOpenResult other = platform::OpenSerialPort(slavePath);
  ASSERT_EQ(other.error, 0u);

  host.ExpectMessageBox(Refused("COM1", slavePath, kInUse));
  Click(IDC_ACTIVATE_PORT);
  // A refused open adds an "Unavailable" entry to the selector, selects it and disables Activate.
  ExpectUnavailable();
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].request.buttons, platform::Buttons::Ok);
  EXPECT_EQ(host.Boxes()[0].request.icon, platform::Icon::Warning);
  // The denial is explained in the log as well as in the box.
  EXPECT_EQ(LogSinceStart(), "Access to " + slavePath +
                       " was denied: another program holds the port open for its exclusive use.\r\n");

  // Opening the list drops the Unavailable entry and selects COM1 again. Activate comes back only
  // once the list is closed.
  view->m_cboPort->UserDropDown();
  EXPECT_EQ(view->m_cboPort->Items(), (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4"}));
  EXPECT_EQ(view->m_cboPort->GetCurSel(), 0);
  EXPECT_FALSE(Enabled(IDC_ACTIVATE_PORT));
  view->m_cboPort->UserCloseUp();
  EXPECT_TRUE(Enabled(IDC_ACTIVATE_PORT));

  // Once the other opener has closed the port, Activate succeeds.
  other.port.reset();
  Click(IDC_ACTIVATE_PORT);
  EXPECT_TRUE(view->m_bPortActive);
  EXPECT_EQ(PortPane(), "Port ACTIVE");
}

TEST_F(PortTest, AMissingDeviceHasNoEntryAndLeavesThePortUnavailable) {
  ChoosePort(1);
  host.ExpectMessageBox(Refused("COM2", std::string(getenv("XDG_CONFIG_HOME")) + "/no-such-tty", kNoSuchDevice));
  Click(IDC_ACTIVATE_PORT);
  ExpectUnavailable();
  // Unlike the in-use case, a missing device writes nothing to the log.
  EXPECT_TRUE(LogSinceStart().empty());
}

// The selector's tip tells which device is behind each name, as mapped now.
TEST_F(PortTest, TheSelectorsTipNamesThePathBehindEachPort) {
  // COM4 has no variable, so its default path is shown.
  EXPECT_EQ(view->ToolTipText(IDC_PORT), "COM1 is " + slavePath + "\nCOM2 is " +
                                             std::string(getenv("XDG_CONFIG_HOME")) +
                                             "/no-such-tty\nCOM3 is /dev/null\nCOM4 is /dev/ttyS3");
  // The tip is rebuilt from the environment each time it is asked for. The variable is removed
  // again because TearDown only clears COM1 to COM3.
  setenv("TALVEXUPDATE_COM4", "/dev/ttyUSB7", 1);
  EXPECT_NE(view->ToolTipText(IDC_PORT)->find("\nCOM4 is /dev/ttyUSB7"), std::string::npos);
  unsetenv("TALVEXUPDATE_COM4");
}

TEST_F(PortTest, APortThatCannotBeSetUpIsToldInAnOkBoxAndStaysInactive) {
  struct Case {
    const char* what;
    int portIndex;
    int stopBits;
    const char* message;
  };
  // These failures are reported as a setup problem rather than a refused open, and each message
  // ends with an error code.
  const Case cases[] = {
      {"one and a half stop bits", 0, 1,
       "The selected serial port could not be set up.  \n\nThe serial ports of this system do not support 1.5 stop "
       "bits.  \nPlease choose 1 or 2 stop bits.\n\nError code: 1022"},
      {"no serial port", 2, 0,
       "The selected serial port could not be set up.  \n\nThe selected device is not a serial port.\n\nError code: "
       "1025"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.ClearBoxes();
    ChoosePort(c.portIndex);
    view->m_dlgAdvanced.m_nStopBits = c.stopBits;
    host.ExpectMessageBox(c.message);

    Click(IDC_ACTIVATE_PORT);

    // Unlike a refused open, Activate stays enabled, no Unavailable entry is added (four items)
    // and the chosen port stays selected.
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].request.buttons, platform::Buttons::Ok);
    ExpectInactive();
    EXPECT_TRUE(Enabled(IDC_ACTIVATE_PORT));
    EXPECT_EQ(view->m_cboPort->Items().size(), 4u);
    EXPECT_EQ(view->m_cboPort->GetCurSel(), c.portIndex);
  }
  // The refused attempt kept nothing open: the same port with good settings opens.
  ChoosePort(0);
  view->m_dlgAdvanced.m_nStopBits = 0;
  Click(IDC_ACTIVATE_PORT);
  EXPECT_TRUE(view->m_bPortActive);
}

TEST_F(PortTest, LoadingAFileWhileThePortIsActiveRefreshesTheUpdateButtons) {
  Click(IDC_ACTIVATE_PORT);
  // With the port activated and no file loaded, the update buttons start disabled.
  for (int id : kUpdateButtons) EXPECT_FALSE(Enabled(id)) << id;

  struct Case {
    const char* sample;
    const char* deviceCaption;
  };
  for (const Case& c : {Case{"device.hex", "Send To Talvex"}, Case{"vjv.hex", "VJT4870"}}) {
    SCOPED_TRACE(c.sample);
    // Each load, with the port already active, enables the update buttons and gives the device
    // button a caption that differs between the two files.
    ASSERT_TRUE(Load(c.sample));
    for (int id : kUpdateButtons) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_EQ(Item(IDC_UPDATE_DEVICE).GetWindowText(), c.deviceCaption);
  }
}

}  // namespace
