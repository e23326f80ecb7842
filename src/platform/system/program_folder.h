#pragma once

#include <filesystem>

namespace platform {

// The folder of the running program; empty when the system does not say.
std::filesystem::path ProgramFolder();

}  // namespace platform
