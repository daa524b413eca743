# Runs on the test desktop and against the real Klangwerk on a private JACK
# server: it needs the tests' fixtures, so it is built only with the tests.
if(TARGET tbx_testsupport AND TARGET klangwerk_core)
    target_sources(${TBX_BENCH_TARGET} PRIVATE
        ${CMAKE_SOURCE_DIR}/tests/sound/AudioRecorder.cpp
        ${CMAKE_SOURCE_DIR}/tests/sound/OnsetDetector.cpp
        ${CMAKE_SOURCE_DIR}/tests/klangwerk/KlangwerkProcess.cpp)
    target_include_directories(${TBX_BENCH_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests/sound
        ${CMAKE_SOURCE_DIR}/tests/klangwerk ${CMAKE_SOURCE_DIR}/tests/midi)
    target_link_libraries(${TBX_BENCH_TARGET} PRIVATE tbx_testsupport klangwerk_core)
    add_dependencies(${TBX_BENCH_TARGET} Klangwerk)
else()
    set_target_properties(${TBX_BENCH_TARGET} PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()
