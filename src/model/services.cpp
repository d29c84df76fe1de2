// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/services.h"

// Turns a filter into its caption with the patterns in brackets; text without a bar comes back
// unchanged.
std::string DialogNameFilter(std::string_view filter) {
  const std::size_t bar = filter.find('|');
  if (bar == std::string_view::npos) return std::string(filter);
  std::string patterns;
  std::string_view rest = filter.substr(bar + 1);
  while (!rest.empty()) {
    const std::size_t semicolon = rest.find(';');
    const std::string_view pattern = rest.substr(0, semicolon);
    if (!pattern.empty()) {
      if (!patterns.empty()) patterns += ' ';
      patterns += pattern;
    }
    // After the last pattern, npos + 1 would wrap to 0, remove nothing and keep the loop running
    // forever.
    if (semicolon == std::string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
  return std::string(filter.substr(0, bar)) + " (" + patterns + ")";
}
