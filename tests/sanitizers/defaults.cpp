// SPDX-License-Identifier: GPL-3.0-or-later
// What the sanitizers do in the sanitizer build (LUMORA_SANITIZE), compiled into each of
// its programs, so a program run by hand or started by a test behaves as in the test
// command. ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS still add to it.

extern "C" {

// Every report ends the program (AddressSanitizer does so anyway; UndefinedBehaviorSanitizer
// is built not to recover), with the stack that led there; leaks are looked for at exit.
const char* __asan_default_options() {
  return "detect_leaks=1:check_initialization_order=1:strict_init_order=1";
}

const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}

// Leaks that are not the program's: each names the library that keeps the memory and why.
const char* __lsan_default_suppressions() {
  return "";
}
}
