#!/usr/bin/env bash
# The Debian packages of this build, as a store technician installs them.
# Builds them with cpack and checks their names, versions, computed Depends
# and files; renders the manual page; and runs the packaged program from a
# store folder against the throwaway server, where it must write the same
# produto.txt as the build's own program.
#   deb_test.sh BUILD_DIR WORK_DIR PREFIX LIBDIR CONFIG VERSION static|shared PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
build=$1 work=$2 prefix=$3 libdir=$4 config=$5 version=$6 kind=$7 built_program=$8
source_dir=$(cd "$here/../.." && pwd)
rm -rf "$work"
mkdir -p "$work"

quietly cpack --config "$build/CPackConfig.cmake" -B "$work/dist" || exit 1
arch=$(dpkg --print-architecture)
main=$work/dist/cotacaozelmora_${version}_$arch.deb
dev=$work/dist/cotacaozelmora-dev_${version}_$arch.deb
for deb in "$main" "$dev"; do [[ -f $deb ]] || { fail "no $deb"; exit 1; }; done
dpkg-deb --info "$main"

# has_dependency DEB PACKAGE: the Depends of DEB names PACKAGE.
has_dependency() {
  dpkg-deb --field "$1" Depends | tr ',' '\n' | sed 's/^ *//' | grep -q -- "^$2\( \|$\)"
}
[[ $(dpkg-deb --field "$main" Version) == "$version" ]] || fail "the package's version is not $version"
# The shared libraries of the program and of its window module, by their
# Debian 12 packages, as dpkg-shlibdeps finds them. The program calls no
# service control, so libsystemd is not among them.
for package in libc6 libstdc++6 libgcc-s1 libmariadb3 libicu72 libfltk1.3 libx11-6 libfontconfig1; do
  has_dependency "$main" "$package" || fail "cotacaozelmora does not depend on $package"
done
has_dependency "$dev" "cotacaozelmora (= $version)" || fail "cotacaozelmora-dev does not depend on its program's version"
for package in libmariadb-dev libicu-dev libsystemd-dev; do
  has_dependency "$dev" "$package" || fail "cotacaozelmora-dev does not depend on $package"
done

# Each package holds exactly its files of the manifest, under the prefix.
for package in program dev; do
  deb=$main
  [[ $package == dev ]] && deb=$dev
  dpkg-deb -x "$deb" "$work/$package"
  diff <(expected_files "$package" "$kind" "$libdir" "$config" "$version" | sed "s|^|${prefix#/}/|") \
       <(files_under "$work/$package") >&2 || fail "$(basename "$deb") does not hold the promised files"
done

page=$work/program/${prefix#/}/share/man/man1/cotacaozelmora.1.gz
warnings=$(zcat "$page" | groff -ww -man -Tutf8 -z 2>&1)
[[ -z $warnings ]] || fail "groff warns about the manual page: $warnings"
man -l "$page" 2>&1 | grep -q "^EXIT STATUS" || fail "man -l does not render the manual page"
[[ $(lexgrog "$page") == *"cotacaozelmora - price one product"* ]] || fail "the page's NAME is not indexed"

if [[ -z ${CZ_DB_PORT:-} || ${CZ_DB_PASSWORD:-} != Zelmora-Demo1 ]]; then
  ((failures == 0)) || exit 1
  echo "SKIP: the packaged program runs only with the test database (its password scrambled here)"
  exit 77
fi
database=cz_deb_$$
sql() { MYSQL_PWD=$CZ_DB_PASSWORD mariadb --no-defaults -h"$CZ_DB_HOST" -P"$CZ_DB_PORT" -u"$CZ_DB_USER" "$@"; }
trap 'sql -e "DROP DATABASE IF EXISTS $database"' EXIT
sql -e "CREATE DATABASE $database CHARACTER SET utf8mb4"
sql --default-character-set=utf8mb4 "$database" <"$source_dir/scripts/schema.sql"
sql --default-character-set=utf8mb4 "$database" <"$source_dir/scripts/sample-catalogue.sql"

source "$source_dir/bench/store-folder.sh"
barcode=7891000100103
for store in packaged built; do
  program=$work/program/${prefix#/}/bin/cotacaozelmora
  [[ $store == built ]] && program=$built_program
  make_store "$work/$store" "$program" "$CZ_DB_PORT" 1 "$database"
  errors=$(cd "$work/$store" && env -i PATH=/usr/bin:/bin LANG=C.UTF-8 ./cotacaozelmora "$barcode" 2>&1) ||
    fail "the $store program did not end with 0"
  [[ -z $errors ]] || fail "the $store program showed: $errors"
done
record=$work/packaged/produto.txt
[[ -f $record && $(head -c 16 "$record") == $'\xEF\xBB\xBF'"$barcode" ]] ||
  fail "the packaged program wrote no record for $barcode"
cmp "$record" "$work/built/produto.txt" || fail "the packaged and the built program wrote different records"
echo "produto.txt: $(tail -c +4 "$record")"
((failures == 0))
