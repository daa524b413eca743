# The real synthesizer on a private JACK server, heard through the sound
# tests' recorder and onset detector; its settings are written with its own
# code. The JACK cases take turns with the other tests of a private server.
target_sources(${TBX_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../sound/AudioRecorder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../sound/OnsetDetector.cpp)
target_include_directories(${TBX_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../sound)
target_link_libraries(${TBX_TEST_TARGET} PRIVATE klangwerk_core)
add_dependencies(${TBX_TEST_TARGET} Klangwerk)
# A JACK case first waits for the machine's one private JACK server, which
# suites run side by side take in turns (tests/common/PrivateJack.cpp waits
# up to five minutes for it); its limit covers that wait and its own run.
set(TBX_TEST_PROPERTIES RESOURCE_LOCK private_jack TIMEOUT 420)
