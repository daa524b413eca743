# Data built into test_storage, found again by the resource tests.
tbx_add_resources(${TBX_TEST_TARGET} NAME storage_test
    FILES ${CMAKE_CURRENT_LIST_DIR}/data/pixel.png
    TYPE "TEXT" FILES ${CMAKE_CURRENT_LIST_DIR}/data/greeting.txt
                      ${CMAKE_CURRENT_LIST_DIR}/data/empty.bin
    TYPE "ICON" ENTRY "BEOS:L:application/x-tamborix-song" ${CMAKE_CURRENT_LIST_DIR}/data/icon.bin)
