#!/usr/bin/env bash
# tools/run-tests builds with warnings as errors, and a plain configure of the same folder, after
# it or before and after it, builds with warnings as warnings; an explicit -DKESTRO_WERROR=ON
# stays. Only run-tests' configures run: its build records the flags it would compile with, and
# its test run is left out.
# Usage: werror_not_kept.sh SOURCE_DIR
. "$(dirname "$0")/scratch.sh"

# When a build folder's flags last changed (make rebuilds every object of the library when they
# do).
stamp() { stat -c %y "$1/common/CMakeFiles/common.dir/flags.make"; }
mkdir "$work/bin"
cat >"$work/bin/cmake" <<STUB
#!/usr/bin/env bash
if [ "\$1" = --build ]; then
  $(declare -f flags stamp)
  flags "\$2" >"\$2.built" && stamp "\$2" >"\$2.stamp"
  exit
fi
exec "$(command -v cmake)" "\$@"
STUB
printf '#!/bin/sh\n' >"$work/bin/ctest"
chmod +x "$work/bin/cmake" "$work/bin/ctest"

run_tests() {
  rm -f "$1.built"
  PATH="$work/bin:$PATH" "$src/tools/run-tests" "$1" >/dev/null || fail "run-tests on $1 failed"
  [[ " $(cat "$1.built") " == *" -Werror "* ]] || fail "run-tests builds without -Werror"
}
plain() { cmake -S "$src" -B "$1" "${@:2}" >/dev/null || fail "configure of $1 failed"; }
no_werror() { [[ " $(flags "$1") " != *" -Werror "* ]] || fail "$2: $(flags "$1")"; }

# run-tests first, twice, then the README's configure.
run_tests "$work/a"
first=$(stamp "$work/a")
run_tests "$work/a"
[ "$(cat "$work/a.stamp")" = "$first" ] ||
  fail "a second run-tests changes the flags: everything is compiled again"
plain "$work/a"
no_werror "$work/a" "a plain configure after run-tests keeps -Werror"

# The README's configure first, then run-tests, then the README's again.
plain "$work/b"
no_werror "$work/b" "a plain configure has -Werror"
run_tests "$work/b"
plain "$work/b"
no_werror "$work/b" "a plain configure after run-tests keeps -Werror"

# Asked for explicitly, the folder keeps it.
plain "$work/c" -DKESTRO_WERROR=ON
run_tests "$work/c"
plain "$work/c"
[[ " $(flags "$work/c") " == *" -Werror "* ]] || fail "run-tests dropped -DKESTRO_WERROR=ON"
echo "werror not kept: ok"
