# Read by CTest before it runs the tests (see kelvo_add_test): lists the
# test program's test cases and adds one CTest test for each batch of at most
# KELVO_TEST_BATCH cases, run together in one process. Starting a sanitized
# test program costs up to two seconds of CPU; a batch pays it once. A suite
# larger than a batch is spread evenly over batches of its own ("Suite.2of3");
# smaller suites, and such parts, share a batch with the suites listed after
# them while it has room, in the program's order; a batch is named after its
# parts ("SuiteA+SuiteB"), so `ctest -R SuiteB` still finds it. Each case
# keeps its own time bound inside the process (KELVO_TEST_BOUND, see
# common/tests/support/TestTimeBound.cpp); the batch's CTest bound is that
# bound times its cases.
#
# Set by the including file: KELVO_TEST_TARGET, KELVO_TEST_PROGRAM,
# KELVO_TEST_BOUND, KELVO_TEST_BATCH, KELVO_TEST_LOCK, KELVO_TEST_ENVIRONMENT,
# KELVO_TEST_RUNNER, KELVO_TEST_BATCH_DIRECTORY.

if(NOT EXISTS "${KELVO_TEST_PROGRAM}")
  add_test("${KELVO_TEST_TARGET}_NOT_BUILT" "${KELVO_TEST_TARGET}_NOT_BUILT")
  return()
endif()

execute_process(COMMAND "${KELVO_TEST_PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${KELVO_TEST_WORKING_DIRECTORY}"
  TIMEOUT 120
  OUTPUT_VARIABLE kelvo_listing
  ERROR_VARIABLE kelvo_listing_errors
  RESULT_VARIABLE kelvo_listing_result)
if(NOT kelvo_listing_result EQUAL 0)
  message(FATAL_ERROR "${KELVO_TEST_PROGRAM} could not list its tests (${kelvo_listing_result}):\n${kelvo_listing}\n${kelvo_listing_errors}")
endif()

# A batch is run by cmake/kelvo-run-batch.sh, which reads its cases from a
# file beside the program's batches, one a line, and runs every one of them
# whatever an earlier case did to its process. Its bound is its cases' own
# bounds and the start of a process for each (a crash restarts the rest).
function(kelvo_add_batch name cases)
  list(LENGTH cases count)
  list(JOIN cases "\n" listed)
  string(REPLACE "<kelvo-open-bracket>" "[" listed "${listed}")
  string(REPLACE "<kelvo-close-bracket>" "]" listed "${listed}")
  string(MAKE_C_IDENTIFIER "${name}" file_name)
  set(cases_file "${KELVO_TEST_BATCH_DIRECTORY}/${KELVO_TEST_TARGET}.${file_name}.cases")
  file(WRITE "${cases_file}" "${listed}\n")
  add_test("${name}" "${KELVO_TEST_RUNNER}" "${KELVO_TEST_PROGRAM}" "${cases_file}")
  math(EXPR bound "(${KELVO_TEST_BOUND} + 10) * ${count}")
  set(environment ${KELVO_TEST_ENVIRONMENT} "KELVO_TEST_BOUND=${KELVO_TEST_BOUND}")
  set_tests_properties("${name}" PROPERTIES
    WORKING_DIRECTORY "${KELVO_TEST_WORKING_DIRECTORY}"
    TIMEOUT ${bound}
    ENVIRONMENT "${environment}")
  if(KELVO_TEST_LOCK)
    set_tests_properties("${name}" PROPERTIES RESOURCE_LOCK "${KELVO_TEST_LOCK}")
  endif()
endfunction()

# Every suite's cases in listed order: "Suite." heads its cases, each case
# indented by two spaces; a "  # ..." tail names a parameter.
# A bracket would make CMake's list splitting join the lines up to its match
# (a parameter printed as "[1, 2" in a "# GetParam()" tail, say), dropping
# every case after it: brackets are kept out of the lists and put back where
# a batch's cases are written out.
string(REPLACE ";" "\\;" kelvo_listing "${kelvo_listing}")
string(REPLACE "[" "<kelvo-open-bracket>" kelvo_listing "${kelvo_listing}")
string(REPLACE "]" "<kelvo-close-bracket>" kelvo_listing "${kelvo_listing}")
string(REPLACE "\n" ";" kelvo_lines "${kelvo_listing}")
set(kelvo_suites "")
set(kelvo_suite "")
foreach(line IN LISTS kelvo_lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(kelvo_suite "${CMAKE_MATCH_1}")
    string(MAKE_C_IDENTIFIER "${kelvo_suite}" kelvo_key)
    list(APPEND kelvo_suites "${kelvo_suite}")
    set(kelvo_cases_${kelvo_key} "")
  elseif(line MATCHES "^  ([^ ]+)$" AND NOT kelvo_suite STREQUAL "")
    set(case "${CMAKE_MATCH_1}")
    if(NOT case MATCHES "^DISABLED_" AND NOT kelvo_suite MATCHES "(^|/)DISABLED_")
      list(APPEND kelvo_cases_${kelvo_key} "${kelvo_suite}.${case}")
    endif()
  endif()
endforeach()

# The parts, each at most a batch: a suite's cases, or an even share of them.
set(kelvo_batch_names "")
set(kelvo_batch_cases "")
function(kelvo_add_part name cases)
  list(LENGTH cases size)
  list(LENGTH kelvo_batch_cases held)
  math(EXPR together "${held} + ${size}")
  if(held GREATER 0 AND together GREATER KELVO_TEST_BATCH)
    list(JOIN kelvo_batch_names "+" batch)
    kelvo_add_batch("${batch}" "${kelvo_batch_cases}")
    set(kelvo_batch_names "")
    set(kelvo_batch_cases "")
  endif()
  list(APPEND kelvo_batch_names "${name}")
  list(APPEND kelvo_batch_cases ${cases})
  set(kelvo_batch_names "${kelvo_batch_names}" PARENT_SCOPE)
  set(kelvo_batch_cases "${kelvo_batch_cases}" PARENT_SCOPE)
endfunction()

foreach(kelvo_suite IN LISTS kelvo_suites)
  string(MAKE_C_IDENTIFIER "${kelvo_suite}" kelvo_key)
  set(cases ${kelvo_cases_${kelvo_key}})
  list(LENGTH cases count)
  if(count EQUAL 0)
    continue()
  endif()
  math(EXPR parts "(${count} + ${KELVO_TEST_BATCH} - 1) / ${KELVO_TEST_BATCH}")
  # Cases are spread evenly over the parts, in listed order.
  set(first 0)
  foreach(part RANGE 1 ${parts})
    math(EXPR size "(${count} - ${first} + ${parts} - ${part}) / (${parts} - ${part} + 1)")
    list(SUBLIST cases ${first} ${size} batch)
    if(parts EQUAL 1)
      kelvo_add_part("${kelvo_suite}" "${batch}")
    else()
      kelvo_add_part("${kelvo_suite}.${part}of${parts}" "${batch}")
    endif()
    math(EXPR first "${first} + ${size}")
  endforeach()
endforeach()
list(LENGTH kelvo_batch_cases kelvo_left)
if(kelvo_left GREATER 0)
  list(JOIN kelvo_batch_names "+" kelvo_batch)
  kelvo_add_batch("${kelvo_batch}" "${kelvo_batch_cases}")
endif()
