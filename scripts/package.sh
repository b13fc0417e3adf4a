#!/usr/bin/env bash
# The packages a user installs, made by CPack (cmake/TesselCPack.cmake) from
# the builds the other scripts make, built first where they are missing:
#
#   scripts/package.sh              the Debian packages from build/, checked
#   scripts/package.sh --windows    the Windows zip from build-win32/
#   scripts/package.sh --deps-only  only make sure the tools are there
#
# The Debian packages land in build/packages/ and are checked: lintian
# reports no error on them, and the consumer and the example host
# (tests/install/run_consumer.cmake) build and run against the runtime and
# -dev packages unpacked into a scratch folder (dpkg-deb -x: nothing is
# installed into the machine), as does the unpacked tessel. The zip lands in
# build-win32/packages/; scripts/windows-test.sh runs tessel.exe from it
# under Wine. Installs what is missing (as root).
set -euo pipefail
cd "$(dirname "$0")/.."

target=deb
deps_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --windows) target=windows ;;
    --deps-only) deps_only=1 ;;
    *) echo "package.sh: unknown option '$1'" >&2; exit 2 ;;
  esac
  shift
done

source scripts/common.sh
if [ "$target" = windows ]; then
  bash scripts/windows-test.sh --deps-only
else
  # dpkg-dev: dpkg-shlibdeps, which writes the packages' library
  # dependencies; file and binutils: what CPack reads the binaries with and
  # strips them by.
  packages=(lintian dpkg-dev file binutils)
  ensure_packages "packaging tools" "${packages[@]}"
fi
[ "$deps_only" -eq 1 ] && exit 0

# A build that is there is packaged as it is (CI's, with its warnings as
# errors); a missing one is made with its preset.
preset=release build_dir=build
[ "$target" = windows ] && preset=win32 build_dir=build-win32
[ -f "$build_dir/CMakeCache.txt" ] || cmake --preset "$preset"
cmake --build "$build_dir" -j "$jobs"
rm -rf "$build_dir/packages"
(cd "$build_dir" && cpack)

if [ "$target" = windows ]; then
  ls -l "$build_dir"/packages/*.zip
  exit 0
fi

debs=("$build_dir"/packages/*.deb)
ls -l "${debs[@]}" "$build_dir"/packages/*.ddeb
# lintian prints errors as "E: ..." lines; warnings and notes pass.
lintian_log=$(mktemp)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch" "$lintian_log"' EXIT
lintian "${debs[@]}" 2>&1 | grep -v '^running with root privileges' | tee "$lintian_log" || true
if grep -q '^E: ' "$lintian_log"; then
  echo "package.sh: lintian reports errors on the packages (above)" >&2
  exit 1
fi

for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$scratch/root"; done
cmake -DWORK_DIR="$scratch/hosts" -DPREFIX="$scratch/root/usr" \
  -DCONSUMER_DIR="$PWD/tests/install/consumer" -DEXAMPLE_HOST_DIR="$PWD/examples/host" \
  -DREADME="$PWD/README.md" -DGENERATOR=Ninja -P tests/install/run_consumer.cmake
env -i "$scratch/root/usr/bin/tessel" --data-dir "$scratch/data" open https://example.org/
echo "package.sh: the packages pass lintian, and hosts build and run against them"
