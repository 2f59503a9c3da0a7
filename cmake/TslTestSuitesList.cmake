# Run after a test executable is built (see TslTestSuites.cmake): lists its GoogleTest
# suites and writes one add_test per suite to CTEST_FILE.
execute_process(
    COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_WORKING_DIR}"
    TIMEOUT 60
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE "${CTEST_FILE}")
    message(FATAL_ERROR "Could not list the tests of ${TEST_EXECUTABLE} (${result}):\n${output}${errors}")
endif()

# Suite lines have no indent and end with '.', optionally followed by a comment
# ("Prefix/Suite.  # TypeParam = int"); test lines are indented.
string(REPLACE ";" "\\;" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(suites "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(REMOVE_DUPLICATES suites)

set(launcher "")
if(TEST_LAUNCHER)
    set(launcher "[==[${TEST_LAUNCHER}]==] ")
endif()
set(script "")
foreach(suite IN LISTS suites)
    string(APPEND script
        "add_test([==[${suite}]==] ${launcher}[==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]")
    string(REPLACE "|" ";" properties "${TEST_PROPERTIES}")
    while(properties)
        list(POP_FRONT properties name value)
        string(APPEND script " ${name} [==[${value}]==]")
    endwhile()
    string(APPEND script ")\n")
endforeach()
string(APPEND script "set(${TEST_TARGET}_TESTS [==[${suites}]==])\n")

file(WRITE "${CTEST_FILE}.tmp" "${script}")
file(RENAME "${CTEST_FILE}.tmp" "${CTEST_FILE}")
