#!/usr/bin/env bash
# The installation with shared libraries: builds the tree without tests or
# benchmarks, unoptimised, with BUILD_SHARED_LIBS=ON, then checks its
# installation as install_test.sh does (SONAMEs included).
#   shared_install_test.sh SOURCE_DIR WORK_DIR PREFIX LIBDIR VERSION CXX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
source_dir=$1 work=$2 prefix=$3 libdir=$4 version=$5 cxx=$6
tree=$work/build
quietly cmake -S "$source_dir" -B "$tree" -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_CXX_COMPILER="$cxx" || exit 1
quietly cmake --build "$tree" -j2 || exit 1
exec "$here/install_test.sh" "$tree" "$work/install" "$libdir" debug "$version" shared "$cxx"
