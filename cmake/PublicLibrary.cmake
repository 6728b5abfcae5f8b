# The libraries other programs build against: TUtilDB and the platform layers
# its header needs. Static by default, shared with -DBUILD_SHARED_LIBS=ON.
option(BUILD_SHARED_LIBS "Build the installed libraries as shared libraries" OFF)

# cz_public_library(TARGET NAME): the headers under the folder's include/ are
# TARGET's public ones (installed under include/cotacaozelmora with the same
# paths); every other header of the folder stays private to the tree. The
# library is installed as libcotacaozelmora-<name> and exported as
# cotacaozelmora::NAME; a shared one carries the project version and the
# major version as its SONAME.
function(cz_public_library target name)
  string(TOLOWER ${name} lower)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/${PROJECT_NAME}>)
  target_compile_features(${target} PUBLIC cxx_std_20)
  # Position-independent so that a static copy can go into another shared library.
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${PROJECT_NAME}-${lower} EXPORT_NAME ${name}
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
    POSITION_INDEPENDENT_CODE ON)
  # A shared library is part of the program's package, its link name of -dev.
  install(TARGETS ${target} EXPORT ${PROJECT_NAME}Targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT program NAMELINK_COMPONENT dev)
  install(DIRECTORY include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${PROJECT_NAME}
          COMPONENT dev)
endfunction()

# An installed program finds shared libraries installed outside the system's
# library folders beside it (<bindir>/../lib).
if(BUILD_SHARED_LIBS AND NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
  file(RELATIVE_PATH cz_libdir_from_bindir ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set(CMAKE_INSTALL_RPATH "$ORIGIN/${cz_libdir_from_bindir}")
endif()
