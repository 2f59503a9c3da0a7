# Read by CTest after the discovered tests of tsl_websocket_tests and tsl_tools_tests: labels
# the tests that go through the real WebSocket (their suite names start with "WebSocket").
foreach(test IN LISTS tsl_websocket_tests_TESTS tsl_tools_tests_TESTS)
    if(test MATCHES "^WebSocket")
        set_tests_properties("${test}" PROPERTIES LABELS websocket)
    endif()
endforeach()
