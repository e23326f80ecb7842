#pragma once
// The two-phase workers' common course: phase 1 on the first image, a restart
// and five reads while the device restarts, then the device pass on the second image.

namespace upload {

class UploadSession;
struct PassPlan;

// The blocks both phases send: phaseOneBlocks and the second image's device pass.
int TwoPhaseBlocks(const UploadSession& session, int phaseOneBlocks);
// True when both phases completed and the second restart frame went out. The
// plan's total is the blocks of both phases (TwoPhaseBlocks).
bool RunTwoPhases(UploadSession& session, const PassPlan& phaseOne, int phaseOneBlocks);

}  // namespace upload
