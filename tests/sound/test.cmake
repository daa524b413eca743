# The real-sound test measures timing in milliseconds: it runs alone, so the
# rest of the suite does not load the machine under the synthesizer.
# Like every JACK case it may first wait for the machine's one private JACK
# server, which suites run side by side take in turns (tests/common/
# PrivateJack.cpp waits up to five minutes for it); its limit covers that.
set(TBX_TEST_PROPERTIES RUN_SERIAL TRUE RESOURCE_LOCK private_jack TIMEOUT 420)
