#pragma once
// Text is UTF-8 everywhere in the program and UTF-16 at the system's calls.

#include <string>
#include <string_view>

namespace win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);

}  // namespace win32
