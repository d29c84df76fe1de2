# SPDX-License-Identifier: GPL-3.0-or-later
"""Waiting for a state: polled with a generous deadline, never a fixed sleep alone."""

from __future__ import annotations

import time
from typing import Callable, Optional, TypeVar

T = TypeVar("T")

DEFAULT_TIMEOUT = 20.0


def wait_until(
    predicate: Callable[[], T],
    timeout: Optional[float] = None,
    what: str = "condition",
    interval: float = 0.1,
) -> T:
    """Poll `predicate` until it returns something truthy and return that;
    `timeout` is DEFAULT_TIMEOUT unless given.

    Exceptions raised by the predicate count as "not yet", except an
    AssertionError, which ends the wait at once (a predicate raises one when
    waiting longer is pointless, e.g. the program has exited). On timeout an
    AssertionError names `what` and the last value or error seen.
    """
    timeout = DEFAULT_TIMEOUT if timeout is None else timeout
    deadline = time.monotonic() + timeout
    last: object = None
    while True:
        try:
            value = predicate()
        except AssertionError:
            raise
        except Exception as exc:  # noqa: BLE001 - reported on timeout
            value = None
            last = exc
        else:
            if value:
                return value
            last = value
        if time.monotonic() >= deadline:
            raise AssertionError(
                f"timed out after {timeout:.0f} s waiting for {what} (last: {last!r})"
            )
        time.sleep(interval)


def holds_for(predicate: Callable[[], bool], duration: float, interval: float = 0.1) -> bool:
    """True when `predicate` stays truthy for `duration` seconds."""
    deadline = time.monotonic() + duration
    while True:
        if not predicate():
            return False
        if time.monotonic() >= deadline:
            return True
        time.sleep(interval)
