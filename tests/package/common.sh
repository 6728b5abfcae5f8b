# shellcheck shell=bash
# Shared by the package tests (sourced): the promised file list, the files a
# folder holds, and reporting.

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# quietly CMD...: runs CMD with its output kept back unless it fails.
quietly() {
  local log
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    fail "$*"
    return 1
  fi
  rm -f "$log"
}

# expected_files PACKAGES KIND LIBDIR CONFIG VERSION: the files of
# manifest.txt in the packages named (a list of "program" and "dev"), sorted,
# for static or shared libraries of VERSION, LIBDIR and the build
# configuration CONFIG (lower case).
expected_files() {
  local packages=" $1 " kind=$2 libdir=$3 config=${4:-noconfig} version=$5 package path
  while read -r package path; do
    [[ -z $package || $package == '#'* ]] && continue
    path=${path//@LIBDIR@/$libdir}
    path=${path//@CONFIG@/$config}
    if [[ $package == lib && $kind == static ]]; then
      [[ $packages == *" dev "* ]] && echo "$path.a"
    elif [[ $package == lib ]]; then
      [[ $packages == *" program "* ]] && printf '%s\n' "$path.so.$version" "$path.so.${version%%.*}"
      [[ $packages == *" dev "* ]] && echo "$path.so"
    elif [[ $packages == *" $package "* ]]; then
      echo "$path"
    fi
  done <"$(dirname "${BASH_SOURCE[0]}")/manifest.txt" | sort
}

# files_under DIR: the files and links under DIR, relative to it, sorted.
files_under() {
  (cd "$1" && find . -type f -o -type l) | sed 's|^\./||' | sort
}
