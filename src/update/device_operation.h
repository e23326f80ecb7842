#pragma once
// The document's state around one device operation: what is forgotten at its
// start, and the form's controls taken and given back.

class COVUpdateDoc;

// Forgets what the last device reported, so that nothing of it decides for the next one.
void ClearDeviceState(COVUpdateDoc& doc);
// Disables every control that could start another exchange, replace the port
// or load a file, for the device operation that follows.
void HoldControls(COVUpdateDoc& doc);
// Ends a device operation that started no worker: the file's buttons and the
// update buttons only with a file loaded, Check Device Information while the
// port is active, Activate Port and Load Hex File always.
void GiveControlsBack(COVUpdateDoc& doc);
