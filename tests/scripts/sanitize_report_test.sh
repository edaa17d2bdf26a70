#!/usr/bin/env bash
# The sanitizer run's report count: a clean run (no log at all, or logs without a report) prints
# its counts and passes; a report of each kind is counted and fails it.
set -uo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
report=$root/scripts/sanitize-report

mkdir "$work/none"
out=$("$report" "$work/none") || { echo "a run without logs fails: $out"; exit 1; }
[ "$out" = "0 ASan, 0 LSan, 0 UBSan" ] || { echo "without logs: $out"; exit 1; }
out=$("$report" "$work/missing") || { echo "a missing log folder fails: $out"; exit 1; }

mkdir "$work/logs"
echo "nothing to say" > "$work/logs/asan.1"
out=$("$report" "$work/logs") || { echo "a clean log fails: $out"; exit 1; }

printf 'a.cpp:3:5: runtime error: signed integer overflow\na.cpp:3:5: runtime error: signed integer overflow\n' > "$work/logs/ubsan.2"
printf '==12==ERROR: LeakSanitizer: detected memory leaks\n' > "$work/logs/asan.3"
if out=$("$report" "$work/logs"); then echo "reports pass: $out"; exit 1; fi
[ "$out" = "0 ASan, 1 LSan, 1 UBSan" ] || { echo "with reports: $out"; exit 1; }
echo ok
