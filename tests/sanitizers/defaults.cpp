// SPDX-License-Identifier: GPL-3.0-or-later
// What the sanitizers do in the sanitizer build (LUMORA_SANITIZE), compiled into each of
// its programs, so a program run by hand or started by a test behaves as in the test
// command. ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS still add to it.

extern "C" {

// Every report ends the program (AddressSanitizer does so anyway; UndefinedBehaviorSanitizer
// is built not to recover), with the stack that led there; leaks are looked for at exit.
// A library preloaded before the sanitizer's runtime is let be: the tests preload
// libfaketime, which only takes the clock's functions, to move the program's wall clock.
const char* __asan_default_options() {
  return "detect_leaks=1:check_initialization_order=1:strict_init_order=1:"
         "verify_asan_link_order=0";
}

const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}

// A run whose only leaks are suppressed below leaves no report behind.
const char* __lsan_default_options() {
  return "print_suppressions=0";
}

// Leaks that are not the program's: memory that a library keeps to the end of the process
// and that LeakSanitizer finds unfreed at exit. LeakSanitizer sees only the first frames of
// such a stack (the libraries keep no frame pointers), so each is named by the library or
// function that allocated it, never by anything of the program's; none of these libraries
// calls back into the program's code.
const char* __lsan_default_suppressions() {
  return
      // The session bus connection's buffers, which Qt's D-Bus thread keeps open to the end,
      // and the meta objects Qt D-Bus makes from introspection and caches for good (the tray
      // icon's StatusNotifierItem).
      "leak:libdbus-1.so\n"
      "leak:libQt6DBus.so\n"
      // The sound server's client library: the contexts and streams that Qt Multimedia's
      // device list and GStreamer's PulseAudio elements keep while the process lives.
      "leak:libpulse.so\n"
      "leak:libpulsecommon-\n"
      // GLib's type system and GStreamer's registry, made once when the libraries load.
      "leak:g_malloc\n"
      // The error text GStreamer's Vulkan device provider makes when it finds no Vulkan
      // (Qt Multimedia starts every device provider), with GLib's g_vasprintf.
      "leak:__vasprintf_internal\n"
      // The Wayland client's proxies of the compositor's globals (the clock as a native
      // Wayland window), freed with the display connection, which Qt leaves open at exit.
      "leak:libwayland-client.so\n"
      // A buffer that Mesa's software driver keeps from EGL's start, which Qt Wayland's EGL
      // client buffer integration makes at the first window of a native Wayland run. Mesa
      // unloads the driver before the check at exit, so its own frames have no name left;
      // the whole stack, which the tests take for native Wayland runs
      // (fast_unwind_on_malloc=0), passes through libEGL_mesa.
      "leak:libEGL_mesa.so\n";
}
}
