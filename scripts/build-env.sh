# Sourced by the scripts that build a tree, from the repository root: the compiler cache shared
# between clones, a step that prints how long it took, and a fresh configure for a build folder
# that another compiler configured.

# A compiler cache warmed by another clone serves this one too: paths below the repository
# root are hashed relative to it, and the working folder (kept in debug information) is not.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd -P)}
export CCACHE_NOHASHDIR=1

# Runs a command and prints how long it took, for the log; returns the command's status.
step() {
  local start=$SECONDS status=0
  "$@" || status=$?
  echo "${0##*/}: '$*' took $((SECONDS - start)) s"
  return $status
}

# fresh_unless <build folder> <compiler name>: FRESH holds --fresh when the folder's cache names
# another C++ compiler.
fresh_unless() {
  FRESH=()
  if [ -f "$1/CMakeCache.txt" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*$2" "$1/CMakeCache.txt"; then
    FRESH=(--fresh)
  fi
}
