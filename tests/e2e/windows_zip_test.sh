#!/usr/bin/env bash
# The release archive as a store gets it: unzipped into a folder that holds
# only a sistema_vorn.ini, the program starts under Wine with nothing else
# (every DLL it needs is in the archive), reports that the server cannot be
# reached and ends with 0. The program carries the archive's version.
#   windows_zip_test.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=scripts/demo-store.sh
. "$root/scripts/demo-store.sh"
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

archive=$("$root/scripts/package-windows" "$build" "$work/dist")
listing=$(cd "$work" && unzip -Z1 "$archive" | sort | tr '\n' ' ')
expected="README.md cotacaozelmora.exe libmariadb.dll licenses/ licenses/gcc-runtime.txt licenses/mariadb-connector-c.txt licenses/mingw-w64.txt "
[[ $listing == "$expected" ]] || fail "archive holds: $listing"

# The version Windows shows in the program's properties is the archive's.
version=$(basename "$archive" -win64.zip) version=${version#cotacaozelmora-}
shown=$(unzip -p "$archive" cotacaozelmora.exe | strings -el | grep -A1 -x ProductVersion | tail -n1)
[[ $shown == "$version" ]] || fail "the program says version '$shown', the archive $version"

mkdir "$work/loja"
# Port 1: nothing listens there, so the connection fails at once.
write_store_ini "$work/loja" 1 gerente
(cd "$work/loja" && unzip -q "$archive")
status=0
env -u DISPLAY "$root/scripts/wine-prefix" run "$work/loja/cotacaozelmora.exe" 7891000100103 \
  >"$work/out" 2>"$work/err" </dev/null || status=$?
cat "$work/err"
((status == 0)) || fail "exit code $status"
grep -q "conectar ao servidor de banco de" "$work/err" || fail "no connection failure message"
[[ ! -e $work/loja/produto.txt ]] || fail "a record was written"
echo "$(basename "$archive"): $(stat -c %s "$archive") bytes, runs from the unzipped folder"
