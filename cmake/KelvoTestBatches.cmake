# Read by CTest before it runs the tests (see kelvo_add_test): lists the
# test program's test cases and adds one CTest test for each batch of at most
# KELVO_TEST_BATCH cases of one test suite, run together in one process.
# Starting a sanitized test program costs about a second of CPU; a batch pays
# it once. Each case keeps its own time bound inside the process
# (KELVO_TEST_BOUND, see common/tests/support/TestTimeBound.cpp); the batch's
# CTest bound is that bound times its cases.
#
# Set by the including file: KELVO_TEST_TARGET, KELVO_TEST_PROGRAM,
# KELVO_TEST_BOUND, KELVO_TEST_BATCH, KELVO_TEST_LOCK, KELVO_TEST_ENVIRONMENT.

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

function(kelvo_add_batch suite cases part parts)
  list(LENGTH cases count)
  list(JOIN cases ":" filter)
  if(parts EQUAL 1)
    set(name "${suite}")
  else()
    set(name "${suite}.${part}of${parts}")
  endif()
  add_test("${name}" "${KELVO_TEST_PROGRAM}" "--gtest_filter=${filter}")
  math(EXPR bound "${KELVO_TEST_BOUND} * ${count}")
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
string(REPLACE ";" "\\;" kelvo_listing "${kelvo_listing}")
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

foreach(kelvo_suite IN LISTS kelvo_suites)
  string(MAKE_C_IDENTIFIER "${kelvo_suite}" kelvo_key)
  set(cases ${kelvo_cases_${kelvo_key}})
  list(LENGTH cases count)
  if(count EQUAL 0)
    continue()
  endif()
  math(EXPR parts "(${count} + ${KELVO_TEST_BATCH} - 1) / ${KELVO_TEST_BATCH}")
  # Cases are spread evenly over the batches, in listed order.
  set(first 0)
  foreach(part RANGE 1 ${parts})
    math(EXPR size "(${count} - ${first} + ${parts} - ${part}) / (${parts} - ${part} + 1)")
    list(SUBLIST cases ${first} ${size} batch)
    kelvo_add_batch("${kelvo_suite}" "${batch}" ${part} ${parts})
    math(EXPR first "${first} + ${size}")
  endforeach()
endforeach()
