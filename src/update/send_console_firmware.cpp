// The console workers: segment 0xFF of the first image in range form, alone or
// followed by the device pass on the second image.
#include "app/update_doc.h"
#include "update/block_pass.h"
#include "update/two_phase.h"
#include "update/upload_session.h"
#include "update/upload_workers.h"

namespace {
constexpr int kConsoleBlocks = 4;
}

void SendConsoleFirmware(COVUpdateDoc* doc) {
  upload::UploadSession session(*doc);
  session.PlanBlocks(kConsoleBlocks);
  const bool passed =
      session.HasPort() && upload::RunPass(session, upload::ConsolePassPlan(doc->m_pMemMap.get(), kConsoleBlocks));
  session.Finish(passed ? session.RestartAfterLastPass() : upload::Ending::Terminated, upload::kConsoleTexts);
}

void SendConsoleAndDeviceFirmware(COVUpdateDoc* doc) {
  upload::UploadSession session(*doc);
  const int total = upload::TwoPhaseBlocks(session, kConsoleBlocks);
  const upload::Ending ending =
      session.HasPort()
          ? upload::RunTwoPhases(session, upload::ConsolePassPlan(doc->m_pMemMap.get(), total), kConsoleBlocks)
          : upload::Ending::Terminated;
  session.Finish(ending, upload::kTalvexUnitTexts);
}
