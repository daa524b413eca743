# The JACK cases share one private server at a time; CTest runs them one
# after another instead of letting them queue for it under the suite's load.
# A JACK case first waits for the machine's one private JACK server, which
# suites run side by side take in turns (tests/common/PrivateJack.cpp waits
# up to five minutes for it); its limit covers that wait and its own run.
# Killing and restarting the server and the synthesizer, as the link cases
# do, takes up to a minute on a loaded machine.
set(TBX_TEST_PROPERTIES RESOURCE_LOCK private_jack TIMEOUT 420)
