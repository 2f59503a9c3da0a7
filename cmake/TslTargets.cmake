# Helpers shared by every layer's CMakeLists.

# Warnings for our own code (not for JUCE's modules).
add_library(tsl_warnings INTERFACE)
target_compile_options(tsl_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-missing-field-initializers
    # GCC 12 reports false -Wrestrict positives inside std::string at -O3.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-error=restrict>
    $<$<BOOL:${TSL_WERROR}>:-Werror>)
option(TSL_WERROR "Treat warnings in our own code as errors" ON)

# tsl_add_layer(<name> <folder> [DEPS ...])
# One static library per source folder: every .cpp below the folder is part of it,
# headers are included relative to the project root ("model/Poser.h").
function(tsl_add_layer name folder)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/${folder}/*.cpp"
        "${PROJECT_SOURCE_DIR}/${folder}/*.h")
    if(NOT sources)
        set(sources "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE tsl_warnings ${ARG_PRIVATE_DEPS})
endfunction()
