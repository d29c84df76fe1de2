// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ini_integer.h"

namespace {

// Reads a settings text as a signed 32-bit number in one pass: blanks, sign and prefix are stepped
// over, then the digits are added up in 64 bits. The helper gives -1 for a character that is no
// digit of the base, and this makes the whole text no number.
int DigitValue(char c, int base) {
  int v = base;
  if (c >= '0' && c <= '9') v = c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

}  // namespace

std::optional<std::int32_t> ParseIniInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  const std::string_view rest = text.substr(i);
  if (rest.starts_with("0x") || rest.starts_with("0X")) {
    base = 16;
    i += 2;
  } else if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X")) {
    base = 16;
    i += 1;
  }
  if (i == text.size()) return std::nullopt;  // no digit
  // The magnitude, which may reach 2^31 for the most negative number; past that it stops
  // growing, so any number of digits is safe.
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t magnitude = 0;
  bool tooLarge = false;
  for (; i < text.size(); ++i) {
    const int d = DigitValue(text[i], base);
    if (d < 0) return std::nullopt;
    if (!tooLarge) magnitude = magnitude * base + d;
    // "2147483648" ends one above the positive limit and is refused; with a "-" the limit is one
    // higher and it passes.
    if (magnitude > limit) tooLarge = true;
  }
  if (tooLarge) return std::nullopt;
  // Negated while still 64 bits wide, as 2^31 itself does not fit the result.
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}
