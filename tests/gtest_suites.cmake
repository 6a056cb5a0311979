# q3m_add_gtest_suites(<target> <prefix>): the test suites of a GoogleTest program as
# CTest entries of up to Q3M_SUITES_PER_TEST suites each, "<prefix>.<first>..<last>"
# (or "<prefix>.<suite>" for one), each labelled with the names of its suites
# (ctest -L <suite> runs the entry that holds it). Several entries per program let a
# parallel run spread one program's suites over the cores; several suites per entry
# spare a program start under the sanitizers (a quarter of a second each). The suites
# are listed from the built program each time ctest starts, so that a suite added to a
# file is never left unregistered. Each entry takes a slot of the "cpus" resource (see
# tests/CMakeLists.txt).
set(Q3M_SUITES_PER_TEST 6 CACHE STRING "GoogleTest suites run by one CTest entry")
# Suites that take several seconds each under the sanitizers: each is an entry of its own
# that a parallel run starts first (a high COST), so that the other entries fill the
# other cores meanwhile instead of one long entry ending the run alone (a clean tree has
# no measured costs for ctest to order by). Longest first: each starts before the ones
# after it (a COST that falls along the list).
set(Q3M_LONG_SUITES L4mPresetFourTest L4mPresetThreeTest SfpEyeMenuTest J3mFullFlashTest AudioMenuTest)

function(q3m_add_gtest_suites target prefix)
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${script}" CONTENT "
set(exe \"$<TARGET_FILE:${target}>\")
execute_process(COMMAND \"\${exe}\" --gtest_list_tests OUTPUT_VARIABLE listed RESULT_VARIABLE status
                ERROR_QUIET)
if(NOT status EQUAL 0)
  # Shows as a failing test: the program does not start or is not built.
  add_test(\"${prefix}.list\" \"\${exe}\" --gtest_list_tests)
  return()
endif()
string(REPLACE \"\\n\" \";\" lines \"\${listed}\")
set(suites)
foreach(line IN LISTS lines)
  if(line MATCHES \"^([^ ].*)\\\\.( +#.*)?$\")
    list(APPEND suites \"\${CMAKE_MATCH_1}\")
  endif()
endforeach()
set(long_suites \"${Q3M_LONG_SUITES}\")
set(cost 200)
foreach(suite IN LISTS long_suites)
  math(EXPR cost \"\${cost} - 10\")
  # (list(FIND): the test files are read under CMake's oldest policies.)
  list(FIND suites \"\${suite}\" found)
  if(NOT found EQUAL -1)
    list(REMOVE_ITEM suites \"\${suite}\")
    add_test(\"${prefix}.\${suite}\" \"\${exe}\" \"--gtest_filter=\${suite}.*\" --gtest_brief=1)
    set_tests_properties(\"${prefix}.\${suite}\" PROPERTIES LABELS \"\${suite}\" COST \${cost} RESOURCE_GROUPS cpus:1)
  endif()
endforeach()
list(LENGTH suites count)
set(at 0)
while(at LESS count)
  set(group)
  set(filter)
  foreach(i RANGE 1 ${Q3M_SUITES_PER_TEST})
    if(at LESS count)
      list(GET suites \${at} suite)
      list(APPEND group \"\${suite}\")
      string(APPEND filter \"\${suite}.*:\")
      math(EXPR at \"\${at} + 1\")
    endif()
  endforeach()
  list(GET group 0 first)
  list(GET group -1 last)
  if(first STREQUAL last)
    set(name \"${prefix}.\${first}\")
  else()
    set(name \"${prefix}.\${first}..\${last}\")
  endif()
  add_test(\"\${name}\" \"\${exe}\" \"--gtest_filter=\${filter}\" --gtest_brief=1)
  set_tests_properties(\"\${name}\" PROPERTIES LABELS \"\${group}\" RESOURCE_GROUPS cpus:1)
endwhile()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
