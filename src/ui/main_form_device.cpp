// The form's device buttons and the hidden serial number override.
#include "app/update_doc.h"
#include "platform/window/host.h"
#include "ui/main_form.h"
#include "update/dispatcher.h"
#include "update/update_messages.h"

// The flag marks the dispatcher's run for CurrentFormState. After RunUpdate returns, a worker it
// started is still seen through the document's m_pWorker.
void COVUpdateView::RunDeviceMode(int mode) {
  if (m_pDoc == nullptr) m_pDoc = &m_document;
  m_bDeviceOperation = true;
  RunUpdate(*m_pDoc, mode);
  m_bDeviceOperation = false;
}

void COVUpdateView::OnCheckDevice() { RunDeviceMode(kModeDeviceInformation); }
void COVUpdateView::OnUpdateConsole() { RunDeviceMode(kModeConsole); }
void COVUpdateView::OnSendUnformatted() { RunDeviceMode(kModeUnformatted); }
void COVUpdateView::OnUpdateDevice() { RunDeviceMode(kModeDevice); }
void COVUpdateView::OnUpdateMatrix() { RunDeviceMode(kModeMatrix); }

void COVUpdateView::OnOverride01() {
  // Override 01 is a toggle: when it is on, one OK box turns it off; when it is off, only Yes
  // turns it on.
  if (m_document.m_bSerialOptional != 0) {
    platform::MessageBox(kMsgOverride01Cancelled, platform::Buttons::Ok);
    m_document.m_bSerialOptional = 0;
    return;
  }
  if (platform::MessageBox(kMsgOverride01Question, platform::Buttons::YesNo, platform::Icon::Stop) ==
      platform::Answer::Yes)
    m_document.m_bSerialOptional = 1;
}

void COVUpdateView::EnableCheckDevice(bool enable) {
  // The lambda captures enable by reference, which relies on OnUiThread finishing the call before
  // it returns, as the header states for these calls.
  platform::OnUiThread([&] {
    if (m_btnCheckDevice != nullptr) m_btnCheckDevice->SetEnabled(enable);
  });
}
