"""The machinery of the tests that run real processes, and of the benchmark.

- `desktop`: a private X desktop (Xvfb, openbox, optionally trayer), screenshots,
  xdotool input, and every process it starts stopped by its PID;
- `pulse`: a private PulseAudio server with a null sink, optionally recorded, and
  the reading of that recording (when sound starts and ends, bursts, pitch);
- `clock_app` and `clock_layout`: the program itself on such a desktop: starting
  it (afresh or with an earlier run's home), its windows, faces at any scale,
  control strip, popup menu, colour settings window, dialogs, message boxes and
  timing log;
- `processes`: how all of them start and stop their child processes.

Used by tests/e2e, tests/player and bench/clock_bench.py, with the folder holding
this package (tests/) on PYTHONPATH (CTest sets it). Standard library only.
"""
