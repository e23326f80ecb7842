#pragma once
// The two-phase workers' common course: phase 1 on the first image, a restart
// and five reads while the device restarts, then the device pass on the second image.

namespace upload {

class UploadSession;
struct PassPlan;

// True when both phases completed and the second restart frame went out.
bool RunTwoPhases(UploadSession& session, const PassPlan& phaseOne);

}  // namespace upload
