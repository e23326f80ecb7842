#pragma once
// One pass of blocks over a memory map: per block the block ID frame, 1024
// record frames, the end-of-block frame and the programming wait, every
// frame until it is acknowledged and every block until it is programmed.
// The five workers differ only in the plan they give it.

#include <cstdint>

#include "update/upload_frames.h"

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
  // Block b of segment S is shown as block (S − firstSegment) × 4 + b + 1 + numberOffset
  // of `total`, and counts on the bar as block (S − firstSegment) × 4 + b + blocksBefore
  // of the run: the blocks are numbered as they go out, and the total is what the
  // transfer sends, so that no block shows a number above its total.
  int numberOffset = 0;
  int blocksBefore = 0;
  int total = 4;                     // the "Block n/total" of the record texts
  const char* verb = "Sending";      // "Verifying" in the verification pass
  const char* unit = "Talvex Unit";  // who programs the block, in the wait text
  // Low-segment passes: a missing segment is skipped, F7 sends the whole segment
  // again, and the pass is complete once the top block is programmed.
  bool lowSegments = false;
  int topSegment = 0;
  int topBlock = 0;
};

// The last segment each low-segment pass reaches: alone, and before the device
// pass on the second image. The dispatcher refuses a file whose top segment lies beyond.
inline constexpr int kLowSegmentsLast = 7;
inline constexpr int kLowSegmentsBeforeDeviceLast = 3;
// The console pass sends the blocks of segment 0xFF.
inline constexpr int kConsolePassBlocks = kBlocksPerSegment;

// True when the pass is complete; false when it failed (its boxes are shown).
bool RunPass(UploadSession& session, const PassPlan& plan);

// The plans of the five workers. `total` is the number of blocks of the whole
// transfer; the passes after the first are told how many blocks came before.
PassPlan DevicePassPlan(const OVMemMap* map);  // 0xFE (when present) and 0xFF, blocks n/8
// The device pass on the second image after phase 1's blocksBefore blocks.
PassPlan SecondImagePassPlan(const OVMemMap* map, int blocksBefore, int total);
PassPlan ConsolePassPlan(const OVMemMap* map, int total);  // 0xFF in range form, "OV 2"
PassPlan LowSegmentsPassPlan(const OVMemMap* map, int lastSegment, int total);

// The blocks a device pass over this map sends: 4 for 0xFF alone, 8 with 0xFE.
int DevicePassBlocks(const OVMemMap* map);
// The blocks a low-segment pass sends, from segment 0 up to the block that ends its top segment.
int LowSegmentsPassBlocks(const OVMemMap* map);

}  // namespace upload
