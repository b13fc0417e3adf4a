# Sourced by the project's scripts, for what they share:
#   jobs              JOBS, else CMAKE_BUILD_PARALLEL_LEVEL, else every core
#   werror            ON in CI (CI=true), where warnings are errors; else OFF
#   ensure_packages   WHAT PACKAGE... (scripts/ensure-packages.sh)
source "$(dirname "${BASH_SOURCE[0]}")/ensure-packages.sh"
jobs=${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
werror=OFF
if [ "${CI:-}" = true ]; then werror=ON; fi
