#!/usr/bin/env bash
# The build installed into a throw-away root (DESTDIR) and run from there, as a user of the
# installation runs it: every file in its place, the launcher entry and metainfo valid, the
# service's unit confined, the programs answering --help, the service serving the installed version file, and the app
# started offscreen on it finding its resources, then ended by SIGTERM in order.
# Usage: run-installed.sh BUILD_DIR INSTALL_PREFIX
set -euo pipefail
build=$1
root=$(mktemp -d)
service_pid=
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "run-installed: $*" >&2; exit 1; }

DESTDIR=$root cmake --install "$build" >/dev/null
prefix=$root$2
export HOME=$root/home XDG_DATA_HOME= XDG_CACHE_HOME= XDG_CONFIG_HOME= XDG_RUNTIME_DIR=$root/run
export QT_QPA_PLATFORM=offscreen LANGUAGE=en LC_ALL=C.UTF-8
mkdir -m 0700 "$root/run"

for file in bin/zelvan-fitness bin/zelvan bin/zelvan-service \
    share/man/man1/zelvan-fitness.1.gz share/man/man1/zelvan.1.gz share/man/man1/zelvan-service.1.gz \
    share/applications/zelvan-fitness.desktop share/metainfo/example.zelvan.fitness.metainfo.xml \
    share/icons/hicolor/scalable/apps/zelvan-fitness.svg \
    share/zelvan-fitness/Me.plist share/zelvan-fitness/strings/en.strings share/zelvan-fitness/strings/zh.strings \
    share/zelvan-fitness/icons/workouts_icon.svg share/zelvan-fitness/traces/walk-hand.csv \
    share/zelvan-fitness/service/version.xml share/zelvan-fitness/service/about.html \
    lib/systemd/system/zelvan-service.service lib/sysusers.d/zelvan-service.conf; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done
desktop-file-validate "$prefix/share/applications/zelvan-fitness.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/example.zelvan.fitness.metainfo.xml"
# The unit's confinement: systemd's own exposure score, 0 (none) to 10, at most 2.0.
systemd-analyze security --offline=yes --threshold=20 "$prefix/lib/systemd/system/zelvan-service.service" >/dev/null ||
  fail "zelvan-service.service is exposed: $(systemd-analyze security --offline=yes "$prefix/lib/systemd/system/zelvan-service.service" | tail -1)"
[[ $(zcat "$prefix/share/man/man1/zelvan-service.1.gz") == *HOST:PORT* ]] || fail "the man page lacks the options"

[[ $("$prefix/bin/zelvan" --help) == *replay* ]] || fail "zelvan --help"
[[ $("$prefix/bin/zelvan-service" --help) == *--listen* ]] || fail "zelvan-service --help"
"$prefix/bin/zelvan" replay "$prefix/share/zelvan-fitness/traces/walk-hand.csv" >/dev/null

log=$root/service.log
"$prefix/bin/zelvan-service" --listen 127.0.0.1:0 --data "$root/service" >"$log" 2>&1 &
service_pid=$!
for _ in $(seq 100); do
  grep -q 'listening on' "$log" && break
  kill -0 "$service_pid" 2>/dev/null || { cat "$log" >&2; fail "zelvan-service did not start"; }
  sleep 0.1
done
port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\),.*|\1|p' "$log")
[ -n "$port" ] || fail "zelvan-service did not say where it listens"
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /media/app/iphone/version.xml HTTP/1.0\r\n\r\n' >&3
version=$(sed '1,/^\r$/d' <&3)
exec 3<&-
[ "$version" = "$(cat "$prefix/share/zelvan-fitness/service/version.xml")" ] || fail "the version file is not the installed one"

data=$root/app
"$prefix/bin/zelvan-fitness" --data "$data" --service "http://127.0.0.1:$port" --simulate-walk 2>"$root/app.log" &
app=$!
for _ in $(seq 100); do
  [ -e "$data/zelvan-fitness.lock" ] && break
  sleep 0.1
done
sleep 3
kill -0 "$app" 2>/dev/null || { cat "$root/app.log" >&2; fail "zelvan-fitness ended by itself"; }
second=$("$prefix/bin/zelvan-fitness" --data "$data" 2>&1 || true)
[[ $second == *"zelvan-fitness: Zelvan Fitness is already running with this data directory."* ]] ||
  fail "the second instance said \"$second\", not the installed string table's wording"
kill -TERM "$app"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || { cat "$root/app.log" >&2; fail "SIGTERM ended zelvan-fitness with $status"; }
[ -s "$data/Me.plist" ] || fail "the settings file was not seeded from the installation"
[ -s "$data/Zelvan_Fitness.sqlite" ] || fail "no store saved"
