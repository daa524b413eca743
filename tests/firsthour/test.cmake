# The whole program on a private X server and JACK server, with real sound:
# it runs alone, like the sound test, and borrows the sound test's recorder
# and onset detector.
target_sources(${TBX_TEST_TARGET} PRIVATE
    ${CMAKE_SOURCE_DIR}/tests/sound/AudioRecorder.cpp
    ${CMAKE_SOURCE_DIR}/tests/sound/OnsetDetector.cpp)
target_include_directories(${TBX_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests/sound)
if(TARGET Tamborix AND TARGET Klangwerk)
    add_dependencies(${TBX_TEST_TARGET} Tamborix Klangwerk)
endif()
# A JACK case first waits for the machine's one private JACK server, which
# suites run side by side take in turns (tests/common/PrivateJack.cpp waits
# up to five minutes for it); its limit covers that wait and its own run.
# The scenario itself plays a whole first hour with the real program: about
# 40 s on an idle machine, more than two minutes when every core is busy.
set(TBX_TEST_PROPERTIES RUN_SERIAL TRUE RESOURCE_LOCK private_jack TIMEOUT 540)
