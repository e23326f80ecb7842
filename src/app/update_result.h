#pragma once
// How the last device operation ended: the dispatcher (src/update) writes it
// into the document, the command line and the tests read it from there.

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
