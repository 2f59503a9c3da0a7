# Shared by scripts/build-windows.sh and scripts/test-windows.sh (sourced, not run): the
# packages of the Windows cross build, the third-party libraries built for Windows once
# per version, and the configured build folder.
#
# TSL_WINDOWS_DEPS (default ~/.cache/tessarel/windows-deps) holds one folder per library
# and version; delete a folder to build that library again. TSL_WINDOWS_NO_INSTALL=1 only
# checks the packages. TSL_WINDOWS_JOBS (default 2) is the build's parallelism.

tsl_windows_deps="${TSL_WINDOWS_DEPS:-$HOME/.cache/tessarel/windows-deps}"
# TSL_WINDOWS_TESTING=1 (scripts/test-windows.sh) builds into build/windows-test with light
# optimisation, which compiles in about three fifths of a Release build's time; without it
# the program is built for release into build/windows.
if [ "${TSL_WINDOWS_TESTING:-0}" = 1 ]; then
    tsl_windows_build="build/windows-test"
    tsl_windows_config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG"
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG")
else
    tsl_windows_build="build/windows"
    tsl_windows_config=(-DCMAKE_BUILD_TYPE=Release)
fi
tsl_windows_jobs="${TSL_WINDOWS_JOBS:-2}"
tsl_toolchain="$PWD/cmake/MinGW-w64-x86_64.cmake"
tsl_mingw=x86_64-w64-mingw32

# Debian's source packages of the libraries JUCE needs and Debian removed from its copy.
tsl_png_source=libpng1.6
tsl_png_version=1.6.39-2+deb12u5
tsl_jpeg_source=libjpeg-turbo
tsl_jpeg_version=1:2.1.5-2

# What each package brings that the build uses (a program on PATH or a file).
declare -A tsl_package_provides=(
    [cmake]=cmake
    [ninja-build]=ninja
    [dpkg-dev]=dpkg-source
    [gzip]=gzip
    [file]=file
    [g++-mingw-w64-x86-64-posix]=${tsl_mingw}-g++-posix
    [gcc-mingw-w64-x86-64-posix]=${tsl_mingw}-gcc-posix
    [binutils-mingw-w64-x86-64]=${tsl_mingw}-objdump
    [libz-mingw-w64-dev]=/usr/${tsl_mingw}/lib/libz.a
    [juce-modules-source]=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5/JUCEConfig.cmake
    [libboost1.81-dev]=/usr/include/boost/asio.hpp
    [libboost-json1.81-dev]=/usr/include/boost/json/src.hpp
    [googletest]=/usr/src/googletest/CMakeLists.txt
    [fonts-dejavu-core]=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    [wine]=wine
    [wine64]=/usr/lib/wine/wine64
    [xvfb]=Xvfb
    [xauth]=xauth
    [xdotool]=xdotool
)

tsl_has() {
    case "$1" in
        /*) [ -e "$1" ] ;;
        *) command -v "$1" >/dev/null 2>&1 ;;
    esac
}

# tsl_require_packages <package>...: installs the missing ones with apt-get, then stops with
# a message naming every package that is still missing.
tsl_require_packages() {
    local missing=() p
    for p in "$@"; do
        tsl_has "${tsl_package_provides[$p]}" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ] && [ "${TSL_WINDOWS_NO_INSTALL:-0}" != 1 ]; then
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        echo "Installing ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >/dev/null 2>&1 || true
    fi
    local still=()
    for p in "$@"; do
        tsl_has "${tsl_package_provides[$p]}" || still+=("$p")
    done
    if [ ${#still[@]} -gt 0 ]; then
        for p in "${still[@]}"; do
            echo "error: missing package ${p} (needed for ${tsl_package_provides[$p]##*/}); install it with: apt-get install ${p}" >&2
        done
        exit 1
    fi
}

tsl_require_build_packages() {
    tsl_require_packages cmake ninja-build dpkg-dev gzip file \
        g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
        libz-mingw-w64-dev juce-modules-source libboost1.81-dev libboost-json1.81-dev \
        googletest fonts-dejavu-core
}

# Debian's source packages need a deb-src entry beside the deb one.
tsl_enable_deb_src() {
    if apt-cache showsrc "$tsl_png_source" 2>/dev/null | grep -q '^Package:'; then
        return
    fi
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo tee /etc/apt/sources.list.d/tessarel-deb-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    $sudo apt-get update -qq >/dev/null
}

# tsl_fetch_source <package> <version> <folder>: unpacks Debian's source package (its
# patches applied) into the folder.
tsl_fetch_source() {
    local package="$1" version="$2" folder="$3" work
    tsl_enable_deb_src
    work="$(mktemp -d)"
    (cd "$work" && apt-get source -qq --download-only "${package}=${version}" >/dev/null 2>&1) || {
        echo "error: could not fetch Debian's source package ${package} ${version}" >&2
        rm -rf "$work"
        exit 1
    }
    (cd "$work" && dpkg-source -x --no-check ./*.dsc src >/dev/null)
    rm -rf "$folder"
    mv "$work/src" "$folder"
    rm -rf "$work"
}

# tsl_cmake_dependency <name> <source folder> <install folder> <cmake options>...
tsl_cmake_dependency() {
    local name="$1" source="$2" prefix="$3"
    shift 3
    echo "Building ${name} for Windows into ${prefix}"
    local build
    build="$(mktemp -d)"
    cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$tsl_toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$build.log" 2>&1 \
        && cmake --build "$build" -j "$tsl_windows_jobs" >>"$build.log" 2>&1 \
        && cmake --install "$build" >>"$build.log" 2>&1 || {
        cat "$build.log" >&2
        echo "error: building ${name} for Windows failed" >&2
        exit 1
    }
    rm -rf "$build" "$build.log"
}

tsl_toolchain_key() {
    "${tsl_mingw}-g++-posix" -dumpfullversion
}

# Builds what is missing from the cache and sets tsl_dep_* to the install folders.
tsl_build_dependencies() {
    local gcc key folder
    gcc="mingw-gcc$(tsl_toolchain_key)"
    mkdir -p "$tsl_windows_deps"

    key="${tsl_png_source}-${tsl_png_version//:/_}-${gcc}"
    tsl_dep_png="$tsl_windows_deps/$key"
    if [ ! -f "$tsl_dep_png/.done" ]; then
        folder="$tsl_windows_deps/src-$key"
        tsl_fetch_source "$tsl_png_source" "$tsl_png_version" "$folder"
        tsl_cmake_dependency libpng "$folder" "$tsl_dep_png" \
            -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
            -DZLIB_LIBRARY="/usr/${tsl_mingw}/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/${tsl_mingw}/include"
        rm -rf "$folder"
        touch "$tsl_dep_png/.done"
    fi

    key="${tsl_jpeg_source}-${tsl_jpeg_version//:/_}-${gcc}"
    tsl_dep_jpeg="$tsl_windows_deps/$key"
    if [ ! -f "$tsl_dep_jpeg/.done" ]; then
        folder="$tsl_windows_deps/src-$key"
        tsl_fetch_source "$tsl_jpeg_source" "$tsl_jpeg_version" "$folder"
        tsl_cmake_dependency libjpeg-turbo "$folder" "$tsl_dep_jpeg" \
            -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
        # JUCE's loader reads libjpeg's internal header too (as Debian's libjpeg-dev ships it).
        cp "$folder/jpegint.h" "$tsl_dep_jpeg/include/"
        # JUCE reads the headers inside a namespace of its own, after the Windows headers:
        # the type "boolean" (unsigned char either way) must be declared there too, not
        # skipped because rpcndr.h declared it globally.
        sed -i -e '/^#ifndef __RPCNDR_H__/{N;N;s/#ifndef __RPCNDR_H__[^\n]*\n\(typedef unsigned char boolean;\)\n#endif/\1/}' \
            "$tsl_dep_jpeg/include/jconfig.h"
        grep -q '^typedef unsigned char boolean;' "$tsl_dep_jpeg/include/jconfig.h"
        rm -rf "$folder"
        touch "$tsl_dep_jpeg/.done"
    fi

    # Boost.JSON's compiled part, from Debian's headers (Asio and Beast are header-only).
    key="boost-json-$(dpkg-query -W -f='${Version}' libboost-json1.81-dev 2>/dev/null || echo 1.81)-${gcc}"
    tsl_dep_boost="$tsl_windows_deps/${key//:/_}"
    if [ ! -f "$tsl_dep_boost/.done" ]; then
        echo "Building Boost.JSON for Windows into ${tsl_dep_boost}"
        mkdir -p "$tsl_dep_boost/include" "$tsl_dep_boost/lib"
        ln -sfn /usr/include/boost "$tsl_dep_boost/include/boost"
        printf '#include <boost/json/src.hpp>\n' >"$tsl_dep_boost/json.cpp"
        "${tsl_mingw}-g++-posix" -std=c++20 -O2 -c "$tsl_dep_boost/json.cpp" \
            -I"$tsl_dep_boost/include" -o "$tsl_dep_boost/json.o"
        "${tsl_mingw}-gcc-ar-posix" rcs "$tsl_dep_boost/lib/libboost_json.a" "$tsl_dep_boost/json.o"
        rm -f "$tsl_dep_boost/json.o"
        touch "$tsl_dep_boost/.done"
    fi

    # GoogleTest from Debian's source copy (googletest, which libgtest-dev brings).
    key="googletest-$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo unknown)-${gcc}"
    tsl_dep_gtest="$tsl_windows_deps/${key//:/_}"
    if [ ! -f "$tsl_dep_gtest/.done" ]; then
        tsl_cmake_dependency googletest /usr/src/googletest "$tsl_dep_gtest" -Dgtest_disable_pthreads=OFF
        touch "$tsl_dep_gtest/.done"
    fi
}

# tsl_run_under_wine <command>...: runs the command on a virtual display (Xvfb) with a Wine
# prefix of the build's own (made on first use), then waits for Wine to shut down.
tsl_run_under_wine() {
    export WINEPREFIX="$PWD/$tsl_windows_build/wine"
    export WINEARCH=win64 WINEDEBUG=-all
    # No Mono or Gecko installer dialogs: nothing here needs .NET or the HTML engine.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
        wineboot -i >/dev/null 2>&1
        "$@"
        status=$?
        wineserver -k >/dev/null 2>&1
        exit $status' tsl-wine "$@"
}

# tsl_configure_windows [cmake options]... TSL_WINE_HOST_TESTS names the Linux half of the
# end-to-end tests under Wine (scripts/test-windows.sh builds it), which then become a test
# of the Windows build.
tsl_configure_windows() {
    cmake -S . -B "$tsl_windows_build" -G Ninja "${tsl_windows_config[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$tsl_toolchain" \
        -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
        -DTSL_WINDOWS_PNG="$tsl_dep_png" -DTSL_WINDOWS_JPEG="$tsl_dep_jpeg" \
        -DTSL_WINDOWS_BOOST="$tsl_dep_boost" -DTSL_WINDOWS_GTEST="$tsl_dep_gtest" \
        -DTSL_WINE_HOST_TESTS="${TSL_WINE_HOST_TESTS:-}" -DTSL_BUILD_BENCHMARKS=OFF "$@" >/dev/null
}
