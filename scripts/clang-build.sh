# Sourced by the scripts that build with clang. The test build (build/debug) is Debug with
# AddressSanitizer and UndefinedBehaviorSanitizer and carries the fuzz targets: one build
# serves the whole test suite and the fuzzers, and clang compiles JUCE and the tests about a
# third faster than gcc.

tsl_debug_build=build/debug

# tsl_configure_clang_build <folder> <cmake options...>
tsl_configure_clang_build()
{
    local build="$1"
    shift
    # A folder configured with another compiler (gcc made build/debug before) starts afresh.
    local cache="$build/CMakeCache.txt"
    if [ -f "$cache" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$cache"; then
        rm -rf "$cache" "$build/CMakeFiles"
    fi
    cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "$@" >/dev/null
}

tsl_configure_debug_build()
{
    tsl_configure_clang_build "$tsl_debug_build" -DCMAKE_BUILD_TYPE=Debug \
        -DTSL_SANITIZE=address,undefined -DTSL_BUILD_FUZZERS=ON
}
