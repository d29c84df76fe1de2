#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Debian package with Debian's own tools:
#   1. builds it (scripts/package.sh: source package, lumora and lumora-dbgsym);
#   2. lintian --pedantic on all of them: any tag that is neither fixed nor overridden
#      with a reason (debian/source/lintian-overrides, debian/lumora.lintian-overrides)
#      fails the check;
#   3. autopkgtest with the null runner: apt-get installs the package and what its test
#      needs on this machine, and debian/tests starts the installed clock on a private
#      Xvfb (xvfb-run);
#   4. purges the package and everything installed for it or for the check (lintian and
#      autopkgtest included), so the machine's packages are as they were before.
# With --piuparts it also runs piuparts, which installs and purges the package in a fresh
# Debian 12 chroot (made with debootstrap from the archive, which takes some minutes) and
# reports files left behind.
#
# It installs and removes system packages, so it is not part of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive

piuparts=
case "${1:-}" in
  --piuparts) piuparts=1 ;;
  "") ;;
  *)
    echo "usage: $0 [--piuparts]" >&2
    exit 2
    ;;
esac

step() { echo "== $*"; }
fail() {
  echo "check-package: FAIL: $*" >&2
  exit 1
}
installed_packages() {
  dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 ~ /^[ih]i/ { print $2 }' | sort
}
known_to_dpkg() { dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null | grep -qv '^un'; }

known_to_dpkg lumora && fail "lumora is installed already; remove it first (this check purges it at the end)"
# What is installed before anything else: the check's own tools (lintian, autopkgtest,
# piuparts), the build's needs and the package's are purged at the end.
tmp=$(mktemp -d /tmp/lumora-check-package.XXXXXX)
installed_packages >"$tmp/before"
purge_new() {
  local new
  new=$(comm -13 "$tmp/before" <(installed_packages))
  if known_to_dpkg lumora; then new=$(printf '%s\nlumora\n' "$new" | sort -u); fi
  if [ -n "$new" ]; then
    echo "purging what was installed for the check: ${new//$'\n'/ }"
    # shellcheck disable=SC2086
    $SUDO apt-get purge -y -qq $new >/dev/null
  fi
}
cleanup() {
  local status=$?
  purge_new || status=1
  rm -rf "$tmp"
  exit "$status"
}
trap cleanup EXIT

bash scripts/install-deps.sh lintian autopkgtest
if [ -n "$piuparts" ]; then bash scripts/install-deps.sh piuparts debootstrap; fi

step "scripts/package.sh"
deb=$(bash scripts/package.sh | tail -n 1)
changes=${deb%.deb}.changes
if [ ! -f "$deb" ] || [ ! -f "$changes" ]; then fail "scripts/package.sh made no package"; fi
dpkg-deb --info "$deb"

step "lintian --pedantic $(basename "$changes")"
# Overridden tags are shown too (O:), each with the reason above it in its overrides file;
# any other tag fails the check. (lintian's own --fail-on counts shown overrides as well.)
status=0
report=$(lintian --pedantic --display-experimental --show-overrides \
  --tag-display-limit 0 "$changes" 2>&1) || status=$?
echo "$report"
[ "$status" -eq 0 ] || [ "$status" -eq 2 ] || fail "lintian ended with status $status"
if grep -qE '^[EWIPX]: ' <<<"$report"; then
  fail "lintian: fix the tags above or override them with a reason"
fi

step "autopkgtest $(basename "$changes") -- null"
$SUDO autopkgtest --output-dir "$tmp/autopkgtest" "$changes" -- null ||
  fail "autopkgtest (its log: above)"

if [ -n "$piuparts" ]; then
  step "piuparts $(basename "$deb")"
  mirror=http://deb.debian.org/debian
  # systemd comes with the dependencies (the session bus dbus-user-session needs it), and
  # its tmpfiles make these folders, which its purge leaves: nothing of lumora's.
  left_by_systemd=(/root/.ssh/ /var/cache/private/ /var/lib/private/ /var/log/private/
    /var/lib/systemd/coredump/ /var/lib/systemd/pstore/)
  $SUDO piuparts --distribution=bookworm --mirror="$mirror main" --no-upgrade-test \
    --tmpdir="$tmp" --warn-on-debsums-errors "${left_by_systemd[@]/#/--ignore=}" "$deb" ||
    fail "piuparts"
fi

step "apt-get purge"
purge_new
known_to_dpkg lumora && fail "lumora is still known to dpkg after the purge"
for f in /usr/bin/lumora /usr/share/man/man1/lumora.1.gz /usr/share/doc/lumora; do
  [ ! -e "$f" ] || fail "$f is left after the purge"
done
changed=$(diff "$tmp/before" <(installed_packages)) || true
[ -z "$changed" ] || fail "the installed packages differ from before: $changed"
echo "the machine's packages are as before"

echo "check-package: OK ($deb)"
