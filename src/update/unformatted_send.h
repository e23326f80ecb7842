#pragma once
// The unformatted send: every record of the loaded file written to the device
// as its text line, on the UI thread, each line answered by the device.

class COVUpdateDoc;

struct UnformattedSendResult {
  int linesWritten = 0;      // every write, resends included
  int recordsDelivered = 0;  // lines the device acknowledged
  bool completed = false;    // every record acknowledged, the last one included
};

// Shows the completion or failure box; the caller gives the controls back.
UnformattedSendResult SendUnformattedFile(COVUpdateDoc& doc);
