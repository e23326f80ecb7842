#include "cli/command.h"
#include "cli/ports_probe.h"
#include "platform/serial/port_names.h"

namespace {
int RunPorts(CliContext& ctx, const std::vector<std::string>& args);
}

extern const CliCommand kPortsCommand;
const CliCommand kPortsCommand = {
    "ports", "[--probe [PORT...] [--json]]",
    "COM1 to COM4 with the device each maps to, then the serial devices of this machine; "
    "--probe: which of them have a device that answers, and what it is",
    &RunPorts};

namespace {

int RunPorts(CliContext& ctx, const std::vector<std::string>& args) {
  CliArgs parsed;
  std::string error;
  if (!ParseCliArgs(args, {"--probe", "--json"}, {}, parsed, error)) return UsageError(ctx, kPortsCommand, error);
  if (parsed.flags.count("--probe") != 0) return ProbePorts(ctx, parsed.positional, parsed.flags.count("--json") != 0);
  if (parsed.flags.count("--json") != 0) return UsageError(ctx, kPortsCommand, "--json goes with --probe");
  if (!parsed.positional.empty()) return UsageError(ctx, kPortsCommand, "ports are named with --probe only");

  for (const std::string& name : platform::StandardPortNames()) {
    const platform::PortMapping mapping = platform::ResolvePortName(name);
    const bool exists = platform::DeviceExists(mapping.path);
    ctx.out << name << " -> " << mapping.path << " (" << mapping.source << "): " << (exists ? "exists" : "missing")
            << "\n";
  }
  ctx.out << "\nSerial devices found:\n";
  const std::vector<platform::SerialDevice> devices = platform::FindSerialDevices();
  if (devices.empty()) ctx.out << "  none\n";
  for (const platform::SerialDevice& device : devices) {
    ctx.out << "  " << device.path;
    if (!device.note.empty()) ctx.out << " (" << device.note << ")";
    ctx.out << "\n";
  }
  return kExitOk;
}

}  // namespace
