# Fails unless LIBRARY exports exactly the names EXPECTED (a comma-separated list): a
# shared library's dynamic symbol table, read with nm -D, or, with OBJDUMP set, a DLL's
# export table, read with OBJDUMP -p. Leaves the names found in `exported`.
#   cmake -DLIBRARY=libvantrel.so -DEXPECTED=Eval,... -P check_exports.cmake
#   cmake -DOBJDUMP=i686-w64-mingw32-objdump -DLIBRARY=vantrel.dll -DEXPECTED=Eval -P ...
# check_dll_tables.cmake includes it for the DLL.
if(OBJDUMP)
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE table RESULT_VARIABLE status)
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" table "${table}")
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" lines "${table}")
  set(prefix "^\\[ *[0-9]+\\] ")
else()
  execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE table
                  RESULT_VARIABLE status)
  string(REGEX MATCHALL "[^\n]+" lines "${table}")
  set(prefix "^[0-9a-fA-F]* *[A-Za-z] ")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot read the exports of ${LIBRARY}")
endif()
set(exported "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "${prefix}" "" name "${line}")
  list(APPEND exported "${name}")
endforeach()
list(SORT exported)
string(REPLACE "," ";" expected "${EXPECTED}")
list(SORT expected)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports '${exported}'; expected '${expected}'")
endif()
