// The advanced settings of the main form: the Advanced... button, the command
// Allow Advanced Settings and the hidden Override 02 that reveals them.
#include "app/update_doc.h"
#include "platform/window/host.h"
#include "res/resources.h"
#include "ui/main_form.h"

using namespace res;

namespace {
constexpr const char* kMsgOverrideLost = "User-defined Com port override settings will be lost!";
constexpr const char* kMsgOverride02Cancelled = "Override 02 Cancelled: Advanced Control Functions Disabled";
constexpr const char* kMsgOverride02Activate =
    " Activate Override 02: Advanced Control Functions Available?\n\n WARNING: Do not use unless necessary!";
// This is the selector position of the user-defined entry, the same position the dialog uses.
constexpr int kUserDefinedEntry = CAdvToolsDlg::kUserDefinedIndex;
}  // namespace

// The dialog starts from the current selection and override flag, and Cancel changes nothing.
// After OK, the entry at the user-defined position is replaced by a fresh user-defined one. The
// chosen index is then clamped to the selector and pushed into it, and Activate Port is enabled
// again.
void COVUpdateView::OnAdvanced() {
  m_dlgAdvanced.m_nPort = m_nPortIndex;
  m_dlgAdvanced.SetPortDefaults(m_nPortIndex);
  m_dlgAdvanced.m_bOverride = m_bUserDefinedPort;
  if (m_dlgAdvanced.DoModal() != platform::kIdOk) return;
  m_cboPort->DeleteString(kUserDefinedEntry);
  m_cboPort->AddString(CAdvToolsDlg::kUserDefined);
  m_nPortIndex = m_dlgAdvanced.m_nPort;
  ClampPortIndex();
  m_bUserDefinedPort = m_dlgAdvanced.m_bOverride;
  UpdateData(false);
  m_btnActivatePort->SetEnabled(true);
}

void COVUpdateView::OnAllowAdvanced() {
  if (m_bAdvancedAllowed && m_nPortIndex == kUserDefinedEntry) {
    const platform::Answer answer = platform::MessageBox(kMsgOverrideLost, platform::Buttons::OkCancel,
                                                         platform::Icon::Default, platform::DefaultButton::Second);
    if (answer != platform::Answer::Ok) return;
    m_nPortIndex = 0;
    m_bUserDefinedPort = false;
    m_cboPort->DeleteString(kUserDefinedEntry);
    UpdateData(false);
    m_btnActivatePort->SetEnabled(true);
  }
  m_bAdvancedAllowed = !m_bAdvancedAllowed;
  // From the state table rather than from the toggle alone: while the port is
  // active neither the selector nor Advanced... may change what it is.
  const FormEnables enables = ExpectedEnables();
  m_cboPort->SetEnabled(enables.portSelector);
  m_btnAdvanced->SetEnabled(enables.advanced);
}

void COVUpdateView::OnUpdateAllowAdvanced(platform::CommandState& state) {
  state.SetCheck(m_bAdvancedAllowed);
  // The command can be used only while Override 02 is on.
  state.Enable(m_document.m_bAdvancedOverride != 0);
}

void COVUpdateView::ShowAdvancedButtons(bool show) {
  for (platform::PushButton* button :
       {m_btnUpdateConsole, m_btnUpdateMatrix, m_btnSendUnformatted, m_btnViewMemory, m_btnViewRecords, m_btnAdvanced})
    button->ShowWindow(show);
}

void COVUpdateView::OnOverride02() {
  if (m_document.m_bAdvancedOverride != 0) {
    platform::MessageBox(kMsgOverride02Cancelled, platform::Buttons::Ok);
    ShowAdvancedButtons(false);
    // Switching advanced settings off goes through its own handler, so the same confirmation and
    // selector reset apply before the override is cleared.
    if (m_bAdvancedAllowed) OnAllowAdvanced();
    m_document.m_bAdvancedOverride = 0;
    return;
  }
  // Only Yes turns the override on; any other answer leaves the advanced buttons hidden.
  if (platform::MessageBox(kMsgOverride02Activate, platform::Buttons::YesNo, platform::Icon::Stop) !=
      platform::Answer::Yes)
    return;
  ShowAdvancedButtons(true);
  m_document.m_bAdvancedOverride = 1;
}
