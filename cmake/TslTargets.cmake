# Helpers shared by every layer's CMakeLists.

# Warnings for our own code (not for JUCE's modules). The option comes first: a fresh
# configure must see it when the flags are set.
option(TSL_WERROR "Treat warnings in our own code as errors" ON)
add_library(tsl_warnings INTERFACE)
target_compile_options(tsl_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-missing-field-initializers
    # GCC 12 reports false -Wrestrict positives inside std::string at -O3.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-error=restrict>
    $<$<BOOL:${TSL_WERROR}>:-Werror>)
if("undefined" IN_LIST TSL_SANITIZERS)
    target_compile_options(tsl_warnings INTERFACE -fsanitize=undefined -fno-sanitize-recover=undefined)
endif()

# Sanitizer builds carry line tables only: the sanitizers' reports need no more, and it saves
# about a fifth of the compile time and most of the test executables' size. Linked after
# JUCE's recommended flags (which ask for full debug information in Debug builds) so that
# it comes later on the command line. TSL_FULL_DEBUG_INFO=ON keeps everything, for a debugger.
option(TSL_FULL_DEBUG_INFO "Full debug information in sanitizer builds (for a debugger)" OFF)
add_library(tsl_debug_info INTERFACE)
if(TSL_SANITIZERS AND NOT TSL_FULL_DEBUG_INFO)
    target_compile_options(tsl_debug_info INTERFACE -g1)
endif()

# tsl_add_layer(<name> <folder> [EXCLUDE_REGEX <regex>] [DEPS ...] [PRIVATE_DEPS ...])
# One static library per source folder: every .cpp below the folder is part of it (except
# the paths the regex matches: another platform's files), headers are included relative to
# the project root ("model/Poser.h").
function(tsl_add_layer name folder)
    cmake_parse_arguments(ARG "" "EXCLUDE_REGEX" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/${folder}/*.cpp"
        "${PROJECT_SOURCE_DIR}/${folder}/*.h")
    if(ARG_EXCLUDE_REGEX)
        list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE_REGEX}")
    endif()
    if(NOT sources)
        set(sources "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE tsl_warnings ${ARG_PRIVATE_DEPS})
    tsl_use_pch(${name})
endfunction()

# Precompiled JUCE headers. Parsing them is most of a file's compile time in Debug, so one
# header is compiled once (tsl_pch, in the flags our own code shares) and reused by every
# layer and test executable. TSL_PCH=OFF turns it off.
option(TSL_PCH "Precompile JUCE's headers once and reuse them" ON)

# tsl_add_pch_target(<name>): a target that precompiles JUCE's headers in the flags our own
# code shares. A library compiled with other code-generation flags (the fuzzers' coverage
# instrumentation) needs one of its own: clang refuses a header built with other features.
function(tsl_add_pch_target name)
    if(NOT TSL_PCH)
        return()
    endif()
    add_library(${name} STATIC "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
    target_link_libraries(${name} PRIVATE tsl_juce tsl_warnings)
    target_precompile_headers(${name} PRIVATE
        <juce_core/juce_core.h>
        <juce_data_structures/juce_data_structures.h>
        <juce_events/juce_events.h>
        <juce_graphics/juce_graphics.h>
        <juce_gui_basics/juce_gui_basics.h>)

    # clang refuses a precompiled header older than the headers in it: without the time
    # stamp, one restored from the compiler cache in another checkout stays usable.
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>)

    # The compiler cache would hash the 300-MB header at every compile that uses it (seconds
    # each, even on a hit); a checksum file beside it is hashed instead. Its own target runs
    # before anything that reuses the header compiles (the library's post-build step would
    # not: Ninja compiles a dependent's files before the library is linked).
    #
    # The checksum is of what the header is made from, not of its bytes: clang writes the
    # checkout's path into them, so a checksum of the bytes differs in every clone and the
    # cache would miss for every file that reuses the header. The flags are in the command
    # lines of those files, which the cache hashes itself.
    set(pch "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx${CMAKE_PCH_EXTENSION}")
    add_custom_command(OUTPUT "${pch}.sum"
        COMMAND "${CMAKE_COMMAND}" -DFILE=${pch} -DCOMPILER=${CMAKE_CXX_COMPILER}
                -P "${PROJECT_SOURCE_DIR}/cmake/WriteChecksum.cmake"
        DEPENDS "${pch}" "${PROJECT_SOURCE_DIR}/cmake/WriteChecksum.cmake"
        VERBATIM)
    add_custom_target(${name}_checksum DEPENDS "${pch}.sum")
    add_dependencies(${name}_checksum ${name})
endfunction()

# tsl_use_pch(<target> [<pch target>]): compile with the precompiled headers of tsl_pch, or of
# the given target.
function(tsl_use_pch target)
    set(from tsl_pch)
    if(ARGC GREATER 1)
        set(from ${ARGV1})
    endif()
    if(TARGET ${from})
        set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${from})
        add_dependencies(${target} ${from} ${from}_checksum)
    endif()
endfunction()
