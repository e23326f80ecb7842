/*
 * Builds the document with every auxiliary slot of the device and of the file read as "?", and
 * tears it down viewers first, then the records, then the port (closed before it is released),
 * then the maps. The three checks pass the device's and the file's fields to the free checks.
 */
#include "app/update_doc.h"

#include "firmware/hex_file.h"
#include "firmware/info_block.h"
#include "firmware/mem_map.h"
#include "firmware/version_checks.h"
#include "platform/serial/serial_port.h"

COVUpdateDoc::COVUpdateDoc() {
  // The arrays start zeroed, so setting the first character makes each of the 20 slots the text
  // "?".
  for (auto& aux : m_szDevAux) aux[0] = '?';
  for (auto& aux : m_szFileAux) aux[0] = '?';
}

COVUpdateDoc::~COVUpdateDoc() {
  // Viewers read the records and the map freed below.
  if (m_pViewers != nullptr) {
    m_pViewers->DestroyWindow();
    m_pViewers = nullptr;
  }
  m_pHexFile.reset();
  m_pHexFile2.reset();
  if (m_hPort) m_hPort->Close();
  m_hPort.reset();
  m_pMemMap.reset();
  m_pMemMap2.reset();
}

int COVUpdateDoc::CheckDeviceType() const { return ::CheckDeviceType(m_szDevType, m_szFileDeviceType); }

int COVUpdateDoc::CheckHardwareVersion() const { return ::CheckHardwareVersion(m_szDevHardware, m_hwVersions); }

int COVUpdateDoc::CheckFirmwareVersion() const { return ::CheckFirmwareVersion(m_szDevFirmware, m_szFileFirmware); }
