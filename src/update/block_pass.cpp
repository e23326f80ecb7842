#include "update/block_pass.h"

#include <string>

#include "firmware/mem_map.h"
#include "serial/device_codes.h"
#include "update/upload_frames.h"
#include "update/upload_session.h"

namespace upload {

namespace {

std::string IdText(const PassPlan& plan, int number) {
  return std::string(plan.verb) + " OVHex File : Block " + std::to_string(number) + " ID,  Try:";
}

std::string RecordText(const PassPlan& plan, int number, int page, int record) {
  return std::string(plan.verb) + " OVHex File : Block " + std::to_string(number) + "/" + std::to_string(plan.total) +
         ",  Page " + std::to_string(page + 1) + "/64,  Record " + std::to_string(record + 1) + "/16,  Try:";
}

std::string EndText(const PassPlan& plan, int number) {
  return std::string(plan.verb) + " End of Block: Block " + std::to_string(number) + ", Try:";
}

bool HasSegment(const OVMemMap* map, int segment) {
  return map != nullptr && map->HasSegment(static_cast<uint8_t>(segment));
}

// The block that holds the top segment's last byte, which may lie after the
// block of the top record's offset.
int TopBlock(const OVMemMap& map) { return map.m_wTopLastByte / kBlockBytes; }

enum class Records { Sent, Failed, SegmentMissing };

Records SendRecords(UploadSession& session, const PassPlan& plan, int segment, int block, int number, int inRun) {
  const bool relative = plan.form == BlockIdForm::Range;
  uint8_t frame[kRecordFrameSize] = {};
  for (int page = 0; page < kPagesPerBlock; ++page) {
    for (int record = 0; record < kRecordsPerPage; ++record) {
      frame[3] = 0xFF;
      if (plan.map != nullptr) plan.map->BuildRecordFrame(static_cast<uint8_t>(segment), block, page, record, frame, relative);
      if (frame[3] == 0xFF) return Records::SegmentMissing;
      const int step = 1 + page * kRecordsPerPage + record;
      if (!session.Send(frame, kRecordFrameSize, RecordText(plan, number, page, record), session.BlockPosition(inRun, step),
                        true))
        return Records::Failed;
    }
  }
  return Records::Sent;
}
}  // namespace

bool RunPass(UploadSession& session, const PassPlan& plan) {
  int segment = plan.firstSegment;
  int block = 0;
  while (segment <= plan.lastSegment) {
    const int inPass = (segment - plan.firstSegment) * kBlocksPerSegment + block;
    const int number = inPass + 1 + plan.numberOffset;
    const int inRun = inPass + plan.blocksBefore;

    const BlockIdFrame id = plan.form == BlockIdForm::Range ? RangeBlockIdFrame(block)
                                                            : SegmentBlockIdFrame(static_cast<uint8_t>(segment));
    if (!session.Send(id.data(), static_cast<int>(id.size()), IdText(plan, number), session.BlockPosition(inRun, 0), true))
      return false;

    const Records records = SendRecords(session, plan, segment, block, number, inRun);
    if (records == Records::Failed) return false;
    if (records == Records::SegmentMissing) {
      session.Box(kMsgNonExistentSegment);
      if (!plan.lowSegments) return false;
      ++segment;
      block = 0;
      continue;
    }

    const int endPos = session.BlockPosition(inRun, UploadSession::kStepsPerBlock - 1);
    if (!session.Send(kEndOfBlockFrame.data(), static_cast<int>(kEndOfBlockFrame.size()), EndText(plan, number), endPos,
                      false))
      return false;

    // An end-of-block frame sent again after a time-out leaves the block's verdict
    // in doubt: the device may have had both copies and answer each, a verdict may
    // have been discarded before the resend, and the one read may be either's. The
    // wait still takes what comes, and the block goes again from its block ID
    // frame, as the device takes it after an error verdict: never counted as
    // programmed on a verdict that may not be its own.
    const bool verdictInDoubt = session.LastSendUnanswered();
    const WaitEnd wait = session.ProgrammingWait(plan.unit, endPos);
    if (wait.disconnected) return false;
    if (verdictInDoubt) {
      if (!session.RepeatAfterLateEndOfBlock() || session.Cancelled()) return false;
      continue;
    }
    if (plan.lowSegments && segment == plan.topSegment && block == plan.topBlock && wait.Programmed()) {
      session.CountProgrammed();
      return true;
    }
    const bool repeat = session.RepeatAfter(wait);
    if (session.Cancelled()) return false;
    if (!repeat) {
      if (++block == kBlocksPerSegment) {
        block = 0;
        ++segment;
      }
    } else if (plan.lowSegments && wait.lastByte == devcode::kProgrammingError) {
      block = 0;  // the device wants the whole segment again
    }
  }
  // A low-segment pass that ran out of segments never reached its top block.
  return !plan.lowSegments;
}

PassPlan DevicePassPlan(const OVMemMap* map) {
  PassPlan plan;
  plan.map = map;
  plan.firstSegment = HasSegment(map, 0xFE) ? 0xFE : 0xFF;
  plan.total = DevicePassBlocks(map);
  return plan;
}

PassPlan SecondImagePassPlan(const OVMemMap* map, int blocksBefore, int total) {
  PassPlan plan = DevicePassPlan(map);
  plan.numberOffset = blocksBefore;
  plan.blocksBefore = blocksBefore;
  plan.total = total;
  return plan;
}

PassPlan ConsolePassPlan(const OVMemMap* map, int total) {
  PassPlan plan;
  plan.map = map;
  plan.form = BlockIdForm::Range;
  plan.total = total;
  plan.unit = "OV 2";
  return plan;
}

int DevicePassBlocks(const OVMemMap* map) { return HasSegment(map, 0xFE) ? 2 * kBlocksPerSegment : kBlocksPerSegment; }


int LowSegmentsPassBlocks(const OVMemMap* map) {
  if (map == nullptr) return 1;
  return map->m_nTopSeg * kBlocksPerSegment + TopBlock(*map) + 1;
}

PassPlan LowSegmentsPassPlan(const OVMemMap* map, int lastSegment, int total) {
  PassPlan plan;
  plan.map = map;
  plan.firstSegment = 0;
  plan.lastSegment = lastSegment;
  plan.total = total;
  plan.lowSegments = true;
  if (map != nullptr) {
    plan.topSegment = map->m_nTopSeg;
    plan.topBlock = TopBlock(*map);
  }
  return plan;
}

}  // namespace upload
