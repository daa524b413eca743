# The in-process synthesizer stand-in is the MIDI tests' recording consumer.
target_include_directories(${TBX_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../midi)
