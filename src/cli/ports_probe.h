#pragma once
// `ports --probe`: which ports have a device that answers the handshake, and
// what each device says it is.

#include <string>
#include <vector>

struct CliContext;

// Probes every port (the system's serial ports when none is named) side by
// side and reports each; kExitOk when a device answered on some port,
// kExitNoDevice when none did.
int ProbePorts(CliContext& ctx, std::vector<std::string> ports, bool asJson);
