# What the program reports as its version (the About box, the exception
# report): the project's version, a build number (the number of commits) and
# the commit it was built from, read from git at configure time. Without git,
# or outside a repository, the build number is 0 and the commit "unknown".
# A new commit makes the next build configure again, so the texts follow HEAD.
#
# kelvo_build_version(<out-dir>) writes <out-dir>/KelvoBuildVersion.h.

function(kelvo_build_version out_dir)
  set(KELVO_VERSION_BUILD 0)
  set(KELVO_VERSION_COMMIT "unknown")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(
      COMMAND ${GIT_EXECUTABLE} describe --always --dirty --abbrev=12
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE commit RESULT_VARIABLE commit_rc
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(
      COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE count RESULT_VARIABLE count_rc
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(commit_rc EQUAL 0 AND count_rc EQUAL 0 AND commit MATCHES "^[0-9A-Za-z._-]+$" AND count MATCHES "^[0-9]+$")
      set(KELVO_VERSION_COMMIT ${commit})
      # The build number has 16 bits, as the version resource it stands for.
      if(count GREATER 65535)
        set(count 65535)
      endif()
      set(KELVO_VERSION_BUILD ${count})
      # HEAD and the branch it names: a commit or a checkout changes one of them.
      execute_process(
        COMMAND ${GIT_EXECUTABLE} rev-parse --git-path HEAD
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE watched OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      execute_process(
        COMMAND ${GIT_EXECUTABLE} symbolic-ref -q HEAD
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE branch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(branch)
        execute_process(
          COMMAND ${GIT_EXECUTABLE} rev-parse --git-path ${branch}
          WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
          OUTPUT_VARIABLE branch_file OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        list(APPEND watched ${branch_file})
      endif()
      foreach(file IN LISTS watched)
        if(NOT IS_ABSOLUTE ${file})
          set(file ${PROJECT_SOURCE_DIR}/${file})
        endif()
        if(EXISTS ${file})
          set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
        endif()
      endforeach()
    endif()
  endif()
  message(STATUS "Program version ${PROJECT_VERSION} build ${KELVO_VERSION_BUILD} commit ${KELVO_VERSION_COMMIT}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/KelvoBuildVersion.h.in ${out_dir}/KelvoBuildVersion.h @ONLY)
endfunction()
