#!/usr/bin/env bash
# Cross-builds Tessarel for Windows x64 with MinGW-w64 into the portable tree
# build/windows/Tessarel (bin/Tessarel.exe with the C and C++ runtimes linked in; temp/,
# log/ and the host plug-in files are made beside it as on Linux). Installs what it needs
# with apt-get; a package that is still missing is named and the script stops with status 1.
# The third-party libraries built for Windows are kept in ~/.cache/tessarel/windows-deps
# (or TSL_WINDOWS_DEPS), one folder per library and version, so a second run builds only
# the project. Extra arguments go to the build (e.g. --target tsl_model_tests).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/windows-common.sh

tsl_require_build_packages
tsl_build_dependencies
tsl_configure_windows -DTSL_BUILD_TESTS=ON
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(--target Tessarel)
cmake --build "$tsl_windows_build" -j "$tsl_windows_jobs" "${targets[@]}"

exe="$tsl_windows_build/Tessarel/bin/Tessarel.exe"
if [ -f "$exe" ]; then
    file -b "$exe" | grep -q 'PE32+ executable (GUI) x86-64' || {
        echo "error: $exe is not a PE32+ x86-64 program: $(file -b "$exe")" >&2
        exit 1
    }
    # Only DLLs that ship with Windows.
    system_dlls='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comdlg32|comctl32|shlwapi|ws2_32|mswsock|winmm|imm32|version|wininet|rpcrt4|crypt32|dbghelp|msvcrt|uuid|opengl32|dwmapi|dxgi|d2d1|dwrite|d3d11|setupapi|uxtheme|iphlpapi|netapi32|wsock32|userenv|bcrypt|secur32|ntdll|api-ms-win-.*)\.dll$'
    foreign=$("${tsl_mingw}-objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | grep -Ev "$system_dlls" || true)
    if [ -n "$foreign" ]; then
        echo "error: $exe needs DLLs that do not ship with Windows: $foreign" >&2
        exit 1
    fi
    echo "Built $exe"
fi
