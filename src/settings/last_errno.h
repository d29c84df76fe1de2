// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cerrno>
#include <system_error>

// The error of the C library's call that has just failed.
inline std::error_code LastErrno() {
  return {errno, std::generic_category()};
}
