# Sourced by the runner's checks, after `check` is set to the check's name:
# BENCH and OUTDIR from the arguments, OUTDIR made anew with a stand-in for the
# committed chart in OUTDIR/docs, and `fail`.
bench=$1
out=$2
here=$(dirname "$0")
rm -rf "$out"
mkdir -p "$out/docs"
echo "the committed chart" >"$out/docs/bench.png"
fail() { echo "$check: $1" >&2; exit 1; }
