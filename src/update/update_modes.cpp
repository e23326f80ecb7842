// The dispatcher's transfers: the unformatted send (mode 0), the console update
// (mode 2) and the device update (mode 3) with its decision table. Every path
// that starts no worker gives the controls back.
#include <cstring>

#include "app/doc_messages.h"
#include "app/update_doc.h"
#include "firmware/hex_file.h"
#include "firmware/mem_map.h"
#include "platform/serial/serial_port.h"
#include "platform/window/host.h"
#include "update/dispatcher.h"
#include "update/handshake.h"
#include "update/operation_end.h"
#include "update/unformatted_send.h"
#include "update/update_messages.h"
#include "update/upload_workers.h"

namespace {

using platform::ThreadPriority;

// The last segment each low-segment pass reaches.
constexpr int kLowSegmentsLast = 7;
constexpr int kLowSegmentsBeforeDeviceLast = 3;

constexpr int kConsoleRange = 4096;
constexpr int kDeviceRange = 8192;
constexpr int kConsoleAndDeviceRange = 12288;
constexpr int kLowSegmentsAndDeviceRange = 24576;

}  // namespace

void COVUpdateDoc::RunUnformattedSend() {
  if (!HasHexFile() || !m_hPort) {
    Refuse(kMsgNoFileToSend);
    return;
  }
  const UnformattedSendResult sent = SendUnformattedFile(*this);
  m_nLastResult = sent.completed ? UpdateResult::Completed : UpdateResult::Terminated;
  GiveControlsBack();
}

void COVUpdateDoc::RunConsoleUpdate() {
  // One attempt at the rate the line has: the last device mode left it there.
  if (!ContinuesAfterHandshake(RunHandshake())) return;
  if (!BuildFirstMap()) return;
  StartWorker(SendConsoleFirmware, "SendConsoleFirmware", ThreadPriority::Normal, kConsoleRange);
}

void COVUpdateDoc::RunDeviceUpdate() {
  if (m_hPort) m_hPort->Purge();
  if (!ContinuesAfterHandshake(EstablishAtEitherRate())) return;
  // The path follows the file that is loaded now, not one loaded before it.
  m_bAltUpload = 0;
  DeviceDisplayName(m_szFileDeviceType);
  if (!BuildFirstMap()) return;
  OVMemMap& map = *m_pMemMap;

  if (m_bAltUpload) {
    const int lastSegment = m_bDeviceZZZ ? kLowSegmentsBeforeDeviceLast : kLowSegmentsLast;
    // A ZZZ device takes a first image without segment 00: its pass tells each
    // missing segment and goes on to the next.
    if (!m_bDeviceZZZ && !map.HasSegment(0)) return Refuse(kMsgNoDataForDevice);
    if (map.m_nTopSeg > lastSegment || !map.HasSegment(map.m_nTopSeg)) return Refuse(kMsgTopSegmentOutOfReach);
    if (!m_bDeviceZZZ) {
      const int range = map.m_nTopSeg * 4096 + map.m_wTopOffset / 16 + 1;
      StartWorker(SendLowSegmentsFirmware, "SendLowSegmentsFirmware", ThreadPriority::Highest, range);
      return;
    }
    if (!HasHexFile2()) return Refuse(kMsgNoSecondImage);
    if (!BuildSecondMap()) return;
    StartWorker(SendLowSegmentsAndDeviceFirmware, "SendLowSegmentsAndDeviceFirmware", ThreadPriority::Normal, kLowSegmentsAndDeviceRange);
    return;
  }

  if (map.HasSegment(0xFE)) {
    if (!map.HasSegment(0xFF)) return Refuse(kMsgNoSegmentFF);
    uint8_t* block = map.GetPagePtr(0xFE, 0);
    if (m_DeviceInfo[0] == 0xFF)
      std::memset(block, 0xFF, 16);
    else
      std::memcpy(block, m_DeviceInfo, 16);
    if (m_b64kSystem) return Refuse(kMsg128kTo64k);
    StartWorker(SendDeviceFirmware, "SendDeviceFirmware", ThreadPriority::Highest, kDeviceRange);
    return;
  }
  if (m_bDeviceVOV) return Refuse(kMsg64kTo128k);
  if (m_bDeviceVJV) {
    if (!HasHexFile2()) return Refuse(kMsgNoSecondImage);
    if (!BuildSecondMap()) return;
    StartWorker(SendConsoleAndDeviceFirmware, "SendConsoleAndDeviceFirmware", ThreadPriority::Normal, kConsoleAndDeviceRange);
    return;
  }
  StartWorker(SendConsoleFirmware, "SendConsoleFirmware", ThreadPriority::Normal, kConsoleRange);
}

// A failed handshake is a connection error; a declined one the operator's
// answer. Either ends the operation with the controls given back.
bool COVUpdateDoc::ContinuesAfterHandshake(HandshakeOutcome outcome) {
  if (outcome == HandshakeOutcome::Disconnected) {
    // The handshake has said so; "reset power" would send the operator the wrong way.
    m_nLastResult = UpdateResult::ConnectionError;
    GiveControlsBack();
    return false;
  }
  if (outcome == HandshakeOutcome::Failed) {
    TellOperationEnd(*this, kMsgConnectionError);
    m_nLastResult = UpdateResult::ConnectionError;
    GiveControlsBack();
    return false;
  }
  if (outcome == HandshakeOutcome::Declined || !m_bDeviceAccepted) {
    TellOperationEnd(*this, kMsgUpdateCancelled, platform::Icon::Information);
    m_nLastResult = UpdateResult::Cancelled;
    GiveControlsBack();
    return false;
  }
  return true;
}

void COVUpdateDoc::Refuse(const char* message) {
  TellOperationEnd(*this, message);
  m_nLastResult = UpdateResult::Refused;
  GiveControlsBack();
}

bool COVUpdateDoc::BuildFirstMap() { return BuildMapUnderProgress(false); }
bool COVUpdateDoc::BuildSecondMap() { return BuildMapUnderProgress(true); }

bool COVUpdateDoc::BuildMapUnderProgress(bool second) {
  if ((second ? m_pMemMap2 : m_pMemMap) != nullptr) return true;
  if (m_pView != nullptr) m_pView->BeginProgress(1, m_nRecords, kCaptionCreatingMap, 1);
  const bool built = second ? CreateMemMap2(m_pView) : CreateMemMap(m_pView);
  if (m_pView != nullptr) m_pView->EndProgress();
  if (!built) {
    m_nLastResult = UpdateResult::Refused;
    GiveControlsBack();
  }
  return built;
}

void COVUpdateDoc::StartWorker(UploadWorker worker, const char* name, ThreadPriority priority, int range) {
  m_strWorkerName = name;
  m_nWorkerRange = range;
  if (m_pView != nullptr) m_pView->BeginProgress(1, range, kCaptionSending, 1);
  if (!StartUploadWorker(this, worker, priority)) {
    if (m_pView != nullptr) m_pView->EndProgress();
    Refuse(kMsgWorkerNotStarted);
    return;
  }
  m_nLastResult = UpdateResult::WorkerStarted;
}
