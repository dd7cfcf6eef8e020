# Checks the batch machinery end to end on a program whose cases fail,
# crash, hang and exit (common/tests/batchrunner/FaultyCases.cpp): its listing
# goes through cmake/KelvoTestBatches.cmake as CTest would read it, each
# batch is run at once by cmake/kelvo-run-batch.sh, and every case must be
# reported by name, the faulty ones failed with how they ended, the others
# passed, whatever came before them.
#
# cmake -DPROGRAM=<faulty cases program> -DSOURCE_DIR=<tree> -DWORK_DIR=<dir> -P KelvoBatchRunnerCheck.cmake

set(KELVO_TEST_TARGET kelvo_faulty_cases)
set(KELVO_TEST_PROGRAM "${PROGRAM}")
set(KELVO_TEST_WORKING_DIRECTORY "${WORK_DIR}")
set(KELVO_TEST_BOUND 3)
set(KELVO_TEST_BATCH 16)
set(KELVO_TEST_LOCK "")
set(KELVO_TEST_ENVIRONMENT "")
set(KELVO_TEST_RUNNER "${SOURCE_DIR}/cmake/kelvo-run-batch.sh")
set(KELVO_TEST_BATCH_DIRECTORY "${WORK_DIR}")

set(ENV{KELVO_INJECT_FAULTS} 1)
set(ENV{KELVO_TEST_BOUND} 3)
set_property(GLOBAL PROPERTY kelvo_report "")
set_property(GLOBAL PROPERTY kelvo_batches 0)
# In place of CTest's own: a batch runs as soon as it is added.
function(add_test name)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  if(result EQUAL 0)
    message(FATAL_ERROR "The batch ${name} passed although its cases were made to fail:\n${out}")
  endif()
  set_property(GLOBAL APPEND_STRING PROPERTY kelvo_report "${out}")
  get_property(n GLOBAL PROPERTY kelvo_batches)
  math(EXPR n "${n} + 1")
  set_property(GLOBAL PROPERTY kelvo_batches ${n})
endfunction()
function(set_tests_properties)
endfunction()

include("${SOURCE_DIR}/cmake/KelvoTestBatches.cmake")

get_property(report GLOBAL PROPERTY kelvo_report)
set(expected
  "passed  Faults/Bracketed.IsListed/0"
  "passed  Faults/Bracketed.IsListed/1"
  "passed  Faults.BeforeTheFaults"
  "FAILED  Faults.AFailingCheck\n"
  "FAILED  Faults.ACrash (the process was killed by signal 6)"
  "FAILED  Faults.AHang (ran past its time bound)"
  "FAILED  Faults.AnExitWithSuccess (the process ended with status 0 before the case ended)"
  "passed  Faults.AfterTheFaults"
  "passed  Faults/Later.IsRun/0")
foreach(line IN LISTS expected)
  string(FIND "${report}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The batch report lacks \"${line}\":\n${report}")
  endif()
endforeach()
message(STATUS "Every case was run and reported by name:\n${report}")
