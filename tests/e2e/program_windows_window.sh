#!/usr/bin/env bash
# The Windows program in its window under Wine and Xvfb: the white tool window
# with its label comes up centred, a quote and a product not found end by
# themselves with 0, and the connection failure box shows whole on a
# 1024x768 screen until Return dismisses it. Screenshots go to SHOTS/.
#   program_windows_window.sh PROGRAM.exe LIBMARIADB.dll SHOTS
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
program=$1 dll=$2 shots=$3
[[ -n ${CZ_DB_PORT:-} ]] || { echo "SKIP: no test database"; exit 77; }
export CZ_DB_PASSWORD=${CZ_DB_PASSWORD:-Zelmora-Demo1}
[[ $CZ_DB_PASSWORD == Zelmora-Demo1 ]] || { echo "SKIP: other password"; exit 77; }
work=$(mktemp -d)
database=cz_window_$$
sql() {
  mariadb --no-defaults --default-character-set=utf8mb4 -h127.0.0.1 -P"$CZ_DB_PORT" -uroot \
    -p"$CZ_DB_PASSWORD" "$@"
}
trap 'sql -e "DROP DATABASE IF EXISTS $database"; rm -rf "$work"' EXIT
sql -e "CREATE DATABASE $database"
sql "$database" <"$root/scripts/schema.sql"
sql "$database" <"$root/scripts/sample-catalogue.sql"
cp "$program" "$dll" "$work/"
mkdir -p "$shots"

# A prefix of its own, booted on each test's display and stopped after it:
# Wine's desktop stays bound to the display it started on.
export CZ_WINEPREFIX=$shots/wine-prefix
run_in_prefix() {
  local status=0
  "$root/scripts/wine-prefix" run "$store_folder/cotacaozelmora.exe" "$@" || status=$?
  "$root/scripts/wine-prefix" stop
  return "$status"
}
export -f run_in_prefix
export root store_folder=$work

store() {  # PORT
  printf '[ip]\r\nlocal=127.0.0.1:%s\r\ndatabase=%s\r\nsenha=3CDD14DA0325CD64C651FD3CF168\r\n[FilialMatriz]\r\nCodFisica=1\r\n' \
    "$1" "$database" >"$work/sistema_vorn.ini"
  rm -f "$work/produto.txt"
}
# The 265x60 client area centred on the screen, (379,354); Wine draws the
# tool window's frame itself (no window manager): 4 px borders, a 16 px caption.
frame=(--window 273x84 --at 375,334)
smoke=$root/tests/ui/window_smoke.sh

echo "== a product quoted"
store "$CZ_DB_PORT"
"$smoke" "${frame[@]}" --no-box --shot "$shots/windows_quote.png" bash -c 'run_in_prefix 7891000100103'
[[ -s $work/produto.txt ]] || { echo "FAIL: no record written"; exit 1; }

echo "== a product not found"
store "$CZ_DB_PORT"
"$smoke" "${frame[@]}" --no-box --shot "$shots/windows_not_found.png" bash -c 'run_in_prefix 1234567890128'
[[ ! -e $work/produto.txt ]] || { echo "FAIL: a record for an unknown product"; exit 1; }

echo "== the connection failure box"
# Port 1: nothing listens there.
store 1
"$smoke" --shot "$shots/windows_connection_failure.png" bash -c 'run_in_prefix 7891000100103'
