#pragma once
// The bundled sample firmware files (samples/), by name.

#include <string>

namespace testsupport {

inline std::string Sample(const std::string& name) { return std::string(TALVEX_SOURCE_DIR) + "/samples/" + name; }

}  // namespace testsupport
