// The console workers: segment 0xFF of the first image in range form, alone or
// followed by the device pass on the second image.
#include "app/update_doc.h"
#include "update/block_pass.h"
#include "update/two_phase.h"
#include "update/upload_session.h"
#include "update/upload_workers.h"

void SendConsoleFirmware(COVUpdateDoc* doc) {
  upload::UploadSession session(*doc);
  session.PlanBlocks(upload::kConsolePassBlocks);
  const bool passed =
      session.HasPort() &&
      upload::RunPass(session, upload::ConsolePassPlan(doc->m_pMemMap.get(), upload::kConsolePassBlocks));
  session.Finish(passed ? session.RestartAfterLastPass() : upload::Ending::Terminated, upload::kConsoleTexts);
}

void SendConsoleAndDeviceFirmware(COVUpdateDoc* doc) {
  upload::UploadSession session(*doc);
  const int total = upload::TwoPhaseBlocks(session, upload::kConsolePassBlocks);
  const upload::Ending ending =
      session.HasPort() ? upload::RunTwoPhases(session, upload::ConsolePassPlan(doc->m_pMemMap.get(), total),
                                               upload::kConsolePassBlocks)
                        : upload::Ending::Terminated;
  session.Finish(ending, upload::kTalvexUnitTexts);
}
