# Fails when a file under src/ other than base/attributes.h spells a compiler attribute
# (__attribute__, [[gnu::...]], [[clang::...]], __declspec): the library names each one
# there for what it is for, and uses the name.
#   cmake -DSOURCE_DIR=<repository>/src -P check_attributes.cmake
cmake_minimum_required(VERSION 3.21)
set(spelling "__attribute__|(gnu|clang|msvc)::|\\[\\[ *using |__declspec")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp"
     "${SOURCE_DIR}/*.c")
set(found "")
foreach(source IN LISTS sources)
  if(source STREQUAL "base/attributes.h")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "${spelling}")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(APPEND found "\n  ${source}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "compiler attributes spelled outside base/attributes.h "
                      "(name the purpose there and use the name):${found}")
endif()
