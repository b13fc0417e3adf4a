# Sourced by the project's scripts. ensure_packages WHAT PACKAGE...
# installs the Debian packages that are missing, through apt-get as root;
# otherwise it prints the one line to run and exits 1. WHAT names them in
# that message ("build dependencies", ...). A script may set
# ENSURE_PACKAGES_FIRST to a command that must run before apt-get (shown in
# the message, and run as root when something is missing).
#
# When another apt or dpkg holds the package lock, apt-get waits for it up to
# APT_LOCK_TIMEOUT seconds (600 by default) instead of failing at once.
ensure_packages() {
  local what=$1
  shift
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing $what. Install them with:"
    [ -n "${ENSURE_PACKAGES_FIRST:-}" ] && echo "  sudo sh -c '$ENSURE_PACKAGES_FIRST'"
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
  fi
  echo "Installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  [ -n "${ENSURE_PACKAGES_FIRST:-}" ] && sh -c "$ENSURE_PACKAGES_FIRST"
  local wait_lock=(-o "DPkg::Lock::Timeout=${APT_LOCK_TIMEOUT:-600}")
  apt-get "${wait_lock[@]}" install -y --no-install-recommends "${missing[@]}" ||
    { apt-get "${wait_lock[@]}" update &&
      apt-get "${wait_lock[@]}" install -y --no-install-recommends "${missing[@]}"; }
}
