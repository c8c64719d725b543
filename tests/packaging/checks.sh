# Shared by the packaging checks (sourced): the tools a check needs, a scratch
# folder removed at exit, and fail(), which reports one failed check and lets
# the others run; finish() ends the check with the outcome.

# require_tools TOOL...: stops when one is not installed.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is not installed: run scripts/deps.sh" >&2
      exit 1
    fi
  done
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# finish MESSAGE: exits 1 after any failed check, else prints MESSAGE.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "$1"
}
