# Checks that every C++ file follows .clang-format, as ctest test "format":
#   cmake -DSOURCE_DIR=<repository> -DCLANG_FORMAT=<clang-format> -P tests/Format.cmake
# To fix: run clang-format -i on the files named, or `git clang-format` on the lines you changed.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT CLANG_FORMAT)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<dir> -DCLANG_FORMAT=<program> -P Format.cmake")
endif()

file(GLOB_RECURSE files
     "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.c"
     "${SOURCE_DIR}/tests/*.h" "${SOURCE_DIR}/tests/*.cpp"
     "${SOURCE_DIR}/bench/*.h" "${SOURCE_DIR}/bench/*.cpp"
     "${SOURCE_DIR}/tools/*.h" "${SOURCE_DIR}/tools/*.cpp")
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no C++ files found under ${SOURCE_DIR}")
endif()

execute_process(COMMAND "${CLANG_FORMAT}" --dry-run -Werror --style=file ${files}
                WORKING_DIRECTORY "${SOURCE_DIR}"
                RESULT_VARIABLE result ERROR_VARIABLE report)
if(NOT result EQUAL 0)
  string(REGEX MATCHALL "[^\n]*: error: code should be clang-formatted[^\n]*" findings "${report}")
  list(LENGTH findings n)
  string(REPLACE ";" "\n" findings "${findings}")
  message(FATAL_ERROR "${n} places do not follow .clang-format:\n${findings}")
endif()
message(STATUS "${count} files follow .clang-format")
