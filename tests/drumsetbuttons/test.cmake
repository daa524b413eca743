# The control tests share the fixture of the knob tests: a recording
# application, target views and windows on the test desktop.
target_sources(${TBX_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../knobs/ControlTestSupport.cpp)
target_include_directories(${TBX_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../knobs)
