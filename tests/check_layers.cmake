# Fails when a file under src/ includes a header of a folder above its own or beside it.
# base (the compiler's attributes) is beneath everything and every folder may include it;
# arch (the processors' instructions), system (the operating systems' glue) and value (the
# record and its vocabulary) stand on it alone; fpu (the floating-point unit's settings)
# stands on arch and system, and no other folder includes arch but math (the x87 steps of
# the 64-bit Windows DLL's pow), nor system but eval (the math-error messages' channel);
# math (the numerical routines) stands on fpu; parse
# stands on value and fpu; eval on value, fpu, math and system; program (prepared
# expressions) on value, fpu, math, parse and eval; api on all of them but arch and
# system. A folder not listed here fails too.
#   cmake -DSOURCE_DIR=<repository>/src -P check_layers.cmake
cmake_minimum_required(VERSION 3.21)
set(layers base arch system value fpu math parse eval program api)
set(allowed_base base)
set(allowed_arch base arch)
set(allowed_system base system)
set(allowed_value base value)
set(allowed_fpu base arch system fpu)
set(allowed_math base arch fpu math)
set(allowed_parse base value fpu parse)
set(allowed_eval base value fpu math system eval)
set(allowed_program base value fpu math parse eval program)
set(allowed_api base value fpu math parse eval program api)

set(violations "")
file(GLOB folders LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${SOURCE_DIR}/${folder}" AND NOT folder IN_LIST layers)
    string(APPEND violations "\n  ${folder}/: a folder with no place among the layers")
  endif()
endforeach()
foreach(layer IN LISTS layers)
  file(GLOB sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" instructions REGEX "__asm__( __volatile__)? *\\(\"[a-z]")
    if(instructions AND NOT layer STREQUAL "arch")
      file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
      string(APPEND violations "\n  ${shown}: an instruction outside arch/")
    endif()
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
  message(FATAL_ERROR "includes that run against the layers "
                      "(base < everything; arch, system < fpu < math; arch < math; value, fpu < parse; "
                      "value, fpu, math, system < eval; value, fpu, math, parse, eval < program; "
                      "all but arch and system < api; instructions in arch alone):"
                      "${violations}")
endif()
