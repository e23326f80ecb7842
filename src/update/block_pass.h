#pragma once
// One pass of blocks over a memory map: per block the block ID frame, 1024
// record frames, the end-of-block frame and the programming wait, every
// frame until it is acknowledged and every block until it is programmed.
// The five workers differ only in the plan they give it.

#include <cstdint>

class OVMemMap;

namespace upload {

class UploadSession;

enum class BlockIdForm {
  Segment,  // 02 00 00 04 00 S sum, records addressed within the segment
  Range,    // the block's first and last address, records addressed within the block
};

struct PassPlan {
  const OVMemMap* map = nullptr;
  BlockIdForm form = BlockIdForm::Segment;
  int firstSegment = 0xFF;
  int lastSegment = 0xFF;
  // Block b of segment S is shown as block (S − numberBase) × 4 + b + 1 + numberOffset,
  // its ID frame at position (S − numberBase) × 4096 + b × 1024 + positionOffset.
  int numberBase = 0xFF;
  int numberOffset = 0;
  int positionOffset = 0;
  int total = 4;                     // the "Block n/total" of the record texts
  const char* verb = "Sending";      // "Verifying" in the verification pass
  const char* unit = "Talvex Unit";  // who programs the block, in the wait text
  int waitStep = 136;                // progress position per second left in the wait
  // Low-segment passes: a missing segment is skipped, F7 sends the whole segment
  // again, and the pass is complete once the top block is programmed.
  bool lowSegments = false;
  int topSegment = 0;
  int topBlock = 0;
};

// True when the pass is complete; false when it failed (its boxes are shown).
bool RunPass(UploadSession& session, const PassPlan& plan);

// The plans of the five workers.
PassPlan DevicePassPlan(const OVMemMap* map);          // 0xFE (when present) and 0xFF, blocks n/8
PassPlan SecondImagePassPlan(const OVMemMap* map);     // the same on the second image, blocks 5 to 12
PassPlan ConsolePassPlan(const OVMemMap* map, int total);  // 0xFF in range form, "OV 2"
PassPlan LowSegmentsPassPlan(const OVMemMap* map, int lastSegment, int extraBlocks);

// The records from address 0 up to and including the top record's: the progress
// range of the low-segment workers.
int LowSegmentsRecordCount(const OVMemMap* map);

}  // namespace upload
