#!/usr/bin/env bash
# The Windows program in its window under Wine and Xvfb: the white tool window
# with its label comes up centred, a quote and a product not found end by
# themselves with 0, and the boxes (a create failure naming a long path, the
# connection failure) show whole on a 1024x768 screen until Return dismisses
# them. Screenshots go to SHOTS/.
#   program_windows_window.sh PROGRAM.exe LIBMARIADB.dll SHOTS
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
program=$1 dll=$2 shots=$3
# shellcheck source=scripts/demo-store.sh
. "$root/scripts/demo-store.sh"
require_test_server
work=$(mktemp -d)
database=cz_window_$$
trap 'sql -e "DROP DATABASE IF EXISTS $database"; rm -rf "$work"' EXIT
create_demo_database "$database"
cp "$program" "$dll" "$work/"
mkdir -p "$shots"

# A prefix of its own, booted on each test's display and stopped after it:
# Wine's desktop stays bound to the display it started on.
#   run_in_prefix LIMIT BARCODE: the program must end within LIMIT seconds of
#   writing its record, or of its start when it writes none ("-": no limit,
#   a box waits for the user).
export CZ_WINEPREFIX=$shots/wine-prefix
# There is no window manager here: Wine places its windows itself, rather than
# wait 2 s for a manager to take each window back before destroying it.
"$root/scripts/wine-prefix" run reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
  >/dev/null 2>&1 </dev/null
"$root/scripts/wine-prefix" stop
run_in_prefix() {
  local limit=$1 status=0 since what=start now
  shift
  "$root/scripts/wine-prefix" boot
  since=${EPOCHREALTIME/./}
  "$root/scripts/wine-prefix" run "$store_folder/cotacaozelmora.exe" "$@" &
  local pid=$!
  local polled=$since
  while kill -0 "$pid" 2>/dev/null; do
    if [[ $what == start && -f $store_folder/produto.txt ]]; then since=$polled what=record; fi
    sleep 0.02
    polled=${EPOCHREALTIME/./}
  done
  now=${EPOCHREALTIME/./}
  # Written after the last look: since that look at most.
  if [[ $what == start && -f $store_folder/produto.txt ]]; then since=$polled what=record; fi
  wait "$pid" || status=$?
  "$root/scripts/wine-prefix" stop
  local took=$(((now - since) / 1000))
  echo "the program ended ${took} ms after its $what" >&2
  [[ $limit == - ]] || ((took <= limit * 1000)) ||
    { echo "FAIL: over ${limit} s after its $what" >&2; return 1; }
  return "$status"
}
export -f run_in_prefix
# Named apart from the smoke script's own variables, which the function sees.
export root store_folder=$work

store() {  # PORT
  write_store_ini "$work" "$1" "$database" 1
  rm -f "$work/produto.txt"
}
# The 265x60 client area centred on the screen, (379,354); Wine draws the
# tool window's frame itself (no window manager): 4 px borders, a 16 px caption.
frame=(--window 273x84 --at 375,334)
smoke=$root/tests/ui/window_smoke.sh

echo "== a product quoted"
store "$CZ_DB_PORT"
"$smoke" "${frame[@]}" --no-box --shot "$shots/windows_quote.png" bash -c 'run_in_prefix 1 7891000100103'
[[ -s $work/produto.txt ]] || { echo "FAIL: no record written"; exit 1; }

echo "== a product not found"
store "$CZ_DB_PORT"
"$smoke" "${frame[@]}" --no-box --shot "$shots/windows_not_found.png" bash -c 'run_in_prefix 5 1234567890128'
[[ ! -e $work/produto.txt ]] || { echo "FAIL: a record for an unknown product"; exit 1; }

echo "== a box with a long path in it"
# produto.txt is a folder, in a folder whose name no blank breaks: the create
# message's path is far wider than the screen.
long_store=$work/$(printf 'pasta%.0s' {1..40})
mkdir -p "$long_store/produto.txt"
cp "$program" "$dll" "$long_store/"
write_store_ini "$long_store" "$CZ_DB_PORT" "$database" 1
store_folder=$long_store "$smoke" --shot "$shots/windows_long_path.png" bash -c 'run_in_prefix - 7891000100103'

echo "== the connection failure box"
# Port 1: nothing listens there.
store 1
"$smoke" --shot "$shots/windows_connection_failure.png" bash -c 'run_in_prefix - 7891000100103'
