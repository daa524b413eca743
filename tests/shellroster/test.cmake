# The roster tests start a helper application of their own in separate
# processes.
add_executable(roster_helper ${CMAKE_CURRENT_LIST_DIR}/helper/RosterHelper.cpp)
target_link_libraries(roster_helper PRIVATE tamborix_core)
add_dependencies(${TBX_TEST_TARGET} roster_helper)
target_compile_definitions(${TBX_TEST_TARGET} PRIVATE
    ROSTER_HELPER="$<TARGET_FILE:roster_helper>")
