# The real-sound test measures timing in milliseconds: it runs alone, so the
# rest of the suite does not load the machine under the synthesizer.
set(TBX_TEST_PROPERTIES RUN_SERIAL TRUE RESOURCE_LOCK private_jack)
