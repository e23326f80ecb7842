/*
 * Sends phase one, then a restart frame. It discards reads while the device restarts, then sends
 * the second image's pass and restarts after it.
 */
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

Ending RunTwoPhases(UploadSession& session, const PassPlan& phaseOne, int phaseOneBlocks) {
  // The bar is planned for phase one's total, which already counts both phases.
  session.PlanBlocks(phaseOne.total);
  // A failed pass skips the restart frame, and either failure ends as Terminated before phase two.
  if (!RunPass(session, phaseOne) || !session.WriteRestart()) return Ending::Terminated;
  for (int i = 0; i < kReadsWhileRestarting; ++i) {
    if (!session.DiscardRead()) return Ending::Terminated;
  }
  const PassPlan phaseTwo = SecondImagePassPlan(session.Document().m_pMemMap2.get(), phaseOneBlocks, phaseOne.total);
  if (!RunPass(session, phaseTwo)) return Ending::Terminated;
  return session.RestartAfterLastPass();
}

}  // namespace upload
