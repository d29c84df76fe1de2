// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A number of the settings file, or nothing when the text is no number. A number is: any
// leading blanks (spaces, tabs), an optional "+" or "-", then either decimal digits or a
// hexadecimal prefix ("$", "x", "X", "0x", "0X") with at least one hexadecimal digit, and
// nothing after it. Its value, sign included, must lie in the signed 32-bit range:
// "-2147483648" and "-0x80000000" are numbers, "2147483648" and "0xFFFFFFFF" are not (hex
// is no bit pattern). Leading zeros are allowed and are not octal ("010" is 10). Not
// numbers: "", "-", "0x", "$", "12abc", "12 " (trailing blanks too), "- 5", "1e3", "0x-5".
std::optional<std::int32_t> ParseIniInteger(std::string_view text);
