# cmake -DFILE=<precompiled header> -DCOMPILER=<c++ compiler> -P WriteChecksum.cmake
#
# Writes <FILE>.sum, which the compiler cache hashes in place of the precompiled header: a
# checksum of what the header is made from. That is the text of the header that includes the
# others (cmake_pch.hxx beside it), the compiler's version, and the name, size and time of
# every file in the folders the system headers, JUCE's modules and the compiler's own headers
# come from (an updated package changes them).
get_filename_component(folder "${FILE}" DIRECTORY)
file(READ "${folder}/cmake_pch.hxx" inputs)

execute_process(COMMAND "${COMPILER}" --version OUTPUT_VARIABLE version)
execute_process(COMMAND "${COMPILER}" -print-resource-dir
                OUTPUT_VARIABLE resources OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(roots)
foreach(root /usr/include /usr/share/juce/modules /usr/lib/gcc /usr/x86_64-w64-mingw32/include "${resources}")
    if(root AND IS_DIRECTORY "${root}")
        list(APPEND roots "${root}")
    endif()
endforeach()
execute_process(COMMAND find ${roots} -type f -printf "%p %s %T@\\n"
                COMMAND sort
                OUTPUT_VARIABLE files ERROR_QUIET)

string(SHA1 checksum "${inputs}\n${version}\n${files}")
file(WRITE "${FILE}.sum.tmp" "${checksum}\n")
file(RENAME "${FILE}.sum.tmp" "${FILE}.sum")
