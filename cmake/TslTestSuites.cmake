# tsl_discover_test_suites(<target> [LAUNCHER <program>] [PROPERTIES <name> <value> ...])
# One CTest entry per GoogleTest suite of a test executable ("NamedValueTree" runs
# NamedValueTree.*), listed after each build. A process per test case would spend most of
# the test time starting processes (a sanitized executable takes about half a second to
# start and to check for leaks at exit). A launcher, when given, runs each suite's command
# (tests/support/own-display.sh gives it a display of its own). ctest -R still selects by suite name; the executable's --gtest_filter
# selects single cases. The suites are also listed in <target>_TESTS for include files
# read after this one.
function(tsl_discover_test_suites target)
    cmake_parse_arguments(ARG "" "LAUNCHER" "PROPERTIES" ${ARGN})
    set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
    # A list cannot pass through a custom command's arguments unchanged.
    string(REPLACE ";" "|" properties "${ARG_PROPERTIES}")

    add_custom_command(TARGET ${target} POST_BUILD
        BYPRODUCTS "${ctest_file}"
        COMMAND "${CMAKE_COMMAND}"
            -D "TEST_TARGET=${target}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TEST_LAUNCHER=${ARG_LAUNCHER}"
            -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -D "TEST_PROPERTIES=${properties}"
            -D "CTEST_FILE=${ctest_file}"
            -P "${PROJECT_SOURCE_DIR}/cmake/TslTestSuitesList.cmake"
        VERBATIM)

    file(WRITE "${include_file}"
        "if(EXISTS \"${ctest_file}\")\n"
        "    include(\"${ctest_file}\")\n"
        "else()\n"
        "    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
