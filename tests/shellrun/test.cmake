# The real run needs the program itself.
add_dependencies(${TBX_TEST_TARGET} Tamborix)
