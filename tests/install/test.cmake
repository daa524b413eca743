# The install test runs cmake --install on this build tree.
target_compile_definitions(${TBX_TEST_TARGET} PRIVATE TBX_CMAKE_COMMAND="${CMAKE_COMMAND}")
foreach(target Tamborix Klangwerk)
    if(TARGET ${target})
        add_dependencies(${TBX_TEST_TARGET} ${target})
    endif()
endforeach()
