# Runs one fuzz target briefly: an empty scratch corpus first (where libFuzzer
# writes), the seed corpus second (only read). Fails when the target fails.
# The random seed is fixed, so that a run of the suite tries the same inputs
# each time; the long runs of fuzz/README.md look further.
foreach(var FUZZER SCRATCH CORPUS ARTIFACTS RUNS SECONDS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_fuzzer.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH} ${ARTIFACTS})
get_filename_component(name ${FUZZER} NAME)

execute_process(
  COMMAND ${FUZZER} -runs=${RUNS} -max_total_time=${SECONDS} -print_final_stats=1 -seed=1
          -artifact_prefix=${ARTIFACTS}/${name}- ${SCRATCH} ${CORPUS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${name} failed (${result}); the input that broke it is in ${ARTIFACTS}")
endif()
