#pragma once
// Text with times or numbers in it, compared to what it must say: std::regex
// would do, but GCC 12 warns about its own code under the sanitizers' -O1.

#include <cctype>
#include <string_view>

namespace testsupport {

// pattern: the text as it must stand, each '~' standing for one decimal digit.
inline bool MatchesDigitPattern(std::string_view text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (pattern[i] == '~' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}

}  // namespace testsupport
