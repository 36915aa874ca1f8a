# How other builds consume the library: the vantrel:: targets, the install rules, the
# CMake package (find_package(vantrel CONFIG)) and the pkg-config file vantrel.pc.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The same target names whether the library was installed or built inside the
# consumer's tree with add_subdirectory or FetchContent.
add_library(vantrel::vantrel ALIAS vantrel)
add_library(vantrel::vantrel_static ALIAS vantrel_static)

# The library is written in C++: a program linked by the C compiler, which knows
# nothing of that, needs the C++ runtime and the mathematical library named.
target_link_libraries(vantrel_static INTERFACE "$<$<NOT:$<LINK_LANGUAGE:CXX>>:stdc++;m>")

# A project that builds the library inside its own tree usually installs only itself
# (VANTREL_INSTALL).
if(NOT VANTREL_INSTALL)
  return()
endif()

set(VANTREL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vantrel)

# On Windows the header declares Eval as imported from the DLL, which a static library
# cannot provide: only the DLL and its import library are installed there.
set(VANTREL_INSTALLED_TARGETS vantrel)
if(NOT WIN32)
  list(APPEND VANTREL_INSTALLED_TARGETS vantrel_static)
endif()

install(TARGETS ${VANTREL_INSTALLED_TARGETS} EXPORT vantrelTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
          NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/vantrel.h ${PROJECT_SOURCE_DIR}/include/vantrel.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

install(EXPORT vantrelTargets NAMESPACE vantrel:: FILE vantrelTargets.cmake
  DESTINATION ${VANTREL_CMAKE_DIR} COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vantrelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vantrelConfig.cmake
  INSTALL_DESTINATION ${VANTREL_CMAKE_DIR})
# The binary interface of 1.x does not change within a major version.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vantrelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vantrelConfig.cmake
              ${PROJECT_BINARY_DIR}/vantrelConfigVersion.cmake
  DESTINATION ${VANTREL_CMAKE_DIR} COMPONENT development)

# vantrel.pc finds its prefix from its own place, so that the installed tree stays
# right after `cmake --install --prefix` or a move.
function(vantrel_pc_path result dir)
  if(IS_ABSOLUTE "${dir}")
    set(${result} "${dir}" PARENT_SCOPE)
  else()
    set(${result} "\${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
file(RELATIVE_PATH VANTREL_PC_TO_PREFIX
  /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" VANTREL_PC_TO_PREFIX "${VANTREL_PC_TO_PREFIX}")
vantrel_pc_path(VANTREL_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
vantrel_pc_path(VANTREL_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/vantrel.pc.in ${PROJECT_BINARY_DIR}/vantrel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vantrel.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
# `pkg-config --static --libs vantrel` gives -lvantrel, for which the linker takes the
# shared library: vantrel-static.pc names the archive itself.
if(NOT WIN32)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/vantrel-static.pc.in
    ${PROJECT_BINARY_DIR}/vantrel-static.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/vantrel-static.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endif()

# The installed calculator finds the library next to it, wherever the prefix is.
if(TARGET vantrel_calculator AND NOT APPLE AND NOT WIN32)
  file(RELATIVE_PATH VANTREL_BIN_TO_LIB
    /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
  set_target_properties(vantrel_calculator PROPERTIES
    INSTALL_RPATH "$ORIGIN/${VANTREL_BIN_TO_LIB}")
endif()

# The documentation keeps the sources' layout (README.md, docs/, examples/), so that every
# link between its pages leads to an installed file.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT development OPTIONAL)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs ${PROJECT_SOURCE_DIR}/examples
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT development OPTIONAL)
