#include "update/two_phase.h"

#include "app/update_doc.h"
#include "update/block_pass.h"
#include "update/upload_session.h"

namespace upload {

namespace {
constexpr int kReadsWhileRestarting = 5;
}

int TwoPhaseBlocks(const UploadSession& session, int phaseOneBlocks) {
  return phaseOneBlocks + DevicePassBlocks(session.Document().m_pMemMap2.get());
}

bool RunTwoPhases(UploadSession& session, const PassPlan& phaseOne, int phaseOneBlocks) {
  session.PlanBlocks(phaseOne.total);
  if (!RunPass(session, phaseOne) || !session.WriteRestart()) return false;
  for (int i = 0; i < kReadsWhileRestarting; ++i) {
    if (!session.DiscardRead()) return false;
  }
  const PassPlan phaseTwo = SecondImagePassPlan(session.Document().m_pMemMap2.get(), phaseOneBlocks, phaseOne.total);
  return RunPass(session, phaseTwo) && session.WriteRestart();
}

}  // namespace upload
