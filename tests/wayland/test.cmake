# The output's scale is also read straight from the compositor, through the
# Wayland client library (which SDL's development files bring along).
find_library(TBX_WAYLAND_CLIENT wayland-client)
if(TBX_WAYLAND_CLIENT)
    target_link_libraries(${TBX_TEST_TARGET} PRIVATE ${TBX_WAYLAND_CLIENT})
    target_compile_definitions(${TBX_TEST_TARGET} PRIVATE TBX_HAVE_WAYLAND_CLIENT=1)
endif()
