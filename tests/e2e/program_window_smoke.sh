#!/usr/bin/env bash
# The real program in a window: it connects, shows "Buscando dados do Produto",
# its lookup fails (the configured database has no store tables) and the
# "Atenção" box comes up over the window; Return dismisses it, exit code 0.
#   program_window_smoke.sh PROGRAM WINDOW_MODULE WINDOW_SMOKE_SCRIPT SHOT.png
set -euo pipefail
program=$1 module=$2 smoke=$3 shot=$4
# shellcheck source=scripts/demo-store.sh
. "$(dirname "$0")/../../scripts/demo-store.sh"
require_test_server
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/cotacaozelmora"
cp "$module" "$work/"  # beside the program, where it is looked for first
write_store_ini "$work" "$CZ_DB_PORT" mysql
"$smoke" --window 265x60 --shot "$shot" "$work/cotacaozelmora" 7891000100103
