# The in-process MIDI consumer of the playback tests.
target_include_directories(${TBX_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../playback)
