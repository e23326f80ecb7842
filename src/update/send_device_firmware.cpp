// The device worker: the send pass, then for firmware 4L1 and later on both
// sides a restart, the device's information packet once more and the whole
// image again as a verification pass, whose answers the device gives.
#include <cstring>
#include <string_view>

#include "app/update_doc.h"
#include "serial/device_codes.h"
#include "update/block_pass.h"
#include "update/info_packet.h"
#include "update/upload_session.h"
#include "update/upload_workers.h"
#include "update/verification_prelude.h"

namespace upload {

// The device restarts and asks to be handshaken again: its information packet is
// read (only the 16-byte block is kept, and only when it arrived whole), anything
// left of it dropped, and 0xFA tells it that the image follows again.
bool VerificationPrelude(UploadSession& session) {
  COVUpdateDoc& doc = session.Document();
  if (!session.WriteByte(devcode::kRequestInfo)) return false;
  uint8_t lead = 0;
  size_t received = 0;
  if (!session.ReadBytes(&lead, 1, received)) return false;
  if (received == 0) lead = 0;
  uint8_t block[kInfoBlockSize] = {};
  if (!session.ReadBytes(block, sizeof block, received)) return false;
  if (received == sizeof block) std::memcpy(doc.m_DeviceInfo, block, sizeof block);
  if (lead != devcode::kShortPacket) {
    uint8_t header[kInfoHeaderSize] = {};
    if (!session.ReadBytes(header, sizeof header, received)) return false;
    // A negative count announces no parameters.
    if (const int count = InfoParameterCount(header); received > 0 && count >= 0) {
      uint8_t parameters[kMaxParameterBytes];
      if (!session.ReadBytes(parameters, size_t{kParameterSize} * static_cast<size_t>(count), received)) return false;
    }
  }
  uint8_t sum = 0;
  if (!session.ReadBytes(&sum, 1, received)) return false;
  session.PurgePort();
  return session.WriteByte(devcode::kGoOn);
}

}  // namespace upload

namespace {
constexpr int kRestartWaitReads = 10;

std::string_view VersionText(const char (&field)[4]) { return {field, strnlen(field, sizeof field)}; }

// "4L1" compared byte by byte: a version that sorts before it (a device or file of
// an older generation) means no verification; "?" (unknown) sorts after it.
bool WantsVerification(const COVUpdateDoc& doc) {
  constexpr std::string_view kFirstVerifying = "4L1";
  return !(kFirstVerifying > VersionText(doc.m_szFileFirmware)) && !(kFirstVerifying > VersionText(doc.m_szDevFirmware));
}

// The verification pass counts on the bar after the send pass's blocks.
upload::Ending RunVerification(upload::UploadSession& session, upload::PassPlan plan) {
  OVTransferCounters& counters = session.Document().m_transfer;
  counters.verificationRun = true;
  plan.blocksBefore = plan.total;
  const int restartPos = session.BlockPosition(plan.blocksBefore, 0);
  for (int i = 0; i < kRestartWaitReads; ++i) {
    session.Progress(restartPos, "Need to verify, please wait for a moment");
    if (!session.DiscardRead()) return upload::Ending::Terminated;
  }
  if (!upload::VerificationPrelude(session)) return upload::Ending::Terminated;
  plan.verb = "Verifying";
  counters.verificationCompleted = upload::RunPass(session, plan);
  return counters.verificationCompleted ? session.RestartAfterLastPass() : upload::Ending::Terminated;
}
}  // namespace

void SendDeviceFirmware(COVUpdateDoc* doc) {
  upload::UploadSession session(*doc);
  upload::Ending ending = upload::Ending::Terminated;
  if (session.HasPort()) {
    const upload::PassPlan plan = upload::DevicePassPlan(doc->m_pMemMap.get());
    const bool verifies = WantsVerification(*doc);
    session.PlanBlocks(verifies ? 2 * plan.total : plan.total);
    if (upload::RunPass(session, plan)) ending = session.RestartAfterLastPass();
    // Without its restart the device never asks to be verified. A verification
    // that does not complete leaves the device unverified: not a completed transmission.
    if (ending == upload::Ending::Completed && verifies) ending = RunVerification(session, plan);
  }
  session.Finish(ending, upload::kTalvexUnitTexts);
}
