# Read by CTest after the discovered tests of tsl_comm_tests: labels the WebSocket tests.
foreach(test IN LISTS tsl_comm_tests_TESTS)
    if(test MATCHES "^WebSocket")
        set_tests_properties("${test}" PROPERTIES LABELS websocket)
    endif()
endforeach()
