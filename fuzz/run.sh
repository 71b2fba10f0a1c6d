#!/usr/bin/env bash
# Builds the chat capture's fuzz targets and runs each for FUZZ_SECONDS (60 by
# default), keeping the corpora in $BUILD_DIR/fuzz for the next run.
#  - parse_privmsg: clang with libFuzzer, ASan and UBSan.
#  - the YouTube walk and the ChatMessage decoder: g++ with ASan, UBSan and
#    GCC's coverage hooks, linked to libFuzzer's engine (clang 14 cannot
#    compile libstdc++'s std::expected, which the bounded JSON reader and the
#    decoder return).
# Exits non-zero when a target found a crash, a leak, a hang or a broken
# invariant; the input is kept in $BUILD_DIR/fuzz/artifacts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=$build/fuzz
seconds=${FUZZ_SECONDS:-60}
clang=${CLANG:-clang++-14}
src=$root/src
fixtures=$root/tests/fixtures

mkdir -p "$out/bin" "$out/obj" "$out/logs"

common=(-std=c++2b -O1 -g -I"$src" -I"$here" -DBOOST_ASIO_NO_DEPRECATED -Wall -Wextra)
sanitizers=(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
chat_text=("$src/chat/decimal.cpp" "$src/chat/escape_html.cpp" "$src/chat/utf8.cpp" "$src/chat/chat_message.cpp"
  "$here/chat_invariants.cpp")

build_with_clang() {
  local target=$1
  shift
  "$clang" "${common[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined "$@" \
    -o "$out/bin/$target"
}

build_with_gcc() {
  local target=$1
  shift
  local objects=()
  for source in "$@"; do
    local object
    object=$out/obj/$target-$(basename "$source" .cpp).o
    # libstdc++'s <regex> trips a false -Wmaybe-uninitialized under the sanitizers.
    g++ "${common[@]}" "${sanitizers[@]}" -Wno-maybe-uninitialized -fsanitize-coverage=trace-pc,trace-cmp -c "$source" -o "$object" &
    objects+=("$object")
  done
  g++ -O2 -c "$here/coverage_bridge.cpp" -o "$out/obj/$target-coverage_bridge.o" &
  for job in $(jobs -p); do wait "$job"; done
  g++ "${sanitizers[@]}" "${objects[@]}" "$out/obj/$target-coverage_bridge.o" \
    "$("$clang" -print-runtime-dir)/libclang_rt.fuzzer-x86_64.a" -Wl,--wrap=__sanitizer_cov_trace_pc -lpthread \
    -o "$out/bin/$target"
}

# A target is rebuilt when a file it may include changed since it was built.
stale() {
  [ ! -x "$out/bin/$1" ] ||
    [ -n "$(find "$here" "$src/chat" "$src/shell" "$src/core" "$src/command" "$src/youtube" -newer "$out/bin/$1" -print -quit)" ]
}

echo "fuzz: building into $out/bin"
if stale privmsg; then
  build_with_clang privmsg "$here/privmsg_fuzzer.cpp" "$src/chat/twitch_line.cpp" "${chat_text[@]}" &
fi
if stale youtube_walk; then
  build_with_gcc youtube_walk "$here/youtube_walk_fuzzer.cpp" "$src/chat/youtube_walk.cpp" "$src/shell/bounded_json.cpp" "${chat_text[@]}" &
fi
if stale chat_message_decode; then
  build_with_gcc chat_message_decode "$here/chat_message_decode_fuzzer.cpp" "$src/chat/chat_message_decode.cpp" \
    "$src/command/arg_reader.cpp" "${chat_text[@]}" &
fi
for job in $(jobs -p); do wait "$job"; done

# Seeds: the recorded server lines one per file, the recorded live-chat
# response, and the messages they give in both forms of the record.
seeds=$out/seeds
rm -rf "$seeds"
mkdir -p "$seeds/privmsg" "$seeds/youtube_walk" "$seeds/chat_message_decode"
n=0
while IFS= read -r line; do
  printf '%s' "$line" >"$seeds/privmsg/line-$((n += 1))"
done <"$fixtures/twitch_chat/session.irc"
cp "$fixtures/chat/live_chat_response.json" "$seeds/youtube_walk/"
n=0
cat "$fixtures/chat/live_chat_response.expected.jsonl" "$fixtures/twitch_chat/session.expected.jsonl" |
  while IFS= read -r line; do printf '%s' "$line" >"$seeds/chat_message_decode/object-$((n += 1))"; done
printf '%s' '["a","twitch","b","","#FF4500","hi &amp; bye",1712345678123,true,false,["¥500","#00e5ff","ok"]]' \
  >"$seeds/chat_message_decode/array-1"

declare -A dictionaries=([privmsg]=irc.dict [youtube_walk]=chat_json.dict [chat_message_decode]=chat_json.dict)
failed=0
for target in privmsg youtube_walk chat_message_decode; do
  corpus=$out/corpus/$target
  artifacts=$out/artifacts/$target
  log=$out/logs/$target.log
  mkdir -p "$corpus" "$artifacts"
  echo "fuzz: $target for ${seconds} s"
  rc=0
  "$out/bin/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -dict="$here/${dictionaries[$target]}" -artifact_prefix="$artifacts/" "$corpus" "$seeds/$target" \
    >"$log" 2>&1 || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  features=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  inputs=$(find "$corpus" -type f | wc -l)
  found=$(find "$artifacts" -type f | wc -l)
  echo "fuzz: $target: ${runs:-?} runs, ${features:-?} features, $inputs corpus inputs, $found findings kept over all runs, exit $rc"
  if [ "$rc" -ne 0 ]; then
    failed=1
    grep -E 'ERROR: |invariant broken|SUMMARY|Test unit written' "$log" | head -5 || true
    echo "fuzz: the whole report is in $log"
  fi
done
exit "$failed"
