# Cross-compiles for Windows x64 with Debian's MinGW-w64 (the POSIX-threads variant, whose
# C++ runtime has std::thread and std::mutex). Used by scripts/build-windows.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(tsl_mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${tsl_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${tsl_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${tsl_mingw_triple}-windres)
set(CMAKE_AR ${tsl_mingw_triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${tsl_mingw_triple}-gcc-ranlib-posix CACHE FILEPATH "")

# Headers and libraries of the target only; programs (juceaide, gzip) of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${tsl_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthreads are linked in: the program needs only the DLLs
# that ship with Windows.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests run the programs under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
