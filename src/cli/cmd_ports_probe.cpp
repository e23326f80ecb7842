#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "cli/command.h"
#include "cli/device_process.h"
#include "cli/exit_status.h"
#include "cli/ports_probe.h"
#include "platform/serial/port_names.h"

namespace {

using nlohmann::json;

// One port probed by `device --yes`: the document's own handshake at both
// rates, the dialog accepted, and for a device with a serial number (or one
// that could only be given one) the decision 0xFC. It writes nothing else.
constexpr int kPumpMilliseconds = 100;

std::vector<std::string> ProbeArgs(const std::string& port) { return {"device", "--port", port, "--yes", "--json"}; }

// What the probe of port found, from the child's report.
json ProbeResult(const std::string& port, int status, const std::string& output) {
  json result = {{"port", port}, {"answered", false}, {"outcome", "no device"}, {"reason", nullptr},
                 {"baud", nullptr}, {"device", nullptr}};
  const json report = json::parse(output, nullptr, false);
  if (report.is_discarded() || !report.is_object()) {
    result["outcome"] = "failed";
    result["reason"] = "the probe ended without a report (exit status " + std::to_string(status) + ")";
    return result;
  }
  if (!report.value("device", json()).is_null()) {
    result["answered"] = true;
    result["outcome"] = "device";
    result["baud"] = report["baud"];
    result["device"] = report["device"];
  } else if (report.value("outcome", "") == "no port") {
    result["outcome"] = "no port";
    result["reason"] = report["reason"];
  }
  return result;
}

std::string Text(const json& value) { return value.is_string() ? value.get<std::string>() : "?"; }

std::string DeviceLine(const json& result) {
  const std::string& outcome = result["outcome"].get_ref<const std::string&>();
  if (outcome == "no port") return "cannot open: " + Text(result["reason"]);
  if (outcome == "failed") return Text(result["reason"]);
  if (outcome != "device") return "no device";
  const json& device = result["device"];
  const std::string serial = device["serial_number"].is_null() ? "none" : Text(device["serial_number"]);
  std::string what;
  if (device["kind"] == "64k")
    what = "64k system (no information packet)";
  else if (device["kind"] == "short")
    what = "type, hardware and firmware not told (short packet), serial number " + serial;
  else
    what = Text(device["device_type_name"]) + " (" + Text(device["device_type"]) + "), hardware " +
           Text(device["hardware_version"]) + ", firmware " + Text(device["firmware_version"]) + ", serial number " +
           serial;
  const std::string baud = result["baud"].is_number() ? std::to_string(result["baud"].get<uint32_t>()) : "?";
  return what + ", " + baud + " baud";
}

}  // namespace

int ProbePorts(CliContext& ctx, std::vector<std::string> ports, bool asJson) {
  if (ports.empty()) {
    // The system lists a device under its by-id link and under its own name:
    // probed twice at once, one probe would find the port held by the other.
    std::set<std::filesystem::path> seen;
    for (const platform::SerialDevice& device : platform::FindSerialDevices()) {
      std::error_code ec;
      const std::filesystem::path target = std::filesystem::weakly_canonical(device.path, ec);
      if (seen.insert(ec ? std::filesystem::path(device.path) : target).second) ports.push_back(device.path);
    }
  }

  // One child process a port, all started before any is waited for: the
  // document, its dialog and the message boxes are one per process, and a
  // device that hangs or a probe that crashes touches no other port. A silent
  // port takes the product's full time-outs, so side by side a bench of eight
  // takes about as long as one port.
  std::vector<std::unique_ptr<DeviceProcess>> children;
  std::vector<DeviceProcess*> running;
  for (const std::string& port : ports) {
    children.push_back(std::make_unique<DeviceProcess>(CliProgramPath(), ProbeArgs(port), std::vector<std::string>{}));
    if (children.back()->StartError().empty()) running.push_back(children.back().get());
  }
  while (!running.empty()) {
    DeviceProcess::Pump(running, kPumpMilliseconds);
    for (DeviceProcess* child : running) child->TakeErrorLines();  // the probe reports what the report says
    running.erase(std::remove_if(running.begin(), running.end(), [](DeviceProcess* p) { return p->Ended(); }),
                  running.end());
  }
  json results = json::array();
  bool answered = false;
  for (size_t i = 0; i < ports.size(); ++i) {
    const DeviceProcess& child = *children[i];
    const int status = child.StartError().empty() && child.AbnormalEnd().empty() ? child.ExitStatus() : -1;
    results.push_back(ProbeResult(ports[i], status, child.Out()));
    answered = answered || results.back()["answered"].get<bool>();
  }

  if (asJson) {
    ctx.out << results.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
  } else if (results.empty()) {
    ctx.out << "No serial ports found.\n";
  } else {
    for (const json& result : results) ctx.out << Text(result["port"]) << ": " << DeviceLine(result) << "\n";
  }
  return answered ? kExitOk : kExitNoDevice;
}
