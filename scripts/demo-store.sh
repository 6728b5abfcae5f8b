# shellcheck shell=bash
# Shared by the demo, the benchmarks and the end-to-end tests (sourced, not
# run): the demo catalogue in a database of the throwaway server, and the
# sistema_vorn.ini of a store folder that points at it.

# Skips the calling test (77) unless the throwaway server is there with the
# password whose scrambled form the ini files below carry.
require_test_server() {
  [[ -n ${CZ_DB_PORT:-} ]] || { echo "SKIP: no test database"; exit 77; }
  export CZ_DB_PASSWORD=${CZ_DB_PASSWORD:-Zelmora-Demo1}
  [[ $CZ_DB_PASSWORD == Zelmora-Demo1 ]] || { echo "SKIP: other password"; exit 77; }
}

sql() {
  mariadb --no-defaults --default-character-set=utf8mb4 -h127.0.0.1 -P"$CZ_DB_PORT" -uroot \
    -p"$CZ_DB_PASSWORD" "$@"
}

# create_demo_database NAME: the store schema and the demo catalogue.
create_demo_database() {
  local scripts
  scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  sql -e "CREATE DATABASE $1"
  sql "$1" <"$scripts/schema.sql"
  sql "$1" <"$scripts/sample-catalogue.sql"
}

# write_store_ini FOLDER PORT DATABASE [BRANCH]: FOLDER/sistema_vorn.ini as
# the store system writes it (CR LF), the password scrambled.
write_store_ini() {
  printf '[ip]\r\nlocal=127.0.0.1:%s\r\ndatabase=%s\r\nsenha=3CDD14DA0325CD64C651FD3CF168\r\n' \
    "$2" "$3" >"$1/sistema_vorn.ini"
  [[ -z ${4:-} ]] || printf '[FilialMatriz]\r\nCodFisica=%s\r\n' "$4" >>"$1/sistema_vorn.ini"
}
