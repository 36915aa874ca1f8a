# Compiles strict_host.c and strict_host.cpp, which use every part of the two headers,
# with every warning a host may turn on as an error: with each C compiler in CC (a list)
# as C99 (named members, and anonymous ones as the extension they are there) and C11,
# with each C++ compiler in CXX as C++17 and C++20.
#   cmake "-DCC=gcc;clang" "-DCXX=g++;clang++" -DINCLUDE=.../include -DSOURCE_DIR=...
#         -P check_strict_headers.cmake
set(flags -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Werror)
set(failures "")

function(check compiler source)
  execute_process(
    COMMAND ${compiler} -fsyntax-only ${flags} ${ARGN} -I${INCLUDE} ${SOURCE_DIR}/${source}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(JOIN " " case ${compiler} ${ARGN} ${source})
    set(failures "${failures}\n${case}:\n${output}" PARENT_SCOPE)
  endif()
endfunction()

foreach(compiler IN LISTS CC)
  check(${compiler} strict_host.c -std=c99 -DVANTREL_NO_ANONYMOUS_MEMBERS)
  check(${compiler} strict_host.c -std=c99)
  check(${compiler} strict_host.c -std=c11 -Wstrict-prototypes -Wmissing-prototypes)
endforeach()
foreach(compiler IN LISTS CXX)
  foreach(standard c++17 c++20)
    check(${compiler} strict_host.cpp -std=${standard} -Wold-style-cast)
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
