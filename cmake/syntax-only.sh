#!/bin/sh
# Compiler launcher for the unity collision checks: runs the compile as given but checks
# syntax only (no code is made), and leaves an empty object file so the build tool sees the
# step done. The dependency file is still written, so the check reruns when a source changes.
# Under tools/buildtime (BUILDTIME_LOG set) the check's time joins the build's record.
out=""
prev=""
for a in "$@"; do
  if [ "$prev" = "-o" ]; then out="$a"; fi
  prev="$a"
done
if [ -n "${BUILDTIME_LOG:-}" ]; then
  /usr/bin/time -q -f "check %U %S %e $out" -a -o "$BUILDTIME_LOG" "$@" -fsyntax-only || exit $?
else
  "$@" -fsyntax-only || exit $?
fi
[ -z "$out" ] || : >"$out"
