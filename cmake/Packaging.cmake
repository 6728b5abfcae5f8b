# What an installation holds besides the targets, and the Debian packages.
# Two components: "program" (the program, its window module, its manual page
# and the README) and "dev" (the libraries of TUtilDB, their headers, the
# CMake package and the pkg-config file).
include(CMakePackageConfigHelpers)

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)

# find_package(cotacaozelmora CONFIG): the targets cotacaozelmora::UtilDB,
# ::db, ::os and ::rtl.
set(cz_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${PROJECT_NAME})
install(EXPORT ${PROJECT_NAME}Targets NAMESPACE ${PROJECT_NAME}:: DESTINATION ${cz_cmake_dir}
        COMPONENT dev)
configure_package_config_file(cmake/${PROJECT_NAME}Config.cmake.in
  ${PROJECT_NAME}Config.cmake INSTALL_DESTINATION ${cz_cmake_dir})
write_basic_package_version_file(${PROJECT_NAME}ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/${PROJECT_NAME}Config.cmake
              ${PROJECT_BINARY_DIR}/${PROJECT_NAME}ConfigVersion.cmake
        DESTINATION ${cz_cmake_dir} COMPONENT dev)

# pkg-config --cflags --libs cotacaozelmora-utildb. The file finds the prefix
# from its own folder, so an installation can be moved. Static libraries need
# the C libraries at every link; shared ones bring them themselves.
set(cz_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH cz_pc_prefix ${CMAKE_INSTALL_PREFIX}/${cz_pc_dir} ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" cz_pc_prefix "${cz_pc_prefix}")
if(BUILD_SHARED_LIBS)
  set(cz_pc_requires Requires.private)
else()
  set(cz_pc_requires Requires)
endif()
configure_file(cmake/${PROJECT_NAME}-utildb.pc.in ${PROJECT_NAME}-utildb.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${PROJECT_NAME}-utildb.pc DESTINATION ${cz_pc_dir}
        COMPONENT dev)

# Debian packages: cpack --config CPackConfig.cmake (scripts/package). They
# install where this tree was configured to (CMAKE_INSTALL_PREFIX), since the
# program looks for its window module there.
set(CZ_PACKAGE_MAINTAINER "cotacaozelmora maintainers <cotacaozelmora@localhost>"
    CACHE STRING "The Maintainer field of the Debian packages")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR ${PROJECT_NAME})
set(CPACK_PACKAGE_CONTACT ${CZ_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL program dev)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION
    "Store tool that prices one product for a branch
cotacaozelmora BARCODE finds the store system's sistema_vorn.ini, connects to
the store's MySQL or MariaDB database, prices the product for the branch and
writes one fixed-width record to produto.txt beside the executable. It shows
a small window when a display is reachable, else runs in the terminal.")
# Depends from the shared libraries of the program and of its window module.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${PROJECT_NAME}-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DESCRIPTION
    "TUtilDB, the database utility library of cotacaozelmora (development files)
TUtilDB and the dataset layer beneath it (a connection, queries held in
memory, typed fields, parameters) over MariaDB Connector/C: the libraries,
their headers, a CMake package (find_package(cotacaozelmora CONFIG)) and a
pkg-config file (cotacaozelmora-utildb).")
# The program's package of the same version.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_DEV_DEPENDS program)
# What the headers and a link against the libraries need.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libmariadb-dev, libicu-dev, libsystemd-dev, pkg-config")

include(CPack)
