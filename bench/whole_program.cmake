# Drives the real program on a private X server: it needs the tests'
# fixtures and the first-hour test's hands and eyes, so it is built only with
# the tests.
if(TARGET tbx_testsupport)
    target_sources(${TBX_BENCH_TARGET} PRIVATE
        ${CMAKE_SOURCE_DIR}/tests/firsthour/XSession.cpp
        ${CMAKE_SOURCE_DIR}/tests/firsthour/ProgramGeometry.cpp)
    target_include_directories(${TBX_BENCH_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests/firsthour)
    target_link_libraries(${TBX_BENCH_TARGET} PRIVATE tbx_testsupport)
    add_dependencies(${TBX_BENCH_TARGET} Tamborix Klangwerk)
else()
    set_target_properties(${TBX_BENCH_TARGET} PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()
