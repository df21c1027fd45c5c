# Sourced by the build tests: SOURCE_DIR as $src, a scratch folder $work removed at exit, fail,
# an environment that sets no build type or flags of its own, and how a source file of the
# programs is compiled in a build folder.
set -u
src="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
unset CMAKE_BUILD_TYPE CXXFLAGS CFLAGS KESTRO_WERROR
flags() { grep -m1 '"command":.*common/number\.cpp"' "$1/compile_commands.json"; }
