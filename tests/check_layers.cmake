# Fails when a file under src/ includes a header of a folder above its own or beside it:
# value is the bottom, parse and eval stand side by side on it, program on those three
# (prepared expressions), api on top of all four.
#   cmake -DSOURCE_DIR=<repository>/src -P check_layers.cmake
cmake_minimum_required(VERSION 3.21)
set(allowed_value value)
set(allowed_parse value parse)
set(allowed_eval value eval)
set(allowed_program value parse eval program)
set(allowed_api value parse eval program api)

set(violations "")
foreach(layer value parse eval program api)
  file(GLOB sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^#include \"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" target "${line}")
      if(NOT target IN_LIST allowed_${layer})
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
        string(APPEND violations "\n  ${shown}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "includes that run against the layers (value < parse, eval < program < api):${violations}")
endif()
