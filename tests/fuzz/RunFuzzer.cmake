# Runs one fuzz program for a bounded number of inputs from a fixed random
# seed, over a fresh copy of its corpus, and fails when it finds a crash.
# Called by CTest with PROGRAM, SEEDS, WORK, RUNS and MAX_LEN.

set(corpus ${WORK}/corpus)
set(artifacts ${WORK}/artifacts)
file(REMOVE_RECURSE ${corpus})
file(MAKE_DIRECTORY ${corpus} ${artifacts})

# New inputs go into the first directory, so the generated seeds stay as
# they were and every run starts from the same corpus. The memory limits
# turn an allocation the input cannot justify into a reported failure.
set(corpora ${corpus})
if(EXISTS ${SEEDS})
    list(APPEND corpora ${SEEDS})
endif()
execute_process(
    COMMAND ${PROGRAM} -seed=1 -runs=${RUNS} -max_len=${MAX_LEN}
        -rss_limit_mb=1024 -malloc_limit_mb=64 -timeout=10
        -artifact_prefix=${artifacts}/ ${corpora}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} found a failure (exit ${result}); the input is in ${artifacts}")
endif()
