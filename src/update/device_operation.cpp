// The document's state around one device operation: what is forgotten at its
// start, and the form's controls taken and given back.
#include <cstring>

#include "app/update_doc.h"

void COVUpdateDoc::ClearDeviceState() {
  m_b64kSystem = 0;
  m_bDeviceVOV = 0;
  m_bDeviceVJV = 0;
  m_bDeviceZZZ = 0;
  m_bDeviceAccepted = 0;
  m_bFileRefused = 0;
  m_nDeviceLead = 0;
  std::memset(m_DeviceInfo, 0, sizeof m_DeviceInfo);
  m_DeviceInfo[0] = 0xFF;
  std::memcpy(m_szDevType, "?\0\0", sizeof m_szDevType);
  std::memcpy(m_szDevHardware, "?\0", sizeof m_szDevHardware);
  std::memcpy(m_szDevFirmware, "?\0\0", sizeof m_szDevFirmware);
  m_nDevAuxCount = 0;
  for (auto& aux : m_szDevAux) std::memcpy(aux, "?\0\0", sizeof aux);
}

void COVUpdateDoc::HoldControls() {
  if (m_pView == nullptr) return;
  m_pView->EnableUpdateButtons(false);
  m_pView->EnableFileButtons(false);
  m_pView->EnableActivatePort(false);
  m_pView->EnableLoadHex(false);
  m_pView->Refresh();
}

void COVUpdateDoc::GiveControlsBack() {
  if (m_pView == nullptr) return;
  // The update buttons also switch Check Device Information; it follows the port.
  m_pView->EnableUpdateButtons(HasHexFile());
  m_pView->EnableCheckDevice(m_pView->m_bPortActive);
  m_pView->EnableFileButtons(HasHexFile());
  m_pView->EnableActivatePort(true);
  m_pView->EnableLoadHex(true);
  m_pView->Refresh();
}
