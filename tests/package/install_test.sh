#!/usr/bin/env bash
# An installation as another program uses it. Installs the build into a
# scratch prefix and checks that it holds exactly the promised files; that
# each installed header compiles alone and reaches nothing but the installed
# headers and the C++ standard library; that the installed program starts;
# that shared libraries carry their SONAME; and that the example builds from
# it, through the CMake package and through pkg-config, and runs against the
# throwaway server.
#   install_test.sh BUILD_DIR WORK_DIR LIBDIR CONFIG VERSION static|shared CXX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
build=$1 work=$2 libdir=$3 config=$4 version=$5 kind=$6 cxx=$7
source_dir=$(cd "$here/../.." && pwd)
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix

quietly cmake --install "$build" --prefix "$prefix" || exit 1

diff <(expected_files "program dev" "$kind" "$libdir" "$config" "$version") \
     <(files_under "$prefix") >&2 || fail "the installed files are not the promised ones (< promised, > installed)"

# Dependencies of a translation unit as the compiler lists them (-MD), one
# normalised path a line.
dependencies() { tr -s ' \\' '\n\n' <"$1" | tail -n +3 | grep . | xargs -r realpath -m | sort -u; }

include=$prefix/include/cotacaozelmora
# What the headers may reach besides themselves: the standard library headers
# they name (names without "." or "/", which no C library header has).
grep -rhoE '^#include <[a-z_]+>' "$include" | sort -u >"$work/standard.cpp"
"$cxx" -std=c++20 -fsyntax-only -MD -MF "$work/standard.d" "$work/standard.cpp"
dependencies "$work/standard.d" >"$work/standard.deps"
while read -r header; do
  echo "#include \"$header\"" >"$work/alone.cpp"
  if ! "$cxx" -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I"$include" -MD -MF "$work/alone.d" \
      "$work/alone.cpp"; then
    fail "$header does not compile alone"
    continue
  fi
  outside=$(dependencies "$work/alone.d" | { grep -v "^$include/" || true; } |
            comm -23 - "$work/standard.deps")
  [[ -z $outside ]] || fail "$header reaches headers outside the installation: $outside"
done < <(cd "$include" && find . -name '*.h' | sed 's|^\./||' | sort)

# The installed program starts, its libraries found: without a
# sistema_vorn.ini beside it, it shows the connection failure.
errors=$(cd "$work" && env -i PATH=/usr/bin:/bin LANG=C.UTF-8 "$prefix/bin/cotacaozelmora" 1 2>&1) ||
  fail "the installed program did not end with 0"
[[ $errors == "Atenção: Não foi possível conectar"* ]] || fail "the installed program showed: $errors"

if [[ $kind == shared ]]; then
  for library in rtl os db utildb; do
    file=$prefix/$libdir/libcotacaozelmora-$library.so.$version
    soname=$(readelf -d "$file" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    [[ $soname == "libcotacaozelmora-$library.so.${version%%.*}" ]] ||
      fail "$file has SONAME '$soname'"
  done
fi

# The example, once through find_package and once through pkg-config.
quietly cmake -S "$source_dir/examples" -B "$work/example" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release &&
  quietly cmake --build "$work/example"
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
[[ $(pkg-config --modversion cotacaozelmora-utildb) == "$version" ]] ||
  fail "pkg-config gives version $(pkg-config --modversion cotacaozelmora-utildb)"
# shellcheck disable=SC2046 # the flags are words
quietly "$cxx" -std=c++20 -o "$work/example-pkg-config" "$source_dir/examples/utildb_example.cpp" \
  $(pkg-config --cflags --libs cotacaozelmora-utildb)

if [[ -z ${CZ_DB_PORT:-} ]]; then
  ((failures == 0)) || exit 1
  echo "SKIP: the example runs only with a test database"
  exit 77
fi
expected=$(cat <<'OUTPUT'
server: MariaDB
42 -> 42
2.5 -> 2.5
'O\'Brien \"Jr\"\\' -> O'Brien "Jr"\
'São Paulo' -> São Paulo
'Y' -> Y
NULL -> (null)
'2024-02-29' -> 2024-02-29
OUTPUT
)
for program in "$work/example/utildb_example" "$work/example-pkg-config"; do
  [[ -x $program ]] || continue  # its build failed above
  output=$(LANG=C.UTF-8 LD_LIBRARY_PATH=$prefix/$libdir "$program") || fail "$program failed"
  [[ $output == "$expected" ]] || fail "$program printed:"$'\n'"$output"
  echo "$program:"$'\n'"$output"
done
((failures == 0))
