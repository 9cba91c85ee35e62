# Reporting. Failures are counted, not fatal: one wrong step must not hide
# the others. report_summary ends the test with its exit status.
FAILURES=0

ok() { echo "ok: $*"; }
skip() { echo "SKIP: $*"; }
step() { echo "== $*"; }

# With FAIL_SCREENSHOTS set, each failure also keeps what the screen showed
# at that moment, in the session's folder.
fail() {
  echo "FAIL: $*" >&2
  FAILURES=$((FAILURES + 1))
  if [ -n "${FAIL_SCREENSHOTS:-}" ] && [ -n "${XSESSION_DIR:-}" ]; then
    import -window root "$XSESSION_DIR/fail-$(date +%s%N).png" 2>/dev/null || true
  fi
  return 0
}

# report_summary name: the verdict and the exit status. A failed run keeps
# the session's folder (screenshots, logs, settings files) for a look.
report_summary() {
  if [ "$FAILURES" -ne 0 ]; then
    if [ -n "${XSESSION_DIR:-}" ] && [ -d "$XSESSION_DIR" ]; then
      echo "$1: $FAILURES check(s) FAILED (artifacts kept in $XSESSION_DIR)" >&2
    else
      echo "$1: $FAILURES check(s) FAILED" >&2
    fi
    KEEP_GUI_ARTIFACTS=1
    exit 1
  fi
  echo "$1: all checks passed"
  exit 0
}
