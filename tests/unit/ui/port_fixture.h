#pragma once
// The program with COM1 on a pseudo-terminal, COM2 a device that does not
// exist and COM3 a device that is no serial port; the user's own settings
// file is kept out.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/pty.h"
#include "ui_fixture.h"

namespace uitest {

using namespace res;

inline constexpr int kUpdateButtons[] = {IDC_UPDATE_CONSOLE, IDC_UPDATE_DEVICE, IDC_UPDATE_MATRIX, IDC_SEND_UNFORMATTED};

class PortTest : public uitest::ProgramTest {
 protected:
  void SetUp() override {
    ASSERT_GE(pty.master(), 0);
    slavePath = pty.slavePath();
    const std::filesystem::path config = std::filesystem::path(::testing::TempDir()) / "port-test-config";
    std::filesystem::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("TALVEXUPDATE_COM1", slavePath.c_str(), 1);
    setenv("TALVEXUPDATE_COM2", (config / "no-such-tty").c_str(), 1);
    setenv("TALVEXUPDATE_COM3", "/dev/null", 1);
    ProgramTest::SetUp();
    startLog = Log();
  }
  void TearDown() override {
    ProgramTest::TearDown();
    for (const char* name : {"XDG_CONFIG_HOME", "TALVEXUPDATE_COM1", "TALVEXUPDATE_COM2", "TALVEXUPDATE_COM3"})
      unsetenv(name);
  }

  // As the operator does: open the list, choose an entry, close the list.
  void ChoosePort(int index) const {
    view->m_cboPort->UserDropDown();
    view->m_cboPort->UserSelect(index);
    view->m_cboPort->UserCloseUp();
  }
  std::string PortPane() const {
    frame->OnIdle();
    return frame->StatusPanes().back().text;
  }
  void ExpectInactive() const {
    EXPECT_FALSE(view->m_bPortActive);
    EXPECT_EQ(Item(IDC_ACTIVATE_PORT).GetWindowText(), "Activate Port");
    EXPECT_TRUE(Enabled(IDC_PORT));
    EXPECT_FALSE(Enabled(IDC_ADVANCED));
    EXPECT_FALSE(Enabled(IDC_CHECK_DEVICE));
    for (int id : kUpdateButtons) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(PortPane(), "Port Inactive");
    EXPECT_FALSE(doc->m_hPort);
    EXPECT_FALSE(doc->m_pDCB);
  }
  void ExpectUnavailable() const {
    EXPECT_FALSE(view->m_bPortActive);
    EXPECT_FALSE(Enabled(IDC_ACTIVATE_PORT));
    EXPECT_EQ(view->m_cboPort->Items(),
              (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4", "Unavailable"}));
    EXPECT_EQ(view->m_cboPort->GetCurSel(), 4);
    EXPECT_EQ(PortPane(), "Port Inactive");
    EXPECT_FALSE(doc->m_hPort);
  }

  // As an adapter pulled out of the machine: the port's far end is gone.
  void UnplugAdapter() { pty.CloseMaster(); }

  // What the log gained after the start-up lines that name the mapped ports.
  std::string LogSinceStart() const { return Log().substr(startLog.size()); }

  std::string slavePath;
  std::string startLog;

 private:
  testsupport::Pty pty;
};

}  // namespace uitest
