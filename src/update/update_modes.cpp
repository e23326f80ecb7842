// The dispatcher's transfers: the unformatted send (mode 0), the console update
// (mode 2) and the device update (mode 3) with its decision table. Every path
// that starts no worker gives the controls back.
#include <cstring>

#include "app/update_doc.h"
#include "firmware/hex_file.h"
#include "firmware/mem_map.h"
#include "platform/serial/serial_port.h"
#include "update/block_pass.h"
#include "update/device_names.h"
#include "update/device_operation.h"
#include "update/dispatcher.h"
#include "update/handshake.h"
#include "update/info_packet.h"
#include "update/operation_end.h"
#include "update/unformatted_send.h"
#include "update/update_messages.h"
#include "update/upload_workers.h"

namespace {

using platform::ThreadPriority;

constexpr int kConsoleRange = 4096;
constexpr int kDeviceRange = 8192;
constexpr int kConsoleAndDeviceRange = 12288;
constexpr int kLowSegmentsAndDeviceRange = 24576;

// A failed handshake is a connection error; a declined one the operator's
// answer. Either ends the operation with the controls given back.
bool ContinuesAfterHandshake(COVUpdateDoc& doc, HandshakeOutcome outcome) {
  if (outcome == HandshakeOutcome::Disconnected) {
    // The handshake has said so; "reset power" would send the operator the wrong way.
    doc.m_nLastResult = UpdateResult::ConnectionError;
    GiveControlsBack(doc);
    return false;
  }
  if (outcome == HandshakeOutcome::Failed) {
    TellOperationEnd(doc, kMsgConnectionError);
    doc.m_nLastResult = UpdateResult::ConnectionError;
    GiveControlsBack(doc);
    return false;
  }
  if (outcome == HandshakeOutcome::Declined || !doc.m_bDeviceAccepted) {
    TellOperationEnd(doc, kMsgUpdateCancelled, platform::Icon::Information);
    doc.m_nLastResult = UpdateResult::Cancelled;
    GiveControlsBack(doc);
    return false;
  }
  return true;
}

// The map of the first or the second image, built on first need under the form's
// progress run; a map that could not be built ends the operation as refused.
bool BuildMap(COVUpdateDoc& doc, bool second) {
  if (doc.CreateMemMapUnderProgress(doc.m_pView, second)) return true;
  doc.m_nLastResult = UpdateResult::Refused;
  GiveControlsBack(doc);
  return false;
}

bool BuildFirstMap(COVUpdateDoc& doc) { return BuildMap(doc, false); }
bool BuildSecondMap(COVUpdateDoc& doc) { return BuildMap(doc, true); }

void StartWorker(COVUpdateDoc& doc, UploadWorker worker, const char* name, ThreadPriority priority, int range) {
  doc.m_strWorkerName = name;
  doc.m_nWorkerRange = range;
  if (doc.m_pView != nullptr) doc.m_pView->BeginProgress(1, range, kCaptionSending, 1);
  if (!StartUploadWorker(&doc, worker, priority)) {
    if (doc.m_pView != nullptr) doc.m_pView->EndProgress();
    Refuse(doc, kMsgWorkerNotStarted);
    return;
  }
  doc.m_nLastResult = UpdateResult::WorkerStarted;
}

}  // namespace

void RunUnformattedSend(COVUpdateDoc& doc) {
  if (!doc.HasHexFile() || !doc.m_hPort) {
    Refuse(doc, kMsgNoFileToSend);
    return;
  }
  const UnformattedSendResult sent = SendUnformattedFile(doc);
  doc.m_nLastResult = sent.completed ? UpdateResult::Completed : UpdateResult::Terminated;
  GiveControlsBack(doc);
}

void RunConsoleUpdate(COVUpdateDoc& doc) {
  // One attempt at the rate the line has: the last device mode left it there.
  if (!ContinuesAfterHandshake(doc, RunHandshake(doc))) return;
  if (!BuildFirstMap(doc)) return;
  StartWorker(doc, SendConsoleFirmware, "SendConsoleFirmware", ThreadPriority::Normal, kConsoleRange);
}

void RunDeviceUpdate(COVUpdateDoc& doc) {
  if (doc.m_hPort) doc.m_hPort->Purge();
  if (!ContinuesAfterHandshake(doc, EstablishAtEitherRate(doc))) return;
  // The path follows the file that is loaded now, not one loaded before it.
  doc.m_bAltUpload = 0;
  DeviceDisplayName(doc, doc.m_szFileDeviceType);
  if (!BuildFirstMap(doc)) return;
  OVMemMap& map = *doc.m_pMemMap;

  if (doc.m_bAltUpload) {
    const int lastSegment = doc.m_bDeviceZZZ ? upload::kLowSegmentsBeforeDeviceLast : upload::kLowSegmentsLast;
    // A ZZZ device takes a first image without segment 00: its pass tells each
    // missing segment and goes on to the next.
    if (!doc.m_bDeviceZZZ && !map.HasSegment(0)) return Refuse(doc, kMsgNoDataForDevice);
    if (map.m_nTopSeg > lastSegment || !map.HasSegment(map.m_nTopSeg)) return Refuse(doc, kMsgTopSegmentOutOfReach);
    if (!doc.m_bDeviceZZZ) {
      const int range = map.m_nTopSeg * 4096 + map.m_wTopOffset / 16 + 1;
      StartWorker(doc, SendLowSegmentsFirmware, "SendLowSegmentsFirmware", ThreadPriority::Highest, range);
      return;
    }
    if (!doc.HasHexFile2()) return Refuse(doc, kMsgNoSecondImage);
    if (!BuildSecondMap(doc)) return;
    StartWorker(doc, SendLowSegmentsAndDeviceFirmware, "SendLowSegmentsAndDeviceFirmware", ThreadPriority::Normal,
                kLowSegmentsAndDeviceRange);
    return;
  }

  if (map.HasSegment(0xFE)) {
    if (!map.HasSegment(0xFF)) return Refuse(doc, kMsgNoSegmentFF);
    uint8_t* block = map.GetPagePtr(0xFE, 0);
    if (doc.m_DeviceInfo[0] == 0xFF)
      std::memset(block, 0xFF, kInfoBlockSize);
    else
      std::memcpy(block, doc.m_DeviceInfo, kInfoBlockSize);
    if (doc.m_b64kSystem) return Refuse(doc, kMsg128kTo64k);
    StartWorker(doc, SendDeviceFirmware, "SendDeviceFirmware", ThreadPriority::Highest, kDeviceRange);
    return;
  }
  if (doc.m_bDeviceVOV) return Refuse(doc, kMsg64kTo128k);
  if (doc.m_bDeviceVJV) {
    if (!doc.HasHexFile2()) return Refuse(doc, kMsgNoSecondImage);
    if (!BuildSecondMap(doc)) return;
    StartWorker(doc, SendConsoleAndDeviceFirmware, "SendConsoleAndDeviceFirmware", ThreadPriority::Normal,
                kConsoleAndDeviceRange);
    return;
  }
  StartWorker(doc, SendConsoleFirmware, "SendConsoleFirmware", ThreadPriority::Normal, kConsoleRange);
}
