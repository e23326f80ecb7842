#pragma once
// The two-phase workers' common course: phase 1 on the first image, a restart
// and five reads while the device restarts, then the device pass on the second image.

#include "update/upload_session.h"

namespace upload {

struct PassPlan;

// The blocks both phases send: phaseOneBlocks and the second image's device pass.
int TwoPhaseBlocks(const UploadSession& session, int phaseOneBlocks);
// Completed when both phases completed and the second restart frame went out;
// RestartNotSent when only that frame failed. A phase 1 restart that fails
// leaves phase 2 unsent: Terminated. The plan's total is the blocks of both
// phases (TwoPhaseBlocks).
Ending RunTwoPhases(UploadSession& session, const PassPlan& phaseOne, int phaseOneBlocks);

}  // namespace upload
