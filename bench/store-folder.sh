# shellcheck shell=bash
# Shared by the bench scripts (sourced, not run): where the built program is
# and a store folder to run it from.

# shellcheck source=scripts/demo-store.sh
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/demo-store.sh"

# program_path BUILD_DIR [NAME]: the built program NAME (default
# cotacaozelmora), wherever the build puts it: BUILD_DIR/bin, /app or /bench.
program_path() {
  local name=${2:-cotacaozelmora} candidate
  for candidate in "$1/bin/$name" "$1/app/$name" "$1/bench/$name"; do
    [ -x "$candidate" ] && { echo "$candidate"; return; }
  done
  echo "no $name under $1/bin, $1/app or $1/bench" >&2
  return 1
}

# make_store DIR PROGRAM PORT [BRANCH] [DATABASE]: DIR with a copy of PROGRAM
# and the sistema_vorn.ini that points it at 127.0.0.1:PORT (the test server's
# scrambled password), BRANCH (default 1) and DATABASE (default gerente).
make_store() {
  mkdir -p "$1"
  cp "$2" "$1/cotacaozelmora"
  write_store_ini "$1" "$3" "${5:-gerente}" "${4:-1}"
}
