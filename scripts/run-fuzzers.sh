#!/usr/bin/env bash
# Builds the libFuzzer targets of the readers of outside input in the test build (clang,
# AddressSanitizer and UndefinedBehaviorSanitizer; scripts/clang-build.sh) and runs each over a copy
# of its seed corpus, sharing a total time budget equally (at least 5 s each). A fuzzer uses one
# core: as many run at once as there are cores, each for its whole share. Fails on any crash,
# leak, timeout or out-of-memory.
#   scripts/run-fuzzers.sh [total seconds for all targets, default 120]
set -euo pipefail
cd "$(dirname "$0")/.."

# target, corpus folder under tests/fuzz/corpus, dictionary under tests/fuzz ("-": none)
targets=(
    "tsl_fuzz_host_score_loader host_score host_score.dict"
    "tsl_fuzz_json_score_reader json_score json_score.dict"
    "tsl_fuzz_host_outbox host_outbox -"
    "tsl_fuzz_guest_outbox guest_outbox -"
    "tsl_fuzz_host_json host_json json_score.dict"
    "tsl_fuzz_ini_settings ini_settings -"
    "tsl_fuzz_state_xml state_xml -"
    "tsl_fuzz_single_instance single_instance -"
)

total="${1:-120}"
seconds=$(( total / ${#targets[@]} ))
if [ "$seconds" -lt 5 ]; then
    seconds=5
fi
if ! command -v clang++ >/dev/null; then
    echo "run-fuzzers: clang++ is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

source scripts/clang-build.sh
build=$tsl_debug_build
tsl_configure_debug_build
names=()
for entry in "${targets[@]}"; do
    names+=("${entry%% *}")
done
cmake --build "$build" --parallel "$(nproc)" --target "${names[@]}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

run_fuzzer() {
    local target="$1" corpus="$2" dict="$3"
    local dictOption=()
    if [ "$dict" != "-" ]; then
        dictOption=(-dict="tests/fuzz/$dict")
    fi
    local corpusCopy="$work/$corpus" artifacts="$work/$corpus-artifacts/"
    mkdir -p "$corpusCopy" "$artifacts"
    cp tests/fuzz/corpus/"$corpus"/* "$corpusCopy"/

    "$build/tests/fuzz/$target" "$corpusCopy" \
        "${dictOption[@]}" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        -artifact_prefix="$artifacts" -print_final_stats=1 >"$work/$target.log" 2>&1
}

# Reports one finished fuzzer; its status is the fuzzer's.
report_fuzzer() {
    local target="$1" corpus="$2" rc="$3"
    echo "== $target: ${seconds} s"
    if [ "$rc" -ne 0 ]; then
        tail -n 60 "$work/$target.log" >&2
        local artifact
        for artifact in "$work/$corpus-artifacts/"*; do
            [ -e "$artifact" ] || continue
            mkdir -p "$build/findings"
            cp "$artifact" "$build/findings/"
            echo "run-fuzzers: finding kept in $build/findings/$(basename "$artifact")" >&2
        done
        return 1
    fi
    grep -E "^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb|Done)|cov: .*DONE" "$work/$target.log" || true
}

jobs=$(nproc)
echo "run-fuzzers: ${#targets[@]} targets, ${seconds} s each (${total} s in all), ${jobs} at a time"
status=0
for ((first = 0; first < ${#targets[@]}; first += jobs)); do
    batch=("${targets[@]:first:jobs}")
    pids=()
    for entry in "${batch[@]}"; do
        # shellcheck disable=SC2086
        run_fuzzer $entry &
        pids+=($!)
    done
    for i in "${!batch[@]}"; do
        rc=0
        wait "${pids[$i]}" || rc=$?
        # shellcheck disable=SC2086
        set -- ${batch[$i]}
        report_fuzzer "$1" "$2" "$rc" || status=1
    done
done

exit "$status"
