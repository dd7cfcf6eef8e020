# kelvo_add_library(<target> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
#   A static library whose public include root is its own folder.
function(kelvo_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# kelvo_add_test(<target> SOURCES ... LIBS ... [GUI] [TIMEOUT s] [RESOURCE_LOCK name] [ENVIRONMENT k=v ...])
#   One GoogleTest executable. CTest runs its test cases in batches of at
#   most KELVO_TEST_BATCH cases, one process a batch (cmake/KelvoTestBatches.cmake); each
#   case keeps the time bound TIMEOUT inside the process, so a hung socket or
#   thread fails fast instead of stalling CI.
#   GUI: a program of widget tests. It runs offscreen and links the guard
#   that fails and closes a modal dialog a test leaves unanswered
#   (kelvo_gui_test_support, object-framework/FlashComponents/tests/support/).
set(KELVO_TEST_BATCH 16 CACHE STRING "Most test cases CTest runs in one test process")
function(kelvo_add_test target)
  if(NOT KELVO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "TIMEOUT;RESOURCE_LOCK" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(ARG_GUI)
    list(APPEND ARG_LIBS kelvo_gui_test_support)
    list(APPEND ARG_ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  add_executable(${target} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/common/tests/support/TestTimeBound.cpp)
  # A test program compiles a file at a time: its files keep fixtures and
  # helpers of the same names, each in its own anonymous namespace.
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  # A test process's start is mostly the sanitizers'. Linked at a fixed
  # address, the program starts without the loader first rewriting millions
  # of pointers in its data (most of them the sanitizers' own records of
  # globals and checks), which was half of what a test's process cost.
  # The program's own code still builds as position-independent code.
  target_link_options(${target} PRIVATE -no-pie)
  # Test helpers every test program may use (registry folders of a test's own).
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/common/tests)
  set(batches "${CMAKE_CURRENT_BINARY_DIR}/${target}_batches.cmake")
  file(GENERATE OUTPUT "${batches}" CONTENT
"set(KELVO_TEST_TARGET [==[${target}]==])
set(KELVO_TEST_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(KELVO_TEST_WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(KELVO_TEST_BOUND ${ARG_TIMEOUT})
set(KELVO_TEST_BATCH ${KELVO_TEST_BATCH})
set(KELVO_TEST_LOCK [==[${ARG_RESOURCE_LOCK}]==])
set(KELVO_TEST_ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])
set(KELVO_TEST_RUNNER [==[${PROJECT_SOURCE_DIR}/cmake/kelvo-run-batch.sh]==])
set(KELVO_TEST_BATCH_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/KelvoTestBatches.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${batches}")
endfunction()

# kelvo_deploy_test_certs(<target>)
#   The secure connection trusts "cacert.pem" and presents "publicclient.pem"
#   from the program's folder: test programs get the simulator's test
#   certificates beside them, the key readable by its owner only.
function(kelvo_deploy_test_certs target)
  set(certs ${CMAKE_BINARY_DIR}/marlo-sim-certs)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
      ${certs}/cacert.pem ${certs}/publicclient.pem ${certs}/publicclient.key
      $<TARGET_FILE_DIR:${target}>
    COMMAND chmod 600 $<TARGET_FILE_DIR:${target}>/publicclient.key
    VERBATIM)
endfunction()

# kelvo_add_family_model(<target> SOURCES ... INCLUDE_DIR <dir> [PUBLIC_LIBS ...])
#   A unit family's model (CommissioningSuite/Units/<Family>/Model/): a static
#   library on the bus model, without Qt. Its modules register classes from
#   static objects, so every program takes it whole: through kelvo_units, or,
#   for the family's own tests and screens, as
#   "$<LINK_LIBRARY:WHOLE_ARCHIVE,<target>>" (never linked plainly beside that).
function(kelvo_add_family_model target)
  cmake_parse_arguments(ARG "" "INCLUDE_DIR" "SOURCES;PUBLIC_LIBS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${ARG_INCLUDE_DIR})
  target_link_libraries(${target} PUBLIC kelvo_entity ${ARG_PUBLIC_LIBS})
  target_link_libraries(kelvo_units INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
endfunction()

# kelvo_add_family_tests(<target> FAMILY <model target> SOURCES ... [LIBS ...] [TIMEOUT s])
#   A unit family's headless test program: the family's model, the simulator
#   and the bus model's test helpers (CommissioningSuite/Entity/tests/).
function(kelvo_add_family_tests target)
  cmake_parse_arguments(ARG "" "FAMILY;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  kelvo_add_test(${target}
    SOURCES ${ARG_SOURCES}
    LIBS "$<LINK_LIBRARY:WHOLE_ARCHIVE,${ARG_FAMILY}>" marlo_sim ${ARG_LIBS}
    TIMEOUT ${ARG_TIMEOUT})
  if(TARGET ${target})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/CommissioningSuite/Entity/tests)
    kelvo_deploy_test_certs(${target})
  endif()
endfunction()
