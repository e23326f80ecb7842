// The form's state table, row by row: the controls as the events leave them,
// against the table and against the one function that computes it.
#include <string>

#include "port_fixture.h"
#include "ui/form_state.h"

using namespace res;
using uitest::PortTest;

namespace {

// The Override 02 question, answered Yes once before the rows are walked.
constexpr const char* kMsgActivate =
    " Activate Override 02: Advanced Control Functions Available?\n\n WARNING: Do not use unless necessary!";

// One state to reach. file, port and allowed say whether a file is loaded, the port is active and
// advanced functions are allowed; name labels failures through SCOPED_TRACE.
struct Row {
  const char* name;
  bool file;
  bool port;
  bool allowed;
  FormEnables expected;
};

// Builds the expected enables in FormEnables' field order. progress is not set here, and the tests
// that need a progress run set it afterwards.
FormEnables Enables(bool load, bool test, bool views, bool selector, bool activate, bool advanced, bool update,
                    bool check, const char* caption) {
  FormEnables e;
  e.loadHex = load;
  e.testHex = test;
  e.viewButtons = views;
  e.portSelector = selector;
  e.activatePort = activate;
  e.advanced = advanced;
  e.updateButtons = update;
  e.checkDevice = check;
  e.activateCaption = caption;
  return e;
}

class StateTableTest : public PortTest {
 protected:
  // Reads the form's real controls back into a FormEnables. Controls that share one flag are
  // checked against each other with EXPECT_EQ, so a disagreement fails the test without changing
  // the returned value.
  FormEnables Actual() const {
    FormEnables e;
    e.loadHex = Enabled(IDC_LOAD_HEX);
    e.testHex = Enabled(IDC_TEST_HEX);
    e.viewButtons = Enabled(IDC_VIEW_RECORDS);
    EXPECT_EQ(Enabled(IDC_VIEW_MEMORY), e.viewButtons);
    e.portSelector = Enabled(IDC_PORT);
    e.activatePort = Enabled(IDC_ACTIVATE_PORT);
    e.advanced = Enabled(IDC_ADVANCED);
    e.updateButtons = Enabled(IDC_UPDATE_DEVICE);
    // Every button in kUpdateButtons must follow Update Device; the id is streamed so a failure
    // names the control.
    for (int id : uitest::kUpdateButtons) EXPECT_EQ(Enabled(id), e.updateButtons) << id;
    e.checkDevice = Enabled(IDC_CHECK_DEVICE);
    e.progress = Enabled(IDC_PROGRESS);
    EXPECT_EQ(Enabled(IDC_CANCEL), e.progress);
    EXPECT_EQ(Enabled(IDC_STATUS), e.progress);
    e.activateCaption = Item(IDC_ACTIVATE_PORT).GetWindowText();
    return e;
  }
};

TEST_F(StateTableTest, EachStateOfTheFormEnablesItsRowOfControls) {
  // Rows without a file first: a loaded file stays loaded.
  const Row rows[] = {
      {"start", false, false, false, Enables(true, false, false, true, true, false, false, false, "Activate Port")},
      {"advanced allowed, no file", false, false, true,
       Enables(true, false, false, false, true, true, false, false, "Activate Port")},
      {"port active, no file", false, true, false,
       Enables(true, false, false, false, true, false, false, true, "Disable Port")},
      {"file loaded, port inactive", true, false, false,
       Enables(true, true, true, true, true, false, false, false, "Activate Port")},
      {"port active, file loaded", true, true, false,
       Enables(true, true, true, false, true, false, true, true, "Disable Port")},
      {"advanced allowed, file loaded", true, false, true,
       Enables(true, true, true, false, true, true, false, false, "Activate Port")},
      {"advanced allowed, port active, file loaded", true, true, true,
       Enables(true, true, true, false, true, false, true, true, "Disable Port")},
  };
  // Override 02 is switched on before any row, answering its question Yes.
  host.ExpectMessageBox(kMsgActivate, platform::Answer::Yes);
  ASSERT_TRUE(frame->ExecuteCommand(ID_OVERRIDE_02));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row reached by the operator's own steps, from wherever the last one left the form.
    if (view->m_bPortActive) Click(IDC_ACTIVATE_PORT);
    // ID_ALLOW_ADVANCED acts as a toggle, so it is issued only when the flag differs from the row.
    if (view->m_bAdvancedAllowed != row.allowed) {
      ASSERT_TRUE(frame->ExecuteCommand(ID_ALLOW_ADVANCED));
    }
    if (row.file && !doc->HasHexFile()) {
      ASSERT_TRUE(Load("device.hex"));
    }
    if (row.port) Click(IDC_ACTIVATE_PORT);
    ASSERT_EQ(view->m_bPortActive, row.port);
    // Both the controls and ExpectedEnables must match the row. For example, port active with a
    // file loaded gives selector off, update and check on, and the caption Disable Port.
    EXPECT_EQ(Actual(), row.expected);
    EXPECT_EQ(view->ExpectedEnables(), row.expected);
    // File > Open follows Load Hex File.
    EXPECT_EQ(frame->QueryCommand(ID_FILE_OPEN).enabled, row.expected.loadHex);
  }
}

TEST_F(StateTableTest, DeviceOperationAndProgressRunRows) {
  FormState state;
  state.fileLoaded = true;
  state.portActive = true;
  state.deviceOperation = true;
  state.progressRun = true;
  // With a device operation and a progress run, everything except the progress controls is off,
  // and the caption still reads Disable Port because the port is active.
  FormEnables running = Enables(false, false, false, false, false, false, false, false, "Disable Port");
  running.progress = true;
  EXPECT_EQ(ComputeFormEnables(state), running);
  // Allowing advanced functions does not change this row.
  state.advancedAllowed = true;
  EXPECT_EQ(ComputeFormEnables(state), running);

  // A progress run switches only its own three controls.
  ASSERT_TRUE(Load("device.hex"));
  // BeginProgress with no device operation leaves the file-loaded row unchanged and only adds the
  // progress controls.
  ASSERT_TRUE(view->BeginProgress(0, 10, "Working...", 1));
  FormEnables expected = Enables(true, true, true, true, true, false, false, false, "Activate Port");
  expected.progress = true;
  EXPECT_EQ(Actual(), expected);
  EXPECT_EQ(view->ExpectedEnables(), expected);
  // Closes the run begun above; the assert requires that a run was open.
  ASSERT_TRUE(view->EndProgress());
}

}  // namespace
