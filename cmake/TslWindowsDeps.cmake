# The third-party libraries of the Windows build, built once by scripts/build-windows.sh
# into folders of their own (given as TSL_WINDOWS_*), as the targets the Linux build gets
# from its packages. zlib is Debian's libz-mingw-w64-dev.

function(tsl_windows_library target kind path)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "${path} is missing: run scripts/build-windows.sh")
    endif()
    add_library(${target} ${kind} IMPORTED GLOBAL)
    if(kind STREQUAL "STATIC")
        set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${path}")
    endif()
endfunction()

set(tsl_mingw_root "${CMAKE_FIND_ROOT_PATH}")

tsl_windows_library(tsl_win_zlib STATIC "${tsl_mingw_root}/lib/libz.a")
tsl_windows_library(tsl_win_png STATIC "${TSL_WINDOWS_PNG}/lib/libpng16.a")
target_include_directories(tsl_win_png INTERFACE "${TSL_WINDOWS_PNG}/include")
target_link_libraries(tsl_win_png INTERFACE tsl_win_zlib)
tsl_windows_library(tsl_win_jpeg STATIC "${TSL_WINDOWS_JPEG}/lib/libjpeg.a")
target_include_directories(tsl_win_jpeg INTERFACE "${TSL_WINDOWS_JPEG}/include")

# Boost's headers come through a folder that holds only boost/ (never the build machine's
# /usr/include as a whole).
add_library(Boost::headers INTERFACE IMPORTED GLOBAL)
target_include_directories(Boost::headers SYSTEM INTERFACE "${TSL_WINDOWS_BOOST}/include")
target_link_libraries(Boost::headers INTERFACE ws2_32 mswsock)
tsl_windows_library(Boost::json STATIC "${TSL_WINDOWS_BOOST}/lib/libboost_json.a")
target_link_libraries(Boost::json INTERFACE Boost::headers)

if(TSL_BUILD_TESTS)
    tsl_windows_library(GTest::gtest STATIC "${TSL_WINDOWS_GTEST}/lib/libgtest.a")
    target_include_directories(GTest::gtest SYSTEM INTERFACE "${TSL_WINDOWS_GTEST}/include")
    tsl_windows_library(GTest::gmock STATIC "${TSL_WINDOWS_GTEST}/lib/libgmock.a")
    target_link_libraries(GTest::gmock INTERFACE GTest::gtest)
endif()
