#pragma once
// The update of one device: load, open, the operation and its worker, then
// what it came to, ready to be reported (update_report.h).

#include "cli/command.h"
#include "cli/update_report.h"
#include "cli/update_request.h"

UpdateReport RunOneUpdate(CliContext& ctx, const UpdateRequest& request);
