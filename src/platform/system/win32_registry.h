#pragma once
// The registry reads that the Windows platform files share.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace platform {

// The string values of a key, name and data, in the registry's order; empty
// when the key cannot be opened. Values of other types are left out.
std::vector<std::pair<std::string, std::string>> RegistryStrings(HKEY root, const std::string& key);

}  // namespace platform
