/*
 * Lists the standard port names COM1 to COM4 with the device path each resolves to, where that
 * mapping came from and whether the path exists. It then lists every serial device found on the
 * machine. With --probe the work is handed to ProbePorts, which asks each port for a device.
 */
#include "cli/command.h"
#include "cli/ports_probe.h"
#include "platform/serial/port_names.h"

namespace {
int RunPorts(CliContext& ctx, const std::vector<std::string>& args);

struct PortsArgs {
  bool probe = false;
  std::vector<std::string> ports;
  bool json = false;
  void Declare(CommandOptions& o) {
    o.Flag("--probe", probe,
           "send the handshake request on each port the system lists (or each PORT named) and say which answered, "
           "with the device's kind, type, hardware, firmware and serial number");
    o.Arguments("PORT", ports, "a port to probe (with --probe): COM1 to COM4 or a device path");
    o.Flag("--json", json, "with --probe: a JSON array with one object per port");
  }
};
}  // namespace

extern const CliCommand kPortsCommand;
const CliCommand kPortsCommand = {"ports",
                                  "COM1 to COM4 with the device each maps to, then the serial devices of this machine",
                                  &DeclareArgs<PortsArgs>, &RunPorts};

namespace {

int RunPorts(CliContext& ctx, const std::vector<std::string>& args) {
  CommandOptions options(kPortsCommand.name);
  const PortsArgs& a = options.Bind<PortsArgs>();
  if (const int status = ParseArgs(ctx, kPortsCommand, options, args); status != kExitOk) return status;
  // Port names and --json only apply with --probe, so either one without it is a usage error.
  if (!a.probe && !a.ports.empty()) return UsageError(ctx, kPortsCommand, "no arguments expected without --probe");
  if (!a.probe && a.json) return UsageError(ctx, kPortsCommand, "--json goes with --probe");
  // Built on another line of work; connected when it is merged.
  if (a.probe) return ProbePorts(ctx, a.ports, a.json);

  // Every standard name is shown, whether or not its device exists.
  for (const std::string& name : platform::StandardPortNames()) {
    const platform::PortMapping mapping = platform::ResolvePortName(name);
    const bool exists = platform::DeviceExists(mapping.path);
    ctx.out << name << " -> " << mapping.path << " (" << mapping.source << "): " << (exists ? "exists" : "missing")
            << "\n";
  }
  ctx.out << "\nSerial devices found:\n";
  const std::vector<platform::SerialDevice> devices = platform::FindSerialDevices();
  // An empty list still prints a line, so the section is never blank.
  if (devices.empty()) ctx.out << "  none\n";
  for (const platform::SerialDevice& device : devices) {
    ctx.out << "  " << device.path;
    // The note is shown only when the platform gave one.
    if (!device.note.empty()) ctx.out << " (" << device.note << ")";
    ctx.out << "\n";
  }
  return kExitOk;
}

}  // namespace
