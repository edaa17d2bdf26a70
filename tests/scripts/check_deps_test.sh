#!/usr/bin/env bash
# The dependency check passes with setup's list and names the file and the package when a
# package the build reads is left out of it.
set -uo pipefail
root=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$root/scripts/check-deps" "$build" > "$work/out" 2>&1 || { echo "fails with setup's own list:"; cat "$work/out"; exit 1; }

"$root/scripts/setup" --list | grep -vx 'libqt6opengl6-dev' > "$work/list"
if "$root/scripts/check-deps" "$build" --packages "$work/list" > "$work/out" 2>&1; then
  echo "passes without libqt6opengl6-dev"; exit 1
fi
grep -q 'cmake/Qt6OpenGL/Qt6OpenGLConfig.cmake comes from libqt6opengl6-dev' "$work/out" ||
  { echo "does not name Qt6OpenGL:"; cat "$work/out"; exit 1; }

"$root/scripts/setup" --list | grep -vx 'poppler-utils' > "$work/list"
if "$root/scripts/check-deps" "$build" --packages "$work/list" > "$work/out" 2>&1; then
  echo "passes without the program the render tests start"; exit 1
fi
grep -q '/usr/bin/pdftotext comes from poppler-utils' "$work/out" || { cat "$work/out"; exit 1; }
echo ok
