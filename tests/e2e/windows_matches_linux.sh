#!/usr/bin/env bash
# The Windows program writes, byte for byte, what the Linux program writes,
# once that is put in Windows-1252: every barcode of the demo catalogue (found,
# found through `barras`, deleted, unknown) for each of its branches; the
# standard error too, with its line ends made CR LF.
#   windows_matches_linux.sh LINUX_PROGRAM WINDOWS_PROGRAM.exe LIBMARIADB.dll
set -euo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND exited with $?" >&2' ERR
root=$(cd "$(dirname "$0")/../.." && pwd)
linux_program=$1 windows_program=$2 dll=$3
# shellcheck source=scripts/demo-store.sh
. "$root/scripts/demo-store.sh"
require_test_server
[[ -x $linux_program ]] || { echo "SKIP: no Linux build at $linux_program"; exit 77; }

work=$(mktemp -d)
database=cz_matches_$$
trap 'sql -e "DROP DATABASE IF EXISTS $database"; rm -rf "$work"' EXIT
create_demo_database "$database"
mkdir "$work/linux" "$work/windows"
cp "$linux_program" "$work/linux/cotacaozelmora"
cp "$windows_program" "$dll" "$work/windows/"

failures=0
# What a run left, as Windows-1252 bytes: exit code, standard error, record.
outcome() {  # SYSTEM BARCODE
  local folder=$work/$1 status=0
  rm -f "$folder/produto.txt"
  if [[ $1 == linux ]]; then
    (cd "$folder" && env -u DISPLAY LANG=C.UTF-8 ./cotacaozelmora "$2" >/dev/null 2>"$work/err") ||
      status=$?
    # UTF-8 there; the Windows program writes the ANSI code page.
    iconv -f UTF-8 -t WINDOWS-1252 "$work/err" | sed 's/$/\r/' >"$work/$1.err"
    if [[ -e $folder/produto.txt ]]; then
      tail -c +4 "$folder/produto.txt" | iconv -f UTF-8 -t WINDOWS-1252 >"$work/$1.record"
    fi
  else
    env -u DISPLAY "$root/scripts/wine-prefix" run "$folder/cotacaozelmora.exe" "$2" \
      >/dev/null 2>"$work/$1.err" </dev/null || status=$?
    [[ ! -e $folder/produto.txt ]] || cp "$folder/produto.txt" "$work/$1.record"
  fi
  echo "exit code $status" >>"$work/$1.err"
}

runs=0
for branch in 1 2 3; do
  for system in linux windows; do
    write_store_ini "$work/$system" "$CZ_DB_PORT" "$database" "$branch"
  done
  for barcode in 7891000100103 7891000100202 7891000100301 7891000100318 7891000100400 \
                 7891000100509 7891000100516 1234567890128; do
    rm -f "$work"/{linux,windows}.{err,record}
    outcome linux "$barcode"
    outcome windows "$barcode"
    runs=$((runs + 1))
    for part in err record; do
      if ! cmp -s "$work/linux.$part" "$work/windows.$part" 2>/dev/null &&
         [[ -e $work/linux.$part || -e $work/windows.$part ]]; then
        echo "FAIL: branch $branch, $barcode: the ${part/err/standard error} differs" >&2
        for system in linux windows; do
          echo "--- $system" >&2
          od -c "$work/$system.$part" 2>&1 | head -20 >&2
        done
        failures=$((failures + 1))
      fi
    done
  done
done
((failures == 0)) || exit 1
echo "$runs runs on each system: the same exit codes, messages and records"
