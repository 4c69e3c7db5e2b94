#!/usr/bin/env bash
# Builds, for x86_64-w64-mingw32 with Debian's mingw-w64, the libraries the
# Windows programs link: Qt's qtbase, OpenSSL, SQLCipher, nettle and
# GoogleTest, all from Debian's own source packages (with Debian's patches)
# and all static, so the programs need no DLL beside them. They go into one
# cache folder named by their versions and this script's hash, with a CMake
# toolchain file; a later run finds that folder and only prints its path.
#
#   bash scripts/windows-toolchain.sh    # prints the folder; its toolchain.cmake
#                                        # is what CMAKE_TOOLCHAIN_FILE takes
#
# QUORLAN_JOBS sets the build's parallel jobs (default: the cores nproc allows).
# Every message goes to stderr; stdout is the folder alone.
set -euo pipefail

# All in one function, read whole before it runs: an edit to this file
# during a run changes nothing in that run.
main() {
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/quorlan-windows-toolchain
jobs=${QUORLAN_JOBS:-$(nproc)}
host=x86_64-w64-mingw32
say() { echo "windows-toolchain: $*" >&2; }

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  cmake ninja-build make perl tcl pkg-config autotools-dev dpkg-dev xz-utils
  qt6-base-dev qt6-base-dev-tools googletest
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update >&2
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}" >&2
fi

# Source packages come through deb-src entries for the Debian archive this
# machine already uses, in an apt state of our own: the system's lists and
# sources stay as they were.
apt_dir=$cache_root/apt
mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
: > "$apt_dir/sources.list"
rm -f "$apt_dir/sources.list.d/"*
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]\(.*debian\.org\/debian.*\)/deb-src \1/p' "$f" >> "$apt_dir/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  awk 'BEGIN { RS = ""; ORS = "\n\n" }
       /URIs:[^\n]*debian\.org\/debian/ && !/Enabled:[[:space:]]*no/ {
         sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
done
apt_opts=(
  -o Dir::State="$apt_dir/state" -o Dir::Cache="$apt_dir/cache"
  -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
  -o Debug::NoLocking=true -o APT::Sandbox::User=root
)
[ "$(id -u)" -eq 0 ] || apt_opts+=(-o APT::Sandbox::User="$(id -un)")
say "reading the archive's source lists"
apt-get "${apt_opts[@]}" -qq update >&2

# The version the archive serves: its lists may name a newer release (of a
# security update, say) than its pool holds, so the highest version whose
# .dsc downloads is the one taken.
source_version() {
  local v uri
  for v in $(apt-cache "${apt_opts[@]}" showsrc --only-source "$1" | sed -n 's/^Version: //p' \
               | sort -u | sort -r -V); do
    uri=$(apt-get "${apt_opts[@]}" source --print-uris --only-source "$1=$v" 2>/dev/null \
            | sed -n "s/^'\([^']*\.dsc\)' .*/\1/p")
    rm -f "$apt_dir/probe.dsc"
    if [ -n "$uri" ] && /usr/lib/apt/apt-helper download-file "$uri" "$apt_dir/probe.dsc" >/dev/null 2>&1; then
      echo "$v"
      return
    fi
  done
}
qt_version=$(source_version qt6-base)
openssl_version=$(source_version openssl)
sqlcipher_version=$(source_version sqlcipher)
nettle_version=$(source_version nettle)
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
for v in qt_version openssl_version sqlcipher_version nettle_version; do
  [ -n "${!v}" ] || { say "the archive serves no source for ${v%_version}"; exit 1; }
done
case $qt_version in 6.4.2*) ;; *) say "qt6-base $qt_version served, 6.4.2 expected"; exit 1 ;; esac
case $sqlcipher_version in 3.4.1*) ;; *) say "sqlcipher $sqlcipher_version served, 3.4.1 expected"; exit 1 ;; esac

hash=$(sha256sum "$self" | cut -c1-12)
name="qtbase-${qt_version#*:}_openssl-${openssl_version#*:}_sqlcipher-${sqlcipher_version#*:}"
name+="_nettle-${nettle_version#*:}_googletest-${gtest_version#*:}-$hash"
prefix=$cache_root/$name
if [ -f "$prefix/toolchain.cmake" ]; then
  echo "$prefix"
  exit 0
fi

# Built in a folder of its own beside the cache and moved into place only when
# whole: a run that is killed leaves no half-built cache behind.
work=$(mktemp -d "$cache_root/.build-XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/prefix
mkdir -p "$stage/lib/pkgconfig" "$work/src"
say "building into $prefix (work folder $work, $jobs jobs)"
started=$SECONDS

(cd "$work/src" && apt-get "${apt_opts[@]}" -qq source --only-source \
  "qt6-base=$qt_version" "openssl=$openssl_version" "sqlcipher=$sqlcipher_version" "nettle=$nettle_version" >&2)
src_dir() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -n1; }

# The toolchain file finds everything relative to itself, so the folder
# works wherever it ends up; the stage builds with it before the move.
cat > "$stage/toolchain.cmake" <<'EOF'
# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (POSIX threads)
# against the static libraries beside this file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
get_filename_component(QUORLAN_WINDOWS_PREFIX "${CMAKE_CURRENT_LIST_DIR}" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH "${QUORLAN_WINDOWS_PREFIX}" /usr/x86_64-w64-mingw32)
set(CMAKE_PREFIX_PATH "${QUORLAN_WINDOWS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Qt's moc, rcc and uic are Debian's own, the same version.
set(QT_HOST_PATH /usr)
set(OPENSSL_ROOT_DIR "${QUORLAN_WINDOWS_PREFIX}")
set(OPENSSL_USE_STATIC_LIBS TRUE)
set(ENV{PKG_CONFIG_LIBDIR} "${QUORLAN_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# The C and C++ runtimes and winpthreads linked in: no DLL beside the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
EOF
echo "set(QT_HOST_PATH_CMAKE_DIR /usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake)" >> "$stage/toolchain.cmake"

cross_env=(CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib
  RC=$host-windres WINDRES=$host-windres)

# libcrypto for SQLCipher's codec alone: AES-256-CBC, HMAC with SHA-1, SHA-256
# or SHA-512, PBKDF2 and the random generator. Its default provider links
# every algorithm it offers, so what the codec never calls is left out: the
# other ciphers and digests, elliptic curves, DH, DSA, certificates'
# management and time-stamp protocols, engines and sockets (the assembler
# stays: it is what makes the key derivation fast).
openssl_unused=(no-engine no-sock no-cmp no-cms no-ct no-ocsp no-ts no-srp no-rfc3779 no-comp
  no-ec no-dh no-dsa no-sm2 no-sm3 no-sm4 no-gost no-aria no-camellia no-seed no-des no-idea
  no-rc2 no-rc4 no-rc5 no-bf no-cast no-md4 no-mdc2 no-whirlpool no-rmd160 no-blake2
  no-siphash no-poly1305 no-chacha no-ocb no-siv no-scrypt no-ui-console)
say "OpenSSL $openssl_version"
(cd "$(src_dir openssl)" &&
  env "${cross_env[@]}" ./Configure mingw64 --prefix="$stage" --libdir=lib \
    --openssldir="C:/Program Files/Common Files/SSL" \
    no-shared no-module no-tests no-legacy no-autoload-config "${openssl_unused[@]}" >&2 &&
  make -j"$jobs" build_libs >&2 && make install_dev >&2)

say "nettle $nettle_version (the nettle library only)"
(cd "$(src_dir nettle)" &&
  env "${cross_env[@]}" ./configure --host=$host --prefix="$stage" --libdir="$stage/lib" \
    --disable-shared --enable-static --disable-public-key --disable-assembler \
    --disable-documentation --disable-openssl >&2 &&
  make -j"$jobs" AUTOHEADER=true libnettle.a >&2 &&
  make AUTOHEADER=true install-headers install-static install-pkgconfig >&2)

say "SQLCipher $sqlcipher_version with its codec on OpenSSL"
(cd "$(src_dir sqlcipher)" &&
  cp /usr/share/misc/config.guess /usr/share/misc/config.sub . &&
  # Its FTS5 parser rule names the parser generator without the build's
  # .exe suffix, which no rule makes.
  sed -i 's|^\(fts5parse\.c:.*\) lemon *$|\1 lemon$(BEXE)|' Makefile.in &&
  env "${cross_env[@]}" ./configure --host=$host --prefix="$stage" --libdir="$stage/lib" \
    --disable-shared --enable-static --enable-tempstore=yes --disable-tcl --disable-readline \
    --disable-load-extension config_TARGET_EXEEXT=.exe BUILD_CC=gcc \
    CFLAGS="-O2 -DSQLITE_HAS_CODEC -I$stage/include" LDFLAGS="-L$stage/lib" \
    LIBS="-lcrypto -lws2_32 -lcrypt32 -luser32 -ladvapi32" >&2 &&
  make -j"$jobs" libsqlcipher.la sqlcipher.pc >&2 &&
  make lib_install >&2 &&
  install -d "$stage/include/sqlcipher" &&
  install -m 0644 sqlite3.h src/sqlite3ext.h "$stage/include/sqlcipher" &&
  install -m 0644 sqlcipher.pc "$stage/lib/pkgconfig")

# Left out of Qt is what the programs never show: file dialogs and their
# file-system model, the MIME database they read, and the graphics view.
say "Qt $qt_version qtbase (Core, Gui, Widgets, Test)"
cmake -S "$(src_dir qt6-base)" -B "$work/qtbase-build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$stage/toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$stage" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DFEATURE_static_runtime=ON \
  -DQT_HOST_PATH=/usr -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no \
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_jpeg=OFF \
  -DFEATURE_filedialog=OFF -DFEATURE_filesystemmodel=OFF -DFEATURE_mimetype=OFF \
  -DFEATURE_graphicsview=OFF >&2
cmake --build "$work/qtbase-build" --parallel "$jobs" >&2
cmake --install "$work/qtbase-build" >&2

say "GoogleTest $gtest_version"
cmake -S /usr/src/googletest -B "$work/googletest-build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$stage/toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$stage" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=ON -DBUILD_SHARED_LIBS=OFF >&2
cmake --build "$work/googletest-build" --parallel "$jobs" >&2
cmake --install "$work/googletest-build" >&2

# pkg-config files relative to themselves, and each one's private libraries
# made public: everything here is static, so a program links them all.
# SQLCipher's own file leaves the codec's define out.
rm -f "$stage"/lib/*.la
for pc in "$stage"/lib/pkgconfig/*.pc; do
  private=$(sed -n 's/^Libs\.private:[[:space:]]*//p' "$pc")
  sed -i -e 's|^prefix=.*|prefix=${pcfiledir}/../..|' -e "s|$stage|\${prefix}|g" \
    -e '/^Libs\.private:/d' -e "s|^\\(Libs:.*\\)|\\1 $private|" "$pc"
done
sed -i -e 's|^Requires\.private:|Requires:|' "$stage/lib/pkgconfig/sqlcipher.pc"
sed -i -e 's|^\(Cflags:.*\)|\1 -DSQLITE_HAS_CODEC|' "$stage/lib/pkgconfig/sqlcipher.pc"
grep -q '^Requires:.*libcrypto' "$stage/lib/pkgconfig/sqlcipher.pc" ||
  echo 'Requires: libcrypto' >> "$stage/lib/pkgconfig/sqlcipher.pc"

# Qt's CMake files name some paths whole: they name the final folder.
grep -rlI --exclude='*.pc' -F "$stage" "$stage" | while read -r f; do sed -i "s|$stage|$prefix|g" "$f"; done

mv -T "$stage" "$prefix"
say "done in $(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s"
echo "$prefix"
}

main "$@"
