/*
 * Both readers share Scan and differ only in the base they pass to it.
 */
#include "ui/scan_number.h"

#include <cctype>

namespace scan {

namespace {

constexpr int64_t kSaturation = int64_t{1} << 40;

// 99 marks a non-digit; any value not below the base, such as 'a' in decimal, returns -1.
int DigitValue(char c, int base) {
  const int lower = std::tolower(static_cast<unsigned char>(c));
  int value = 99;
  if (lower >= '0' && lower <= '9') value = lower - '0';
  if (lower >= 'a' && lower <= 'f') value = lower - 'a' + 10;
  return value < base ? value : -1;
}

std::optional<int64_t> Scan(std::string_view text, int base) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The prefix is taken only when a hex digit follows it, so "0xg" reads as 0.
  if (base == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      DigitValue(text[i + 2], 16) >= 0)
    i += 2;
  int64_t value = 0;
  bool any = false;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) break;
    any = true;
    // Past 2^40 further digits are still consumed but ignored, so the value stays far below the
    // 64-bit limit.
    if (value < kSaturation) value = value * base + digit;
  }
  if (!any) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

std::optional<int64_t> Decimal(std::string_view text) { return Scan(text, 10); }

std::optional<int64_t> Hexadecimal(std::string_view text) { return Scan(text, 16); }

}  // namespace scan
