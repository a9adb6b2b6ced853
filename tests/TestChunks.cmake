# Read by CTest for each test program: lists the program's tests and adds
# one CTest entry per few tests of a suite. A test program's start (the
# sanitizers' set-up, the leak check at its end, Qt's libraries) costs more
# than most tests, so tests share a process in small groups; a suite's tests
# never mix with another suite's.
#
# Expects ZOV_CHUNK_PROGRAM, ZOV_CHUNK_DIR, ZOV_CHUNK_SIZE, ZOV_CHUNK_ALONE,
# the tests that need a process of their own, and ZOV_CHUNK_LONG_SUITES, the
# suites to start first.

execute_process(COMMAND "${ZOV_CHUNK_PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 120)
get_filename_component(program_name "${ZOV_CHUNK_PROGRAM}" NAME)
if(NOT status EQUAL 0)
  add_test("${program_name}.ListingFailed" "${ZOV_CHUNK_PROGRAM}" --gtest_list_tests)
  return()
endif()

function(zov_add_chunk)
  if(NOT chunk)
    return()
  endif()
  list(LENGTH chunk count)
  list(JOIN chunk ":" filter)
  set(name "${suite}")
  if(chunk_index GREATER 0 OR count EQUAL ZOV_CHUNK_SIZE)
    set(name "${suite}#${chunk_index}")
  endif()
  add_test("${name}" "${ZOV_CHUNK_PROGRAM}" "--gtest_filter=${filter}")
  set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${ZOV_CHUNK_DIR}"
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  # CTest starts the costliest first; the others keep the times it measured.
  list(FIND ZOV_CHUNK_LONG_SUITES "${suite}" long)
  if(NOT long EQUAL -1)
    set_tests_properties("${name}" PROPERTIES COST 60)
  endif()
endfunction()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(chunk "")
set(chunk_index 0)
foreach(line IN LISTS lines)
  # "Suite." or "Prefix/Suite.  # TypeParam = ..."; tests are indented.
  if(line MATCHES "^([^ #]+)\\.")
    zov_add_chunk()
    set(suite "${CMAKE_MATCH_1}")
    set(chunk "")
    set(chunk_index 0)
  elseif(line MATCHES "^  ([^ #]+)")
    set(test_name "${suite}.${CMAKE_MATCH_1}")
    list(FIND ZOV_CHUNK_ALONE "${test_name}" alone)
    if(NOT alone EQUAL -1)
      add_test("${test_name}" "${ZOV_CHUNK_PROGRAM}" "--gtest_filter=${test_name}")
      set_tests_properties("${test_name}" PROPERTIES WORKING_DIRECTORY "${ZOV_CHUNK_DIR}"
                           ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
      continue()
    endif()
    list(APPEND chunk "${test_name}")
    list(LENGTH chunk count)
    if(count EQUAL ZOV_CHUNK_SIZE)
      zov_add_chunk()
      set(chunk "")
      math(EXPR chunk_index "${chunk_index} + 1")
    endif()
  endif()
endforeach()
zov_add_chunk()
