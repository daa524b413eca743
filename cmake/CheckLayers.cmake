# Compiles one line, `#include <header>`, with the include path of a layer,
# for every case of CASES (written by tests/CMakeLists.txt), and fails unless
# each compiles or is refused as the case expects. A header of a higher layer
# must not be found from a lower one; a layer's own headers must be.
#
#   cmake -DCOMPILER=<c++> -DCASES=<file> -DWORK=<folder> -P CheckLayers.cmake
#
# A case is one line: "<refused|found> <header> <layer> <dir>|<dir>|...".
file(STRINGS ${CASES} cases)
file(MAKE_DIRECTORY ${WORK})
set(faults 0)
set(index 0)
foreach(case IN LISTS cases)
    string(REGEX MATCH "^([a-z]+) ([^ ]+) ([^ ]+) (.*)$" matched "${case}")
    if(NOT matched)
        message(FATAL_ERROR "CheckLayers: malformed case '${case}'")
    endif()
    set(expect ${CMAKE_MATCH_1})
    set(header ${CMAKE_MATCH_2})
    set(layer ${CMAKE_MATCH_3})
    string(REPLACE "|" ";" dirs "${CMAKE_MATCH_4}")
    set(flags)
    foreach(dir IN LISTS dirs)
        if(NOT dir STREQUAL "")
            list(APPEND flags -I${dir})
        endif()
    endforeach()
    set(source ${WORK}/case${index}.cpp)
    math(EXPR index "${index} + 1")
    file(WRITE ${source} "#include <${header}>\n")
    execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${source}
        RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
    string(REGEX MATCH "[^\n]*(fatal error|error)[^\n]*" first_error "${errors}")
    if(result EQUAL 0 AND expect STREQUAL "refused")
        message(SEND_ERROR "${layer} reaches <${header}>, a header of a layer above it")
        math(EXPR faults "${faults} + 1")
    elseif(NOT result EQUAL 0 AND expect STREQUAL "found")
        message(SEND_ERROR "${layer} does not compile <${header}>: ${errors}")
        math(EXPR faults "${faults} + 1")
    elseif(expect STREQUAL "refused")
        message(STATUS "${layer} refuses <${header}>: ${first_error}")
    else()
        message(STATUS "${layer} compiles <${header}>")
    endif()
endforeach()
if(faults GREATER 0)
    message(FATAL_ERROR "${faults} layer case(s) wrong")
endif()
