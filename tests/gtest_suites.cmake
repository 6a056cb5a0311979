# q3m_add_gtest_suites(<target> <prefix>): one CTest entry per test suite of a GoogleTest
# program, "<prefix>.<suite>", so that a parallel run spreads the suites of one program
# over the cores. The suites are listed from the built program each time ctest starts,
# so that a suite added to a file is never left unregistered.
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
foreach(line IN LISTS lines)
  if(line MATCHES \"^([^ ].*)\\\\.( +#.*)?$\")
    set(suite \"\${CMAKE_MATCH_1}\")
    add_test(\"${prefix}.\${suite}\" \"\${exe}\" \"--gtest_filter=\${suite}.*\" --gtest_brief=1)
  endif()
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
