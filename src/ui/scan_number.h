#pragma once
// Reading a number at the start of a text the way the C library's "%d" and
// "%x" conversions do: leading blanks skipped, an optional sign, then digits
// up to the first character that is none ("12ab" reads 12 in decimal). No
// value when no digit can be read. Values beyond 32 bits saturate instead of
// being undefined, so "99999999999" still counts as a very large number.

#include <cstdint>
#include <optional>
#include <string_view>

namespace scan {

std::optional<int64_t> Decimal(std::string_view text);
// An optional "0x" prefix is taken, as "%x" takes it.
std::optional<int64_t> Hexadecimal(std::string_view text);

}  // namespace scan
