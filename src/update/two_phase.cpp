#include "update/two_phase.h"

#include "app/update_doc.h"
#include "update/block_pass.h"
#include "update/upload_session.h"

namespace upload {

namespace {
constexpr int kReadsWhileRestarting = 5;
}

Ending RunTwoPhases(UploadSession& session, const PassPlan& phaseOne) {
  if (!RunPass(session, phaseOne) || !session.WriteRestart()) return Ending::Terminated;
  for (int i = 0; i < kReadsWhileRestarting; ++i) {
    if (!session.DiscardRead()) return Ending::Terminated;
  }
  if (!RunPass(session, SecondImagePassPlan(session.Document().m_pMemMap2.get()))) return Ending::Terminated;
  return session.RestartAfterLastPass();
}

}  // namespace upload
