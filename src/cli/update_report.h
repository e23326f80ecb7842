#pragma once
// What `update` reports, as text or as one JSON object.

#include <nlohmann/json.hpp>
#include <string>

#include "app/transfer_counters.h"
#include "cli/command.h"

// What the operation did not reach stays null.
struct UpdateReport {
  std::string port;
  std::string file;
  std::string mode;
  std::string outcome;
  std::string reason;
  int status = kExitOk;
  nlohmann::json worker = nullptr;
  nlohmann::json baud = nullptr;
  nlohmann::json device = nullptr;
  nlohmann::json transfer = nullptr;
  nlohmann::json seconds = nullptr;
  // The number given to a device that had none (--serial, --serial-from, typed),
  // once the transfer that carries it in the image completed.
  nlohmann::json programmedSerialNumber = nullptr;
};

// How a started transfer ended, in words for the report.
const char* TransferOutcomeText(OVTransferCounters::Outcome outcome);
nlohmann::json TransferJson(const OVTransferCounters& counters);
// The report as the one JSON object `update --json` prints.
nlohmann::json UpdateReportJson(const UpdateReport& report);
// Prints report on ctx.out; returns its exit status.
int ReportUpdate(CliContext& ctx, bool asJson, const UpdateReport& report);
