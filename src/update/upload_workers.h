#pragma once
// The five upload workers: each carries the document's memory map to the device
// on the worker thread, reports through the main form's progress channel, shows
// its final box, gives the form its controls back and clears m_pWorker as its
// very last step. The outcome and counts are left in the document's m_transfer.

#include "platform/app/worker_thread.h"

class COVUpdateDoc;

using UploadWorker = void (*)(COVUpdateDoc* doc);

// Segments 0xFE (when present) and 0xFF of the first image, then, for firmware
// 4L1 and later on both sides, the verification pass.
void SendDeviceFirmware(COVUpdateDoc* doc);
// Segment 0xFF of the first image, range-form block IDs and relative records.
void SendConsoleFirmware(COVUpdateDoc* doc);
// Segments 0 to 7 of the first image up to the block that ends its top segment.
void SendLowSegmentsFirmware(COVUpdateDoc* doc);
// The console pass on the first image, a restart, then the device pass on the second.
void SendConsoleAndDeviceFirmware(COVUpdateDoc* doc);
// The low-segment pass over segments 0 to 3, a restart, then the device pass on the second image.
void SendLowSegmentsAndDeviceFirmware(COVUpdateDoc* doc);

// Runs worker(doc) on the platform's worker thread at priority, naming the
// thread in doc->m_pWorker before the worker runs. False (m_pWorker untouched)
// when no thread could be started.
bool StartUploadWorker(COVUpdateDoc* doc, UploadWorker worker, platform::ThreadPriority priority);
