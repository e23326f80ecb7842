#pragma once
// The update dispatcher behind the device buttons: COVUpdateDoc::RunUpdate
// (app/update_doc.h) and how it ended.

// What the last RunUpdate came to (COVUpdateDoc::m_nLastResult).
enum class UpdateResult {
  None,              // nothing ran yet
  Cancelled,         // the operator answered No or Cancel, or declined the device information
  ConnectionError,   // no device answered at either rate
  Refused,           // the tool refused: file and device do not go together
  NotSupported,      // "This mode is not currently supported"
  DeviceChecked,     // the device information was read and confirmed
  SerialProgrammed,  // ... and the device took the serial number entered
  SerialFailed,      // ... and the device did not take it
  WorkerStarted,     // an upload worker runs and reports its own end (m_transfer)
  Completed,         // the unformatted send: every record acknowledged
  Terminated,        // the unformatted send ended before its last record was acknowledged
};

// The modes of the five device buttons.
inline constexpr int kModeUnformatted = 0;
inline constexpr int kModeMatrix = 1;
inline constexpr int kModeConsole = 2;
inline constexpr int kModeDevice = 3;
inline constexpr int kModeDeviceInformation = 4;
