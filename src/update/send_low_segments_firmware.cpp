// The low-segment workers: the first image from segment 0 up to the block that
// ends its top segment, alone (segments 0 to 7) or (segments 0 to 3) followed by
// the device pass on the second image.
#include "app/update_doc.h"
#include "update/block_pass.h"
#include "update/two_phase.h"
#include "update/upload_session.h"
#include "update/upload_workers.h"

void SendLowSegmentsFirmware(COVUpdateDoc* doc) {
  upload::UploadSession session(*doc);
  const int blocks = upload::LowSegmentsPassBlocks(doc->m_pMemMap.get());
  session.PlanBlocks(blocks);
  const bool passed =
      session.HasPort() &&
      upload::RunPass(session, upload::LowSegmentsPassPlan(doc->m_pMemMap.get(), upload::kLowSegmentsLast, blocks));
  session.Finish(passed ? session.RestartAfterLastPass() : upload::Ending::Terminated, upload::kTalvexUnitTexts);
}

void SendLowSegmentsAndDeviceFirmware(COVUpdateDoc* doc) {
  upload::UploadSession session(*doc);
  const int phaseOne = upload::LowSegmentsPassBlocks(doc->m_pMemMap.get());
  const int total = upload::TwoPhaseBlocks(session, phaseOne);
  const upload::Ending ending =
      session.HasPort()
          ? upload::RunTwoPhases(
                session, upload::LowSegmentsPassPlan(doc->m_pMemMap.get(), upload::kLowSegmentsBeforeDeviceLast, total),
                phaseOne)
          : upload::Ending::Terminated;
  session.Finish(ending, upload::kTalvexUnitTexts);
}
