#!/usr/bin/env bash
# The bot over the levels of a content folder, through the game's binary:
#   win     checks the content (--check), then plays every level of the build list in one run and must win each; prints the table
#   lose    plays every level from its own start to lose and must lose each
#   replay  plays the first level, then replays the input it recorded headless: the two runs
#           must end in the same state dump
# Usage: bot_levels_test.sh BINARY CONTENT_DIR win|lose|replay. Registered with CTest under the
# label "bot-levels".
set -uo pipefail

binary="$1"
content="$2"
mode="$3"
work="$(mktemp -d -t stickstack-bot.XXXXXX)"
trap 'rm -rf "$work"' EXIT

# rows OUTPUT RESULT: fails unless the table holds at least one level row and every row reads RESULT.
rows() {
  local table
  table="$(grep -E '^\| [^-|]' <<<"$1" | tail -n +2)"
  if [[ -z "$table" ]]; then
    echo "FAIL: the run printed no level rows"
    return 1
  fi
  if grep -vqE "^\| [^|]+ \| $2 \|" <<<"$table"; then
    echo "FAIL: not every level was $2:"
    grep -vE "^\| [^|]+ \| $2 \|" <<<"$table"
    return 1
  fi
}

case "$mode" in
  win | lose)
    if [[ "$mode" == win ]] && ! "$binary" --check --content "$content"; then
      echo "FAIL: --check refuses the content"
      exit 1
    fi
    output="$("$binary" --headless --content "$content" --bot --bot-mode "$mode" --levels all 2>/dev/null)"
    status=$?
    grep -E '^(bot:|\|)' <<<"$output"
    if ((status != 0)); then
      echo "FAIL: the bot's run exited with $status"
      exit 1
    fi
    want=won
    [[ "$mode" == lose ]] && want=lost
    rows "$output" "$want" || exit 1
    ;;
  replay)
    output="$("$binary" --headless --content "$content" --bot --prefs "$work/bot.prefs" \
      --record "$work/bot.jsonl" --dump-state "$work/bot.json" 2>/dev/null)"
    status=$?
    grep -E '^(bot:|stopped)' <<<"$output"
    ((status == 0)) || { echo "FAIL: the bot's run exited with $status"; exit 1; }
    seconds="$(sed -nE 's/^stopped after ([0-9.e+-]+) s .*/\1/p' <<<"$output")"
    [[ -n "$seconds" ]] || { echo "FAIL: the bot's run did not say how long it ran"; exit 1; }
    [[ -s "$work/bot.jsonl" ]] || { echo "FAIL: the bot recorded no input"; exit 1; }
    "$binary" --headless --content "$content" --prefs "$work/replay.prefs" --input "$work/bot.jsonl" \
      --seconds "$seconds" --dump-state "$work/replay.json" >/dev/null 2>&1 ||
      { echo "FAIL: the replay failed"; exit 1; }
    if ! cmp -s "$work/bot.json" "$work/replay.json"; then
      echo "FAIL: the replay of $(wc -l <"$work/bot.jsonl") recorded lines ends in another state:"
      diff "$work/bot.json" "$work/replay.json" | head -20
      exit 1
    fi
    echo "the replay of $(wc -l <"$work/bot.jsonl") recorded lines ends in the same state dump"
    ;;
  *)
    echo "usage: $0 BINARY CONTENT_DIR win|lose|replay" >&2
    exit 2
    ;;
esac
