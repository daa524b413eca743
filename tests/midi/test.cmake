# The JACK cases share one private server at a time; CTest runs them one
# after another instead of letting them queue for it under the suite's load.
# Killing and restarting the private JACK server and the synthesizer, as the
# link cases do, takes up to a minute on a loaded machine.
set(TBX_TEST_PROPERTIES RESOURCE_LOCK private_jack TIMEOUT 180)
