# The start-up benchmark watches the program's windows on a private X server.
pkg_check_modules(TBX_X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(${TBX_BENCH_TARGET} PRIVATE PkgConfig::TBX_X11)
add_dependencies(${TBX_BENCH_TARGET} Tamborix)
