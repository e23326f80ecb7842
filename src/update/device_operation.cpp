/*
 * Resets what the document knows of the last device, and takes away or gives back the form's
 * controls around an operation; neither control helper acts without a view.
 */
#include "update/device_operation.h"

#include <cstring>

#include "app/update_doc.h"

void ClearDeviceState(COVUpdateDoc& doc) {
  doc.m_b64kSystem = 0;
  doc.m_bDeviceVOV = 0;
  doc.m_bDeviceVJV = 0;
  doc.m_bDeviceZZZ = 0;
  doc.m_bDeviceAccepted = 0;
  doc.m_bFileRefused = 0;
  doc.m_nDeviceLead = 0;
  std::memset(doc.m_DeviceInfo, 0, sizeof doc.m_DeviceInfo);
  // The handshake leaves the same 0xFF after a failure or a bad read.
  doc.m_DeviceInfo[0] = 0xFF;
  // Copies the field's size from the literal, so a field may be at most four bytes, the hardware
  // one three.
  std::memcpy(doc.m_szDevType, "?\0\0", sizeof doc.m_szDevType);
  std::memcpy(doc.m_szDevHardware, "?\0", sizeof doc.m_szDevHardware);
  std::memcpy(doc.m_szDevFirmware, "?\0\0", sizeof doc.m_szDevFirmware);
  doc.m_nDevAuxCount = 0;
  for (auto& aux : doc.m_szDevAux) std::memcpy(aux, "?\0\0", sizeof aux);
}

void HoldControls(COVUpdateDoc& doc) {
  if (doc.m_pView == nullptr) return;
  doc.m_pView->EnableUpdateButtons(false);
  doc.m_pView->EnableFileButtons(false);
  doc.m_pView->EnableActivatePort(false);
  doc.m_pView->EnableLoadHex(false);
  doc.m_pView->Refresh();
}

void GiveControlsBack(COVUpdateDoc& doc) {
  if (doc.m_pView == nullptr) return;
  // The update buttons also switch Check Device Information; it follows the port.
  doc.m_pView->EnableUpdateButtons(doc.HasHexFile());
  doc.m_pView->EnableCheckDevice(doc.m_pView->m_bPortActive);
  doc.m_pView->EnableFileButtons(doc.HasHexFile());
  doc.m_pView->EnableActivatePort(true);
  doc.m_pView->EnableLoadHex(true);
  doc.m_pView->Refresh();
}
