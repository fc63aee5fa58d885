# Our C++ sources against the root's .clang-format: checked by the test
# `format` (make test), rewritten in place by make format.
#   cmake -DONDALIX_SOURCE_DIR=DIR [-DONDALIX_FORMAT_FIX=ON] -P cmake/Format.cmake
# The files are found when it runs, so a new one is checked without a configure.

# Another major version breaks some lines differently; 14 is Debian 12's.
find_program(ONDALIX_CLANG_FORMAT NAMES clang-format-14 clang-format)
if(NOT ONDALIX_CLANG_FORMAT)
    message("Format check skipped: clang-format not found (Debian package clang-format)")
    return()
endif()

file(GLOB_RECURSE sources RELATIVE ${ONDALIX_SOURCE_DIR}
    ${ONDALIX_SOURCE_DIR}/core/*.cpp ${ONDALIX_SOURCE_DIR}/core/*.h
    ${ONDALIX_SOURCE_DIR}/desktop/*.cpp ${ONDALIX_SOURCE_DIR}/desktop/*.h
    ${ONDALIX_SOURCE_DIR}/web/*.cpp ${ONDALIX_SOURCE_DIR}/web/*.h
    ${ONDALIX_SOURCE_DIR}/tools/*.cpp ${ONDALIX_SOURCE_DIR}/tools/*.h
    ${ONDALIX_SOURCE_DIR}/tests/*.cpp ${ONDALIX_SOURCE_DIR}/tests/*.h)
# The decoder's test files are inputs, not code.
list(FILTER sources EXCLUDE REGEX "^tests/data/")
list(SORT sources)

if(ONDALIX_FORMAT_FIX)
    execute_process(COMMAND ${ONDALIX_CLANG_FORMAT} -i ${sources} WORKING_DIRECTORY ${ONDALIX_SOURCE_DIR}
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "clang-format failed")
    endif()
else()
    execute_process(COMMAND ${ONDALIX_CLANG_FORMAT} --dry-run -Werror ${sources} WORKING_DIRECTORY ${ONDALIX_SOURCE_DIR}
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "The lines above differ from .clang-format: make format rewrites them")
    endif()
endif()
