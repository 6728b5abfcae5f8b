# Cross-builds for 64-bit Windows with Debian's MinGW-w64 GCC and runs what it
# builds (tests, try_run) under Wine.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# Dependencies come from the cache folder that scripts/windows-deps fills
# (.deps/mingw-w64 beside this folder, or $CZ_MINGW_DEPS): find_package(GTest)
# finds GoogleTest there, and pkg-config sees only that folder's libmariadb.pc,
# so pkg_check_modules(... libmariadb) gives the Windows Connector/C.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix-threads variant: std::thread and std::mutex need it with GCC 12.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

get_filename_component(_cz_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(DEFINED ENV{CZ_MINGW_DEPS})
  set(CZ_MINGW_DEPS "$ENV{CZ_MINGW_DEPS}")
else()
  set(CZ_MINGW_DEPS "${_cz_root}/.deps/mingw-w64")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${CZ_MINGW_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config answers from the cache alone, never with the Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${CZ_MINGW_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# The GCC run-time (libgcc, libstdc++, winpthread) is linked in, so the only
# DLL carried beside a program is libmariadb.dll. Libraries found by path (the
# imported targets of pkg_check_modules and GTest) are unaffected by -static.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# ctest, gtest_discover_tests and try_run start the .exe files through Wine in
# a private prefix (see scripts/wine-prefix).
set(CMAKE_CROSSCOMPILING_EMULATOR "${_cz_root}/scripts/wine-prefix;run")
