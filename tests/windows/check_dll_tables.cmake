# Fails unless DLL exports exactly the names EXPORTS lists (Eval alone when not given),
# imports only system DLLs, carries no time stamp (so that two builds give the same
# bytes) and has a version resource with VERSION.
#   cmake -DOBJDUMP=i686-w64-mingw32-objdump -DDLL=vantrel.dll -DVERSION=1.1.0
#         [-DEXPORTS="Eval;vantrel_prepare;..."] -P check_dll_tables.cmake
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE tables RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed")
endif()

set(LIBRARY ${DLL})
if(DEFINED EXPORTS)
  set(EXPECTED "${EXPORTS}")
else()
  set(EXPECTED Eval)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../check_exports.cmake)

string(REGEX MATCHALL "DLL Name: [^\n]+" import_lines "${tables}")
set(allowed kernel32.dll msvcrt.dll user32.dll)
foreach(line IN LISTS import_lines)
  string(REGEX REPLACE "^DLL Name: " "" name "${line}")
  string(TOLOWER "${name}" lower)
  if(NOT lower IN_LIST allowed)
    message(FATAL_ERROR "imports ${name}; only ${allowed} are allowed")
  endif()
  list(APPEND imports "${name}")
endforeach()
string(REGEX MATCHALL "Time/Date[^\n]*" stamps "${tables}")
foreach(stamp IN LISTS stamps)
  if(NOT stamp MATCHES "(1970|[ \t]0)$")
    message(FATAL_ERROR "a time stamp: '${stamp}'")
  endif()
endforeach()

# The resource's strings are UTF-16: the version as bytes, with a zero after each.
file(READ ${DLL} contents HEX)
string(HEX "FileVersion" key)
string(HEX "${VERSION}" value)
foreach(text key value)
  string(REGEX REPLACE "(..)" "\\100" ${text} "${${text}}")
endforeach()
# The key's NUL, then padding to a multiple of four bytes.
string(FIND "${contents}" "${key}0000${value}" found)
if(found EQUAL -1)
  string(FIND "${contents}" "${key}00000000${value}" found)
endif()
if(found EQUAL -1)
  message(FATAL_ERROR "no version resource with FileVersion ${VERSION}")
endif()
message(STATUS "exports: ${exported}; imports: ${imports}; version ${VERSION}")
