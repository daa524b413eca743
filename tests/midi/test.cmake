# The JACK cases share one private server at a time; CTest runs them one
# after another instead of letting them queue for it under the suite's load.
set(TBX_TEST_PROPERTIES RESOURCE_LOCK private_jack)
