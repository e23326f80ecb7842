#pragma once
// The update of one device: load, open, the operation and its worker, then
// what it came to, ready to be reported (update_report.h).

#include <memory>
#include <optional>

#include "cli/command.h"
#include "cli/device_log_file.h"
#include "cli/serial_list.h"
#include "cli/update_report.h"
#include "cli/update_request.h"

// What --serial-from and --log opened for the run, their checks passed.
struct UpdateSideFiles {
  std::optional<SerialList> serials;
  std::unique_ptr<DeviceLogFile> log;
};

UpdateReport RunOneUpdate(CliContext& ctx, const UpdateRequest& request, UpdateSideFiles& files);
