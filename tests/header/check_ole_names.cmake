# Compiles with the MinGW-w64 cross compiler, as C (CC) and as C++ (CXX):
#  - ole_names.c, in each include order and under each macro a Windows host may define,
#    and fails unless each build succeeds or stops with vantrel.h's #error as it must;
#  - the hosts a reader copies (the README's C and C++ examples and examples/), as they
#    are, alone and with <windows.h> and <ole2.h> before and after them.
#   cmake -DCC=... -DCXX=... -DINCLUDE=.../include -DSOURCE=.../ole_names.c
#         -DREPOSITORY=... -DWORK_DIR=... -P check_ole_names.cmake
set(failures "")
set(strict -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Werror)

# expectation: "compiles", "explains" (fails with the #error that names the macros) or
# "fails" (fails, whatever the message).
function(check expectation compiler language source)
  set(extra "")
  if(language STREQUAL "c++")
    set(extra -Wold-style-cast)
  endif()
  execute_process(
    COMMAND ${compiler} -x ${language} -fsyntax-only ${strict} ${extra} -I${INCLUDE} ${ARGN} ${source}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  get_filename_component(shown ${source} NAME)
  string(JOIN " " case ${shown} ${language} ${ARGN})
  if(expectation STREQUAL "compiles")
    if(NOT status EQUAL 0)
      set(failures "${failures}\n${case}: does not compile:\n${output}" PARENT_SCOPE)
    endif()
  elseif(status EQUAL 0)
    set(failures "${failures}\n${case}: compiles, but must not" PARENT_SCOPE)
  elseif(expectation STREQUAL "explains" AND NOT output MATCHES "VANTREL_OLE_NAMES")
    set(failures "${failures}\n${case}: fails without naming the macro:\n${output}" PARENT_SCOPE)
  endif()
endfunction()

function(standard_of language result)
  if(language STREQUAL "c")
    set(${result} -std=c11 PARENT_SCOPE)
  else()
    set(${result} -std=c++17 PARENT_SCOPE)
  endif()
endfunction()

foreach(language c c++)
  if(language STREQUAL "c")
    set(compiler ${CC})
  else()
    set(compiler ${CXX})
  endif()
  standard_of(${language} standard)
  foreach(order WITHOUT_OLE OLE_FIRST VANTREL_FIRST)
    check(compiles ${compiler} ${language} ${SOURCE} ${standard} -D${order})
    check(compiles ${compiler} ${language} ${SOURCE} ${standard} -D${order} -DVANTREL_OLE_NAMES)
    check(compiles ${compiler} ${language} ${SOURCE} ${standard} -D${order} -DVANTREL_NO_SHORT_NAMES)
  endforeach()
  # All short names, Vantrel's VT_INT and VT_ERROR included: only without OLE.
  check(compiles ${compiler} ${language} ${SOURCE} ${standard} -DWITHOUT_OLE -DVANTREL_SHORT_NAMES)
  check(explains ${compiler} ${language} ${SOURCE} ${standard} -DOLE_FIRST -DVANTREL_SHORT_NAMES)
  check(fails ${compiler} ${language} ${SOURCE} ${standard} -DVANTREL_FIRST -DVANTREL_SHORT_NAMES)
endforeach()

# The README's examples, as a reader copies them.
file(READ ${REPOSITORY}/README.md readme)
file(MAKE_DIRECTORY ${WORK_DIR})
set(hosts ${REPOSITORY}/examples/c_host/main.c ${REPOSITORY}/examples/cpp_host/main.cpp
          ${REPOSITORY}/examples/table_host/main.cpp)
foreach(block c cpp)
  string(REGEX MATCH "```${block}\n([^`]*)```" found "${readme}")
  if(NOT found)
    set(failures "${failures}\nREADME.md has no ${block} example")
    continue()
  endif()
  file(WRITE ${WORK_DIR}/readme.${block} "${CMAKE_MATCH_1}")
  list(APPEND hosts ${WORK_DIR}/readme.${block})
endforeach()

foreach(host IN LISTS hosts)
  get_filename_component(name ${host} NAME)
  if(host MATCHES "\\.c$")
    set(language c)
    set(compiler ${CC})
  else()
    set(language c++)
    set(compiler ${CXX})
  endif()
  standard_of(${language} standard)
  # After: the host, then Windows' headers.
  set(after ${WORK_DIR}/ole_after_${name})
  file(WRITE ${after} "#include \"${host}\"\n#include <windows.h>\n#include <ole2.h>\n")
  check(compiles ${compiler} ${language} ${host} ${standard})
  check(compiles ${compiler} ${language} ${host} ${standard} -include windows.h -include ole2.h)
  check(compiles ${compiler} ${language} ${after} ${standard})
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
