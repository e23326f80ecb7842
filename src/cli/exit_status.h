#pragma once
// The exit status of every talvexupdate-cli command, one table for all.

#include "app/transfer_counters.h"
#include "update/dispatcher.h"

enum CliExit {
  kExitOk = 0,             // success: test passed, device read, serial number programmed, transfer completed
  kExitFailed = 1,         // the test failed; a transfer was terminated; the segment or second image is not in the file
  kExitNoFile = 2,         // the file cannot be opened or loaded
  kExitNoDevice = 3,       // the port cannot be opened, or no device answered ("Connection error!")
  kExitDeclined = 4,       // the operator (or a non-interactive run's default answer) declined or cancelled
  kExitRefused = 5,        // the tool refused: file and device do not match, not for this product or hardware,
                           // a file that fails its checksum test, mode not supported
  kExitSerialFailed = 6,   // programming the serial number failed
  kExitNotAllCompleted = 7,  // several ports: not every device completed (each device's status is in its line)
  kExitUsage = 64,         // usage error
};

// The exit status of a device operation that ended as result; fileRefused:
// the device information dialog refused the file (COVUpdateDoc::m_bFileRefused).
constexpr int ExitStatusFor(UpdateResult result, bool fileRefused) {
  switch (result) {
    case UpdateResult::DeviceChecked:
    case UpdateResult::SerialProgrammed:
    case UpdateResult::WorkerStarted:
    case UpdateResult::Completed: return kExitOk;
    case UpdateResult::Terminated: return kExitFailed;
    case UpdateResult::ConnectionError: return kExitNoDevice;
    case UpdateResult::Refused:
    case UpdateResult::NotSupported: return kExitRefused;
    case UpdateResult::SerialFailed: return kExitSerialFailed;
    case UpdateResult::Cancelled: return fileRefused ? kExitRefused : kExitDeclined;
    case UpdateResult::None: break;
  }
  return kExitDeclined;
}

// The exit status of `update`: a transfer that was started answers for itself
// (completed or not), any other operation as above.
constexpr int UpdateExitStatus(UpdateResult result, bool fileRefused, OVTransferCounters::Outcome transfer) {
  if (result == UpdateResult::WorkerStarted)
    return transfer == OVTransferCounters::Outcome::Completed ? kExitOk : kExitFailed;
  return ExitStatusFor(result, fileRefused);
}

// The help text's summary of the table.
inline constexpr const char* kExitStatusHelp =
    "Exit status: 0 success; 1 the test failed, a transfer was terminated, or the segment\n"
    "or second image is not in the file; 2 the file cannot be opened or loaded; 3 the\n"
    "port cannot be opened or no device answered; 4 declined or cancelled (also by\n"
    "Ctrl+C, SIGTERM or SIGHUP before any frame); 5 refused (file and device do not\n"
    "match, a file that fails its checksum test, mode not supported); 6 programming the\n"
    "serial number failed; 7 several ports: not every device completed (each device's\n"
    "own status is in its line); 64 usage error.\n";
