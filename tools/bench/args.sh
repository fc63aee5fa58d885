#!/bin/sh
# The bench's command line and its early ends: each bad argument list is one
# line on stderr and status 2, before any display is opened (they run with no
# DISPLAY); an output folder that cannot be made, and a run whose every
# configuration is skipped, end with their line and status 1 and do not hang.
#   args.sh BENCH OUTDIR   (on a display smaller than 99999x99999)
set -eu
bench=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
failures=0
see="; see 'ondalix-bench --help'"

# expect STATUS STREAM LINE WITH_DISPLAY ARG...: the bench ends within a minute
# with STATUS, and LINE is the last line of STREAM (err or out).
expect() {
    want_status=$1 stream=$2 want_line=$3 display=$4
    shift 4
    status=0
    if [ "$display" = yes ]; then
        timeout 60 "$bench" "$@" >"$out/stdout" 2>"$out/stderr" || status=$?
    else
        env -u DISPLAY timeout 60 "$bench" "$@" >"$out/stdout" 2>"$out/stderr" || status=$?
    fi
    line=$(tail -n 1 "$out/std$stream")
    problem=""
    if [ "$status" -eq 124 ]; then
        problem="still running after a minute"
    elif [ "$status" -ne "$want_status" ]; then
        problem="status $status, not $want_status"
    elif [ "$line" != "$want_line" ]; then
        problem="its last line on std$stream is \"$line\", not \"$want_line\""
    elif [ "$stream" = err ] && [ "$want_status" -eq 2 ] && [ "$(wc -l <"$out/stderr")" -ne 1 ]; then
        problem="$(wc -l <"$out/stderr") lines on stderr, not one"
    elif [ "$want_status" -eq 2 ] && [ -s "$out/stdout" ]; then
        problem="it printed on stdout"
    fi
    if [ -n "$problem" ]; then
        echo "args: ondalix-bench $*: $problem" >&2
        sed 's/^/    /' "$out/stderr" "$out/stdout" | tail -n 20 >&2
        failures=$((failures + 1))
    else
        echo "args: ondalix-bench $*: ok"
    fi
}

expect 2 err "ondalix-bench: --grid takes a whole number from 16 to 2048, not '128abc'$see" no --grid 128abc
expect 2 err "ondalix-bench: --grid takes a whole number from 16 to 2048, not '8'$see" no --grid 8
expect 2 err "ondalix-bench: --grid needs a number from 16 to 2048$see" no --grid
expect 2 err "ondalix-bench: --rounds takes a whole number from 1 to 100000, not '0'$see" no --rounds 0
expect 2 err "ondalix-bench: --rounds takes a whole number from 1 to 100000, not '-7'$see" no --rounds -7
expect 2 err "ondalix-bench: --rounds takes a whole number from 1 to 100000, not 'abc'$see" no --rounds abc
expect 2 err "ondalix-bench: --frames takes a whole number from 1 to 100000, not '3x'$see" no --frames 3x
expect 2 err "ondalix-bench: --rounds needs a whole number from 1 to 100000$see" no --grid 64 --rounds
expect 2 err "ondalix-bench: --out needs a folder$see" no --out
expect 2 err "ondalix-bench: unknown option '--kinds'$see" no --kinds zz
expect 2 err "ondalix-bench: unexpected argument 'zz'$see" no --grid 64 zz
expect 2 err "ondalix-bench: --config takes WxH or WxH/rings, not '800x600abc'$see" no --config 800x600abc
expect 2 err "ondalix-bench: --config takes WxH or WxH/rings, not '800x600/ring'$see" no --config 800x600/ring
expect 2 err "ondalix-bench: --config takes WxH or WxH/rings, not '0x600'$see" no --config 0x600
expect 2 err "ondalix-bench: option -display needs a value$see" no -display

: >"$out/afile"
expect 1 err "bench: cannot write into $out/afile/sub" yes --grid 16 --rounds 1 --frames 1 --config 800x600 \
    --out "$out/afile/sub"
expect 1 out "bench: nothing was measured: every configuration was skipped" yes --grid 16 --rounds 1 --frames 1 \
    --config 99999x99999 --out "$out/skipped"

[ "$failures" -eq 0 ] || { echo "args: $failures cases failed" >&2; exit 1; }
echo "args: ok"
