#!/usr/bin/env bash
# The runs on a network share: a FUSE file system (bench/slow_share.c) that
# answers every call DELAY microseconds (200 by default, about a LAN
# share's round trip) after it came, over a folder of FILES files (10,000
# by default; half with a tag, half without). Each workload is timed on a
# folder reset and mounted afresh (no cache of the kernel's left from the
# timing before), against the sequential bare C loop of the same calls
# (bench/bare_tag_loop.c) over the same mount in the same run; id3 and
# kid3-cli are timed there too, for comparison. Rows are skipped, with the
# reason, where FUSE is not to be had.
#
# Usage: bench/share_rows.sh BUILD_FOLDER [FILES]
# With ONDREL_BENCH_SUMMARY set, the medians are appended to that file as
# ratios of the summary table of scripts/bench.
set -euo pipefail
build="${1:?build folder}"
files="${2:-10000}"
delay="${ONDREL_BENCH_SHARE_DELAY_US:-200}"
repetitions="${ONDREL_BENCH_SHARE_REPETITIONS:-${ONDREL_BENCH_REPETITIONS:-3}}"
# The other taggers take many times the bare loop there (kid3-cli took
# over ten minutes for 10,000 files on a busy machine): each is stopped
# after this many seconds, and its row says it took longer.
limit="${ONDREL_BENCH_SHARE_LIMIT:-900}"
cli="$build/cli/ondrel-cli"
bare="$build/bench/bare_tag_loop"
share="$build/bench/slow_share"
window="$build/bench/share_window"
program="share ${delay}us"

skip() {
  echo "== share rows skipped: $*"
  exit 0
}
[ -e /dev/fuse ] || skip "no /dev/fuse on this machine"
[ -r /dev/fuse ] && [ -w /dev/fuse ] || skip "/dev/fuse cannot be opened by $(id -un)"
command -v fusermount3 >/dev/null || skip "fusermount3 is missing (Debian package fuse3)"
[ -x "$share" ] || skip "$share was not built (Debian package libfuse3-dev)"

work=$(mktemp -d "${TMPDIR:-/tmp}/ondrel-share-bench-XXXXXX")
mounted=0
unmount() {
  if [ "$mounted" = 1 ]; then
    fusermount3 -u "$work/mnt" 2>/dev/null || fusermount3 -uz "$work/mnt" 2>/dev/null || true
    mounted=0
  fi
}
trap 'unmount; rm -rf "$work"' EXIT
mkdir "$work/template" "$work/real" "$work/mnt"

mount_share() {
  if ! "$share" "$delay" "$work/real" "$work/mnt" -o max_threads=128,max_idle_threads=128,clone_fd 2>"$work/mount-error"; then
    skip "the share cannot be mounted: $(head -1 "$work/mount-error")"
  fi
  mounted=1
}

# The folder reset underneath and mounted afresh: nothing of the timing
# before is cached.
reset() {
  unmount
  rm -rf "$work/real/folder" "$work/state"
  cp -a "$work/template" "$work/real/folder"
  mkdir "$work/state"
  mount_share
}

mount_share
[ -d "$work/mnt" ] && touch "$work/mnt/probe" 2>/dev/null || skip "the share mounts but cannot be written"
rm -f "$work/mnt/probe"
unmount

# Each tag names its own file: the rename renames every tagged file.
audio=$(printf '%4096s' '' | tr ' ' 'U')
for ((i = 0; i < files; i++)); do
  name="$work/template/Artist $i - Song $i.mp3"
  if ((i % 2 == 0)); then
    printf -v record 'TAG%-30s%-30s%-30s%-4s%-30s' "Title $i" Artist Album 1999 Comment
    printf '%s%s\x11' "$audio" "$record" >"$name"
  else
    printf '%s' "$audio" >"$name"
  fi
done

folder="$work/mnt/folder"
state="XDG_STATE_HOME=\"$work/state\""
declare -A command before check selftimed limited
command[bare]="\"$bare\" \"$folder\" Nova"
# The same calls with 32 in flight: the floor of this mount on this
# machine, where the file system's own work shares the processors with the
# tool (on a real share the server does that work elsewhere).
command[bare-32]="\"$bare\" \"$folder\" Nova 32"
command[set]="$state \"$cli\" set --artist Nova \"$folder\""
command[from-names]="$state \"$cli\" from-names \"$folder\""
command[rename]="$state \"$cli\" rename \"$folder\""
command[remove]="$state \"$cli\" remove \"$folder\""
# The folder's files have no ID3v2 tag: each head is read and the file
# left alone, the share's part of the run.
command[from-id3v2]="$state \"$cli\" from-id3v2 \"$folder\""
command[undo]="$state \"$cli\" undo \"$folder\""
before[undo]="$state \"$cli\" set --artist Nova \"$folder\""
command[list]="\"$cli\" list \"$folder\""
check[bare]=artist
check[bare-32]=artist
check[set]=artist
tools=(bare bare-32 set from-names rename remove from-id3v2 undo list)
if [ -x "$window" ]; then
  command[window-tab2]="$state QT_QPA_PLATFORM=offscreen \"$window\" \"$folder\" Nova"
  check[window-tab2]=artist
  # It prints the milliseconds of the run alone: the window's own listing
  # of the folder is not part of the run.
  selftimed[window-tab2]=1
  tools+=(window-tab2)
fi
if command -v id3 >/dev/null; then
  command[id3]="timeout $limit id3 -a Nova \"$folder\"/*.mp3"
  limited[id3]=1
  check[id3]=artist
  tools+=(id3)
fi
if command -v kid3-cli >/dev/null; then
  limited[kid3-cli]=1
  command[kid3-cli]="QT_QPA_PLATFORM=offscreen timeout $limit kid3-cli -c 'timeout off' -c 'select all' -c 'set artist Nova 1' -c save \"$folder\""
  check[kid3-cli]=artist
  tools+=(kid3-cli)
fi

# The artist field of a tagged and of an untagged file after a run.
checked() {
  local tool="$1" f
  [ "${check[$tool]:-}" = artist ] || return 0
  for f in "$work/real/folder/Artist 0 - Song 0.mp3" "$work/real/folder/Artist 1 - Song 1.mp3"; do
    if [ "$(tail -c 128 "$f" | head -c 37 | tail -c 4)" != "Nova" ]; then
      echo "$tool did not set the artist of $(basename "$f")" >&2
      return 1
    fi
  done
}

declare -A real overLimit
TIMEFORMAT='%R'
status=0
for ((r = 0; r < repetitions; r++)); do
  for tool in $(printf '%s\n' "${tools[@]}" | shuf); do
    reset
    if [ -n "${before[$tool]:-}" ]; then
      eval "${before[$tool]}" >/dev/null
      # Mounted afresh again: the timing starts from a cold cache.
      unmount
      mount_share
    fi
    failed=0
    { time eval "${command[$tool]}" >"$work/stdout" 2>"$work/stderr"; } 2>"$work/time" || failed=$?
    if [ "$failed" = 124 ] && [ -n "${limited[$tool]:-}" ]; then
      echo "$tool was stopped after $limit s" >&2
      overLimit[$tool]=1
    elif [ "$failed" != 0 ]; then
      echo "$tool failed: $(head -3 "$work/stderr")" >&2
      status=1
    fi
    [ -n "${overLimit[$tool]:-}" ] || checked "$tool" || status=1
    if [ -n "${selftimed[$tool]:-}" ]; then
      real[$tool]+="$(awk 'END { print $1 / 1000 }' "$work/stdout") "
    else
      real[$tool]+="$(cat "$work/time") "
    fi
  done
done
unmount

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "== share rows: $files files, ${delay} us a call, median of $repetitions"
printf '%-14s %10s %10s %8s %6s %-6s %s\n' workload "wall ms" "bare ms" ratio goal "" "over bare-32"
declare -A ms
for tool in "${tools[@]}"; do
  ms[$tool]=$(echo "${real[$tool]}" | median | awk '{ print $1 * 1000 }')
done
row() {
  local workload="$1" goal="$2"
  [ -n "${ms[$workload]:-}" ] || return 0
  local shown="$workload"
  [ -z "${overLimit[$workload]:-}" ] || shown="$workload>"
  awk -v w="${ms[$workload]}" -v r="${ms[bare]}" -v floor="${ms[bare-32]:-0}" -v goal="$goal" -v workload="$shown" \
    -v program="$program" -v summary="${ONDREL_BENCH_SUMMARY:-}" '
    BEGIN {
      ratio = w / r
      shown = goal > 0 ? sprintf("%.2f", goal) : "-"
      verdict = goal > 0 ? (ratio <= goal ? "met" : "MISSED") : ""
      overFloor = floor > 0 ? sprintf("%.2f", w / floor) : "-"
      printf "%-14s %10.1f %10.1f %8.3f %6s %-6s %s\n", workload, w, r, ratio, shown, verdict, overFloor
      if (summary != "") {
        printf "ratio\t%s\t%s\tbare loop\t%.3f\t%.3f\t%.4f\t%.2f\t0\n", program, workload, w, r, ratio, goal >> summary
        if (floor > 0 && workload != "bare-32")
          printf "ratio\t%s\t%s\tbare loop, 32 in flight\t%.3f\t%.3f\t%.4f\t0\t0\n", program, workload, w, floor, w / floor >> summary
      }
    }'
}
row bare-32 0
row set 0.1
row from-names 0.1
row rename 0.1
row remove 0.1
row from-id3v2 0.1
row undo 0.1
row list 0.1
row window-tab2 0.12
row id3 0
row kid3-cli 0
exit $status
