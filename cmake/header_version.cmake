# The version has one source, the project() call: include/vantrel.h states it for hosts,
# and configuring stops when the two disagree, so that CMake, pkg-config, the calculator
# and the header always report the same version.
file(STRINGS ${PROJECT_SOURCE_DIR}/include/vantrel.h vantrel_version_lines
  REGEX "^#define VANTREL_VERSION(_MAJOR|_MINOR|_PATCH)? ")
set(vantrel_header_version "")
foreach(part MAJOR MINOR PATCH)
  string(REGEX MATCH "#define VANTREL_VERSION_${part} ([0-9]+)" found "${vantrel_version_lines}")
  list(APPEND vantrel_header_version "${CMAKE_MATCH_1}")
endforeach()
string(JOIN "." vantrel_header_numbers ${vantrel_header_version})
string(REGEX MATCH "#define VANTREL_VERSION \"([^\"]*)\"" found "${vantrel_version_lines}")
if(NOT vantrel_header_numbers STREQUAL PROJECT_VERSION OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "include/vantrel.h states version ${vantrel_header_numbers} "
    "(\"${CMAKE_MATCH_1}\"), the project ${PROJECT_VERSION}: change both together")
endif()
