#!/usr/bin/env bash
# The README's run command on a computer that never ran it: scripts/run under a virtual X
# display, with a home, settings and data folder of its own. It must bring up the logon window;
# logging on as the demonstration administrator must show the main window with the user in
# its title and status bar. The program is the one the build folder holds already: the run
# command is told to start it as it is (TAVN_PROGRAM), so it neither configures nor builds the
# folder the other tests run from. Screenshots of the splash and both windows, and everything
# the run command and the program printed (run.log, where a sanitizer's report of the program
# would be), go to the given folder; such a report fails the test.
# With "register" the run command makes a new installation without the demonstration school
# (TAVN_NO_DEMO=1): the administrator's first logon goes through the registration wizard with
# the mouse and keyboard, registering the city department of Kyiv, and the server must keep it.
#   run_logon.sh <source folder> <build folder> <output folder> [register]
set -euo pipefail
src=${1:?source folder}
build=${2:?build folder}
shots=${3:?output folder}
mode=${4:-demo}
mkdir -p "$shots"
rm -f "$shots"/*.png "$shots/run.log"

work=$(mktemp -d /tmp/tavn-run-XXXXXX)
chmod 755 "$work"
program_pid=""
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  source "$src/scripts/pgcluster"
  pg_stop_cluster "$work/data/server" immediate
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local"
export XDG_CONFIG_DIRS="$work/xdg" TAVN_DATA_HOME="$work/data" TAVN_PROGRAM="$build/bin/tavn"
export XDG_RUNTIME_DIR="$work/runtime"
if [ "$mode" = register ]; then export TAVN_NO_DEMO=1; else unset TAVN_NO_DEMO; fi
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# The virtual display. Xvfb picks a free display number itself and writes it only once it
# accepts connections, so two of these tests at once, or a number some other X server holds,
# cannot leave the program without a display. It never resets (a reset when the last client
# leaves reopens its sockets, and a second Xvfb starting at that moment may take the number);
# one that does not come up (two starting at once on a new machine race to make the socket
# folder) is started again.
xvfb_pid=""
trap 'cleanup; [ -z "$xvfb_pid" ] || kill $xvfb_pid 2>/dev/null || true' EXIT
start_display() {
  for _ in 1 2 3 4 5; do
    rm -f "$work/display"
    Xvfb -displayfd 3 -noreset -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" \
      >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 300); do
      [ -s "$work/display" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -s "$work/display" ]; then
      export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
      xdpyinfo >/dev/null 2>&1 && return 0
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    sleep 0.$((RANDOM % 9 + 1))
  done
  echo "FAIL: the virtual display did not start"; cat "$work/xvfb.log"; exit 1
}
start_display

# The build folder as the other tests see it: the run command must leave it so.
cache_before=$(stat -c '%Y %s' "$build/CMakeCache.txt" "$build/build.ninja" 2>/dev/null || true)

"$src/scripts/run" >"$shots/run.log" 2>&1 &
program_pid=$!

fail() {
  echo "FAIL: $*"
  echo "---- scripts/run output ($shots/run.log)"; cat "$shots/run.log"
  exit 1
}

# waits for a window whose title matches; prints its id
wait_window() {
  local pattern=$1 seconds=$2 id=""
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --name "$pattern" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$program_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# A screenshot with something on it: more than one colour, not all black. A window that was
# just mapped may not be painted yet on a busy machine: it gets three seconds to show itself.
check_shot() {
  local file=$1 colours=0
  for _ in $(seq 30); do
    import -window root "$file"
    colours=$(identify -format "%k" "$file")
    [ "$colours" -gt 50 ] && return 0
    sleep 0.1
  done
  fail "screenshot $file shows $colours colours"
}

# The splash (600 x 400, no title) stands while the program starts, before the logon.
splash=""
for _ in $(seq 2400); do
  if xwininfo -root -tree 2>/dev/null | grep -q ' 600x400+'; then splash=yes; break; fi
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$splash" ]; then
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "---- the virtual display ended:"; cat "$work/xvfb.log"; }
  fail "no splash window"
fi
check_shot "$shots/splash.png"

logon=$(wait_window "Підключення" 60) || fail "the logon window did not come up"
sleep 1
check_shot "$shots/logon.png"
echo "logon window: $(xdotool getwindowname "$logon")"

# The user types the demonstration administrator's name and password.
xdotool windowfocus --sync "$logon"
xdotool type --delay 20 "admin"
xdotool key Tab
xdotool type --delay 20 "admin-demo"
xdotool key Return

if [ "$mode" = register ]; then
  # The registration wizard (a window the logon shows first, the tip of the day, is closed).
  wizard=""
  for _ in $(seq 30); do
    wizard=$(wait_window "Майстер реєстрації" 3) && break
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before the registration"
    xdotool key Escape
  done
  [ -n "$wizard" ] || fail "the registration wizard did not come up"
  sleep 1
  check_shot "$shots/wizard.png"
  eval "$(xdotool getwindowgeometry --shell "$wizard")"
  # Clicks a point of the wizard, given from its top left corner (its size is fixed).
  click() {
    xdotool mousemove $((X + $1)) $((Y + $2)) click 1
    sleep 1
  }
  click 524 410   # "Далі >"
  click 430 52    # "Міськво"
  xdotool key Down  # the first city of the list, Київ
  sleep 1
  check_shot "$shots/wizard-city.png"
  click 524 410   # "Далі >"
  click 524 410   # "Виконати"
  check_shot "$shots/wizard-result.png"
  click 524 410   # "Завершити"
  source "$src/scripts/pgcluster"
  kept=$(pg_psql "$work/data/server" -d tavn -Atc "select string_agg(setting_id || '=' || \
           coalesce(setting_value, ''), ',' order by setting_id) from tavn.setting \
           where setting_id in ('ORGANIZATION_KIND', 'RAYONO_CITY')")
  [ "$kept" = "ORGANIZATION_KIND=0,RAYONO_CITY=1" ] || fail "the registration kept $kept"
  echo "registered: $kept"
fi

main=$(wait_window 'АС "Тарвін", admin@' 60) || fail "the main window shows no logged-on user"
sleep 1
check_shot "$shots/main.png"
# The administrator's menus: "Користувач" by its key, then to the left round to
# "Адміністрування" (past "Допомога" and "Вікна"), and its first submenu opened.
tip=$(xdotool search --name "Порада дня" 2>/dev/null | head -n 1 || true)
if [ -n "$tip" ]; then xdotool windowfocus --sync "$tip" key Escape || true; sleep 0.5; fi
xdotool windowfocus --sync "$main" || true
xdotool key alt+Cyrillic_ka || true
sleep 0.5
import -window root "$shots/menu-user.png" || true
xdotool key Left Left Left || true
sleep 0.5
import -window root "$shots/menu-administration.png" || true
xdotool key Right || true
sleep 0.5
import -window root "$shots/menu-administration-first.png" || true
xdotool key Escape Escape Escape || true
sleep 0.3
title=$(xdotool getwindowname "$main")
echo "main window: $title"
# The local server through its socket in the server's folder, never its TCP port.
case "$title" in
  *"admin@[$work/data/server/sock]:"*"/tavn") ;;
  *) fail "unexpected title $title" ;;
esac
# The local server was recorded where the program found it.
grep -q "^PATH=$work/data/server/data$" "$work/xdg/Kovrel/InstalledComponents.conf" \
  || fail "the local server's folder is not recorded"
[ "$(stat -c '%Y %s' "$build/CMakeCache.txt" "$build/build.ninja" 2>/dev/null || true)" \
    = "$cache_before" ] || fail "the run command changed the build folder of the tests"
# The logon asks the server for nothing it lacks: the server logs no refused setting (the
# Ukrainian month names, where its system has no such locale).
if grep -q 'invalid value for parameter' "$work/data/server/server.log" 2>/dev/null; then
  grep 'invalid value for parameter' "$work/data/server/server.log" | head -n 3
  fail "the logon asked the server for a setting it refused"
fi
if grep -qE "runtime error|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer" \
     "$shots/run.log"; then
  fail "the program reported a fault"
fi
echo "screenshots: $shots/splash.png $shots/logon.png $shots/main.png $shots/menu-*.png;" \
  "output: $shots/run.log"
