# The window tests capture the program's MIDI output with the playback
# tests' in-process consumer.
target_include_directories(${TBX_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../playback)
