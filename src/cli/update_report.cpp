/*
 * Builds the report of `update`. The transfer counters and the whole report become JSON objects.
 * ReportUpdate prints either that JSON or a few text lines, and returns the report's exit status
 * either way.
 */
#include "cli/update_report.h"

#include <cstdio>

#include "cli/device_session.h"

using nlohmann::json;

const char* TransferOutcomeText(OVTransferCounters::Outcome outcome) {
  switch (outcome) {
    case OVTransferCounters::Outcome::Completed: return "completed";
    case OVTransferCounters::Outcome::Terminated: return "terminated";
    case OVTransferCounters::Outcome::Running:
    case OVTransferCounters::Outcome::None: break;
  }
  // Running, None and any other value are reported as terminated, so a started transfer always
  // reads as completed or terminated.
  return "terminated";
}

json TransferJson(const OVTransferCounters& counters) {
  json errors = json::object();
  for (const auto& [code, count] : counters.errors) {
    char name[3];
    // Each error code becomes a two-digit hex key, code 11 as "0B"; nlohmann objects keep their
    // keys sorted.
    std::snprintf(name, sizeof name, "%02X", code);
    errors[name] = count;
  }
  return {{"blocks_programmed", counters.blocksProgrammed},
          {"blocks_repeated", counters.blocksRepeated},
          {"frames_sent", counters.framesSent},
          {"frames_resent", counters.framesResent},
          {"errors", errors},
          {"verification_run", counters.verificationRun},
          {"verification_completed", counters.verificationCompleted},
          {"disconnected", counters.disconnected}};
}

json UpdateReportJson(const UpdateReport& r) {
  return {{"port", r.port},
          {"file", r.file},
          {"mode", r.mode},
          {"outcome", r.outcome},
          {"reason", ReasonJson(r.status, r.reason)},
          {"exit_status", r.status},
          {"worker", r.worker},
          {"baud", r.baud},
          {"device", r.device},
          {"transfer", r.transfer},
          {"seconds", r.seconds},
          {"programmed_serial_number", r.programmedSerialNumber}};
}

int ReportUpdate(CliContext& ctx, bool asJson, const UpdateReport& r) {
  if (asJson) {
    const json report = UpdateReportJson(r);
    // Pretty-printed with two-space indents; invalid UTF-8 is replaced instead of throwing.
    ctx.out << report.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    return r.status;
  }
  // A file or port that could not be opened has said so on the error stream.
  if (r.outcome == kOutcomeNoFile || r.outcome == kOutcomeNoPort) return r.status;
  // Baud and worker are printed only when the run reached them; the outcome is always printed.
  if (!r.baud.is_null()) ctx.out << "Baud rate:        " << r.baud.get<uint32_t>() << "\n";
  if (!r.worker.is_null()) ctx.out << "Worker:           " << r.worker.get<std::string>() << "\n";
  ctx.out << "Outcome:          " << r.outcome << "\n";
  return r.status;
}
