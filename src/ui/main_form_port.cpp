// The port selector and the Activate Port / Disable Port button of the main form.
#include <cstdint>
#include <string>

#include "app/update_doc.h"
#include "platform/serial/port_names.h"
#include "platform/window/host.h"
#include "res/resources.h"
#include "serial/open_port.h"
#include "ui/main_form.h"
#include "ui/main_frame.h"

using namespace res;

namespace {
constexpr const char* kMsgPortNotFound =
    "Access to the selected serial port was denied by Windows.  \n\nThe serial port driver does not have an entry for "
    "this port.  \nPlease check the system properties and ensure that this port exists.";
constexpr const char* kMsgPortInUse =
    "Access to the selected serial port was denied by Windows.  \n\nThe port may be in use by another device.";
constexpr const char* kUnavailable = "Unavailable";
constexpr int kFifthEntry = 4;
}  // namespace

void COVUpdateView::SetPortActive(bool active) {
  if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame())) frame->SetPortActive(active);
}

void COVUpdateView::OnActivatePort() {
  if (m_pDoc == nullptr) m_pDoc = &m_document;
  if (m_bPortActive) {
    m_bPortActive = false;
    if (!m_bAdvancedAllowed)
      m_cboPort->SetEnabled(true);
    else
      m_btnAdvanced->SetEnabled(true);
    SetPortActive(false);
    m_btnActivatePort->SetWindowText("Activate Port");
    EnableUpdateButtonsNow(false);
    m_btnCheckDevice->SetEnabled(false);
    // Released at once, so the next activation of the same port is not refused as in use.
    m_pDoc->ClosePort();
    return;
  }

  const std::string portName = m_cboPort->GetLBText(m_nPortIndex);
  const uint32_t result = m_pDoc->OpenPort(m_dlgAdvanced, portName);
  if (result == 0) {
    m_bPortActive = true;
    m_cboPort->SetEnabled(false);
    m_btnAdvanced->SetEnabled(false);
    SetPortActive(true);
    m_btnActivatePort->SetWindowText("Disable Port");
    m_btnCheckDevice->SetEnabled(true);
    if (m_pDoc->HasHexFile()) EnableUpdateButtonsNow(true);
  } else if (result == platform::kErrorFileNotFound || result == platform::kErrorAccessDenied) {
    ShowPortUnavailable(PortRefusalText(result, portName));
  } else {
    // A port that cannot be set up is told, not passed over in silence.
    platform::MessageBox(serial::OpenFailureMessage(result, m_dlgAdvanced), platform::Buttons::Ok);
  }
}

// The design's texts are about the system's own port names; where a name
// stands for a device path, the box names both and the cause the system gave.
std::string COVUpdateView::PortRefusalText(uint32_t result, const std::string& portName) const {
  if (!platform::PortsAreDevicePaths()) return result == platform::kErrorFileNotFound ? kMsgPortNotFound : kMsgPortInUse;
  platform::PortRefusal refusal = m_pDoc->m_nPortRefusal;
  if (refusal == platform::PortRefusal::None)
    refusal = result == platform::kErrorFileNotFound ? platform::PortRefusal::NoSuchDevice : platform::PortRefusal::InUse;
  return serial::PortRefusalMessage(portName, m_pDoc->m_strPortPath, refusal);
}

std::string COVUpdateView::PortMappingsTip() {
  std::string tip;
  for (const std::string& name : platform::StandardPortNames()) {
    const platform::PortMapping mapping = platform::ResolvePortName(name);
    if (!tip.empty()) tip += "\n";
    tip += name + " is " + (mapping.path.empty() ? std::string("no device") : mapping.path);
  }
  return tip;
}

void COVUpdateView::ShowPortUnavailable(const std::string& message) {
  platform::MessageBox(message, platform::Buttons::Ok);
  m_btnActivatePort->SetEnabled(false);
  m_cboPort->DeleteString(kFifthEntry);
  m_cboPort->AddString(kUnavailable);
  m_cboPort->SetCurSel(kFifthEntry);
}

void COVUpdateView::OnPortDropDown() {
  m_nPortIndex = 0;
  m_cboPort->DeleteString(kFifthEntry);
  m_cboPort->SetCurSel(m_nPortIndex);
}

void COVUpdateView::OnPortCloseUp() {
  m_nPortIndex = m_cboPort->GetCurSel();
  ClampPortIndex();
  m_btnActivatePort->SetEnabled(true);
}

// The wheel and the arrow keys choose an entry without opening the list: the
// port that Activate Port opens is the one the selector shows.
void COVUpdateView::OnPortSelChange() {
  if (m_cboPort->IsDroppedDown()) return;
  OnPortCloseUp();
}

void COVUpdateView::ClampPortIndex() {
  const int last = m_cboPort != nullptr ? m_cboPort->GetCount() - 1 : 0;
  if (m_nPortIndex > last) m_nPortIndex = last;
  if (m_nPortIndex < 0) m_nPortIndex = 0;
}
