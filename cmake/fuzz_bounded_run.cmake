# One bounded run of a fuzz target, as the CTest test fuzz_NAME (label fuzz):
#   cmake -DFUZZER=<program> -DCORPUS=<seed folder> -DWORK=<scratch folder>
#         -DARTIFACT_PREFIX=<crash file prefix> -P fuzz_bounded_run.cmake
#
# libFuzzer adds every input it finds to its first folder, so it works on a
# fresh copy of the seed corpus and the committed one never grows by itself.
# It stops after QUORVEL_FUZZ_RUNS runs or QUORVEL_FUZZ_SECONDS seconds
# (environment, default 20000 and 60), whichever comes first: the dispatcher,
# which runs whole tool calls, may reach the time first. A fixed seed makes a
# failure come back on the next run, and a crashing input is kept at
# ARTIFACT_PREFIX.
foreach(variable FUZZER CORPUS WORK ARTIFACT_PREFIX)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "fuzz_bounded_run.cmake needs -D${variable}=...")
  endif()
endforeach()

set(runs 20000)
if(DEFINED ENV{QUORVEL_FUZZ_RUNS})
  set(runs $ENV{QUORVEL_FUZZ_RUNS})
endif()
set(seconds 60)
if(DEFINED ENV{QUORVEL_FUZZ_SECONDS})
  set(seconds $ENV{QUORVEL_FUZZ_SECONDS})
endif()

file(REMOVE_RECURSE ${WORK})
file(COPY ${CORPUS}/ DESTINATION ${WORK})
get_filename_component(artifact_dir ${ARTIFACT_PREFIX} DIRECTORY)
file(MAKE_DIRECTORY ${artifact_dir})

message(STATUS "fuzzing for ${runs} runs or ${seconds} seconds")
execute_process(
  COMMAND ${FUZZER} -runs=${runs} -max_total_time=${seconds} -seed=1 -artifact_prefix=${ARTIFACT_PREFIX} ${WORK}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${FUZZER} ended with ${status}; crashing inputs are kept at ${ARTIFACT_PREFIX}*")
endif()
