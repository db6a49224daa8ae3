#!/bin/sh
# Builds the libFuzzer harnesses with clang (installing clang and its
# runtime when missing) and runs each for SECONDS: the simulation loader on
# arbitrary bytes, seeded with docs/examples and the regression inputs, and
# the TALV variable reader, seeded with fuzz/corpus/environment, and the
# CUE/TOC parsers, seeded with the libcdio peer corpus when present. Every
# regression input is run once first. A finding stops the script with the
# input in BUILD/fuzz-artifacts/.
# Usage: bench/fuzz.sh [SECONDS per harness, default 600] [BUILD, default build-fuzz]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${2:-build-fuzz}
./scripts/install-deps.sh fuzz
cmake -S . -B "$build" -DTALV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target fuzz_simulation_loader fuzz_talv_environment fuzz_image_parser
bin=$build/fuzz
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-corpus/simulation" "$build/fuzz-corpus/environment" "$build/fuzz-corpus/image"

# run NAME HARNESS ARGS...: the harness's log in BUILD/fuzz-NAME.log, its
# summary on stdout; stops the script when the harness fails.
run() {
    name=$1 harness=$2
    shift 2
    status=0
    "$bin/$harness" "$@" >"$build/fuzz-$name.log" 2>&1 || status=$?
    grep -E '^(Done|stat::number_of_executed_units|SUMMARY|Test unit written|==[0-9]+==)' "$build/fuzz-$name.log" || true
    if [ "$status" != 0 ]; then
        echo "fuzz: $harness failed (status $status); the log is $build/fuzz-$name.log"
        exit 1
    fi
}

run regressions fuzz_simulation_loader fuzz/regressions/simulation/*
echo "fuzz: every regression input passed"
# Simulation files are small; the longest seed is a few kilobytes (the
# regression inputs are cut to this length when mutated).
run simulation fuzz_simulation_loader -max_total_time="$seconds" -max_len=8192 -timeout=10 -print_final_stats=1 \
    -dict=fuzz/simulation.dict -artifact_prefix="$build/fuzz-artifacts/simulation-" \
    "$build/fuzz-corpus/simulation" docs/examples fuzz/regressions/simulation
run environment fuzz_talv_environment -max_total_time="$seconds" -max_len=256 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/environment-" "$build/fuzz-corpus/environment" fuzz/corpus/environment
# CUE sheets and TOC files, seeded with the peer corpus's sheets when it is
# beside the project.
image_seeds=
corpus=${TALV_LIBCDIO_CORPUS:-../shared/corpus/libcdio}
[ -d "$corpus/data" ] && image_seeds="$corpus/data $corpus/synthetic"
run image fuzz_image_parser -max_total_time="$seconds" -max_len=16384 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/image-" "$build/fuzz-corpus/image" $image_seeds
if [ -n "$(ls -A "$build/fuzz-artifacts")" ]; then
    echo "fuzz: findings in $build/fuzz-artifacts:" && ls "$build/fuzz-artifacts"
    exit 1
fi
echo "fuzz: no findings in $seconds s per harness"
