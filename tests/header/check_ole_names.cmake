# Compiles ole_names.c with the MinGW-w64 cross compiler, as C (CC) and as C++ (CXX), in
# both include orders and under each macro a Windows host may define, and fails unless
# each build succeeds or stops with vantrel.h's #error as it must.
#   cmake -DCC=... -DCXX=... -DINCLUDE=.../include -DSOURCE=.../ole_names.c -P check_ole_names.cmake
set(failures "")

# expectation: "compiles", "explains" (fails with the #error that names the macros) or
# "fails" (fails, whatever the message).
function(check expectation compiler language)
  execute_process(
    COMMAND ${compiler} -x ${language} -fsyntax-only -Wall -Wextra -Werror -I${INCLUDE} ${ARGN} ${SOURCE}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(JOIN " " case ${language} ${ARGN})
  if(expectation STREQUAL "compiles")
    if(NOT status EQUAL 0)
      set(failures "${failures}\n${case}: does not compile:\n${output}" PARENT_SCOPE)
    endif()
  elseif(status EQUAL 0)
    set(failures "${failures}\n${case}: compiles, but must not" PARENT_SCOPE)
  elseif(expectation STREQUAL "explains" AND NOT (output MATCHES "VANTREL_OLE_NAMES" AND
                                                 output MATCHES "VANTREL_NO_SHORT_NAMES"))
    set(failures "${failures}\n${case}: fails without naming the macros:\n${output}" PARENT_SCOPE)
  endif()
endfunction()

foreach(language c c++)
  if(language STREQUAL "c")
    set(compiler ${CC})
    set(standard -std=c11)
  else()
    set(compiler ${CXX})
    set(standard -std=c++17)
  endif()
  foreach(order OLE_FIRST VANTREL_FIRST)
    check(explains ${compiler} ${language} ${standard} -D${order})
    check(compiles ${compiler} ${language} ${standard} -D${order} -DVANTREL_OLE_NAMES)
    check(compiles ${compiler} ${language} ${standard} -D${order} -DVANTREL_NO_SHORT_NAMES)
  endforeach()
  # VANTREL_NO_WTYPES is for programs without OLE: with it, OLE first still explains, and
  # OLE after vantrel.h cannot compile.
  check(explains ${compiler} ${language} ${standard} -DOLE_FIRST -DVANTREL_NO_WTYPES)
  check(fails ${compiler} ${language} ${standard} -DVANTREL_FIRST -DVANTREL_NO_WTYPES)
  check(compiles ${compiler} ${language} ${standard} -DWITHOUT_OLE -DVANTREL_NO_WTYPES)
  check(explains ${compiler} ${language} ${standard} -DWITHOUT_OLE)
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
