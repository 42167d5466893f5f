#!/bin/sh
# command_line.sh BULWARK BULWARK_TOOL: the command-line convention both programs share. --help and
# --version answer on each program and on every subcommand --help lists; every usage error exits 2
# with one line on stderr naming the option and, for numbers, the range in plain numbers.
set -u
game=$1 tool=$2
failures=0
errfile=$(mktemp)
trap 'rm -f "$errfile"' EXIT
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect_usage_error WHAT PATTERN PROGRAM ARGS...: exit 2, nothing on stdout, one line on stderr
# matching PATTERN (a grep -E expression).
expect_usage_error() {
  what=$1 pattern=$2; shift 2
  out=$("$@" 2>"$errfile"); rc=$?
  err=$(cat "$errfile")
  lines=$(printf '%s\n' "$err" | grep -c .)
  [ "$rc" -eq 2 ] || fail "$what: exit $rc, not 2"
  [ -z "$out" ] || fail "$what: printed on stdout: $out"
  [ "$lines" -eq 1 ] || fail "$what: $lines lines on stderr: $err"
  printf '%s\n' "$err" | grep -Eq -- "$pattern" || fail "$what: '$err' does not match '$pattern'"
  # A range is plain numbers: no exponent, nothing near the size of a double's largest value.
  printf '%s\n' "$err" | grep -Eq '[0-9]{20}|e\+[0-9]' && fail "$what: unreadable number in '$err'"
}

expect_answer() {  # expect_answer WHAT PATTERN PROGRAM ARGS...: exit 0 and PATTERN on stdout
  what=$1 pattern=$2; shift 2
  out=$("$@" 2>/dev/null); rc=$?
  [ "$rc" -eq 0 ] || fail "$what: exit $rc"
  printf '%s\n' "$out" | grep -Eq -- "$pattern" || fail "$what: stdout does not match '$pattern'"
}

version='^Bulwark [0-9]+\.[0-9]+\.[0-9]+$'
expect_answer "bulwark --help" '^Usage: bulwark ' "$game" --help
expect_answer "bulwark --version" "$version" "$game" --version
expect_answer "bulwark-tool --help" '^Subcommands:' "$tool" --help
expect_answer "bulwark-tool --version" "$version" "$tool" --version

commands=$("$tool" --help | sed -n '/^Subcommands:/,/^$/p' | sed -n 's/^  \([a-z][a-z0-9-]*\) .*/\1/p')
for c in validate sim path save render-map render-layout tmx-info contact-sheet attr balance campaign version; do
  printf '%s\n' "$commands" | grep -qx "$c" || fail "bulwark-tool --help does not list $c"
done
for c in $commands; do
  expect_answer "bulwark-tool $c --help" "^Usage: bulwark-tool $c" "$tool" "$c" --help
  expect_answer "bulwark-tool $c --version" "$version" "$tool" "$c" --version
done
for c in dump set; do
  expect_answer "bulwark-tool save $c --help" "^Usage: bulwark-tool save $c" "$tool" save "$c" --help
done

expect_usage_error "negative frames" '^bulwark: --frames: .*0 to 2147483647' "$game" --headless --frames -1
expect_usage_error "frames not a number" '^bulwark: --frames: .*0 to 2147483647' "$game" --headless --frames 1.5
expect_usage_error "option without its value" '^bulwark: --at-frame needs a value' "$game" --headless --at-frame
expect_usage_error "unknown game option" '^bulwark: .*--nope' "$game" --nope
expect_usage_error "bad log level" '^bulwark: --log-level: .*debug, info, warn, error or off' "$game" --log-level loud
expect_usage_error "window too small" '^bulwark: --window-size: .*64 to 8192' "$game" --headless --window-size 10x10
expect_usage_error "no command" '^bulwark-tool: ' "$tool"
expect_usage_error "unknown command" "^bulwark-tool: 'nope' is not a command" "$tool" nope
expect_usage_error "level out of range" '^bulwark-tool sim: --level: .*1 to 18' "$tool" sim --level 30
expect_usage_error "seed past int" '^bulwark-tool sim: --seed: .*0 to 2147483647' "$tool" sim --level 1 --seed 4294967296
expect_usage_error "max seconds zero" '^bulwark-tool sim: --max-seconds: .*above 0 and at most 10000000' "$tool" sim --max-seconds 0
expect_usage_error "turret id out of range" '^bulwark-tool sim: --turrets: .*7 to 18' "$tool" sim --level 1 --turrets 7,99
expect_usage_error "sim needs a level" '^bulwark-tool sim: --level is required' "$tool" sim --difficulty tough
expect_usage_error "unknown sim option" '^bulwark-tool sim: .*--bogus' "$tool" sim --bogus
expect_usage_error "width out of range" '^bulwark-tool render-layout: --width: .*480 to 4096' "$tool" render-layout select_csb out.png --width 100
expect_usage_error "seeds out of range" '^bulwark-tool balance: --seeds: .*1 to 100' "$tool" balance --seeds 0
expect_usage_error "campaign levels" '^bulwark-tool campaign: --levels: .*1 <= A <= B <= 18' "$tool" campaign --levels 5-3
expect_usage_error "validate level" '^bulwark-tool validate: --level: .*1 to 18' "$tool" validate --level 0
expect_usage_error "path level with a map" '^bulwark-tool path: --(level excludes --map|map excludes --level)' "$tool" path --level 1 --path 0 --map x.tmx
expect_usage_error "path cell shape" '^bulwark-tool path: --from: .*X,Y,Z' "$tool" path --map x.tmx --from 1,2 --to 1,2,3
expect_usage_error "save without action" '^bulwark-tool save: ' "$tool" save
expect_usage_error "save set without value" '^bulwark-tool save set: value is required' "$tool" save set 3
expect_usage_error "render-map needs two files" '^bulwark-tool render-map: out is required' "$tool" render-map map.tmx

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "command line: ok"
