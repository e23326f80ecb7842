#pragma once

#include <nlohmann/json.hpp>

#include "device.h"

namespace devsim {

// What the device saw and did, for tests to read after the run.
nlohmann::json buildReport(const Device& device);

// The report as the file holds it. Bytes the device received that are no UTF-8
// (a text line may carry any) are replaced, never a reason to lose the report.
std::string reportText(const nlohmann::json& report);

}  // namespace devsim
