#!/usr/bin/env bash
# Whole processes that set the artist of every MP3 file of one folder:
# ondrel-cli set --artist against a bare C loop of the same system calls
# (bench/bare_tag_loop.c), against id3 -a with every file in one process,
# and against kid3-cli. The folder (half of its files with a tag, half
# without) is made once and copied afresh before each timing; the copy is
# not timed. Each tool's result is checked, so nothing is timed that did
# not do the work. ondrel-cli is timed twice: as a user runs it, keeping
# the journal that undo takes back, and without a journal (no
# XDG_STATE_HOME and no HOME), which is what the bare loop does.
#
# id3 and kid3-cli serve only as timings of the tools people use today.
#
# Usage: bench/cli_whole_process.sh BUILD_FOLDER [FILES]
# With ONDREL_BENCH_SUMMARY set, the medians are appended to that file as
# ratios of the summary table of scripts/bench.
set -euo pipefail
build="${1:?build folder}"
files="${2:-10000}"
repetitions="${ONDREL_BENCH_REPETITIONS:-3}"
cli="$build/cli/ondrel-cli"
bare="$build/bench/bare_tag_loop"
work=$(mktemp -d "${TMPDIR:-/tmp}/ondrel-cli-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The template folder, written by the shell's own printf: no process a file.
mkdir "$work/template" "$work/state"
audio=$(printf '%4096s' '' | tr ' ' 'U')
record=$(printf 'TAG%-30s%-30s%-30s%-4s%-30s' Title Artist Album 1999 Comment)
for ((i = 0; i < files; i++)); do
  name="$work/template/Artist $i - Song $i.mp3"
  if ((i % 2 == 0)); then
    printf '%s%s\x11' "$audio" "$record" >"$name"
  else
    printf '%s' "$audio" >"$name"
  fi
done

# The artist field of a tagged and of an untagged file after a run.
check() {
  local tool="$1" f
  for f in "$work/folder/Artist 0 - Song 0.mp3" "$work/folder/Artist 1 - Song 1.mp3"; do
    if [ "$(tail -c 128 "$f" | head -c 37 | tail -c 4)" != "Nova" ]; then
      echo "$tool did not set the artist of $(basename "$f")" >&2
      return 1
    fi
  done
}

declare -A command
command[bare]="\"$bare\" \"\$work/folder\" Nova"
command[ondrel-cli]="XDG_STATE_HOME=\"\$work/state\" \"$cli\" set --artist Nova \"\$work/folder\""
# Without a journal only when told so: a run refuses to change what it cannot record.
command[ondrel-cli-nojournal]="env -u HOME -u XDG_STATE_HOME \"$cli\" set --no-journal --artist Nova \"\$work/folder\""
# The same run over the files named on standard input, NUL-ended as
# find -print0 gives them, read from a file made once: the time is
# ondrel-cli's alone, not find's (about a fifth of the folder form's on
# its own). One run and journal, as the folder's.
for ((i = 0; i < files; i++)); do
  printf '%s\0' "$work/folder/Artist $i - Song $i.mp3"
done >"$work/names"
command[ondrel-cli-stdin]="XDG_STATE_HOME=\"\$work/state\" \"$cli\" set --artist Nova -0 - <\"\$work/names\""
tools=(bare ondrel-cli ondrel-cli-nojournal ondrel-cli-stdin)
if command -v id3 >/dev/null; then
  command[id3]="id3 -a Nova \"\$work/folder\"/*.mp3"
  tools+=(id3)
fi
if command -v kid3-cli >/dev/null; then
  command[kid3-cli]="QT_QPA_PLATFORM=offscreen kid3-cli -c 'timeout off' -c 'select all' -c 'set artist Nova 1' -c save \"\$work/folder\""
  tools+=(kid3-cli)
fi

declare -A real cpu
TIMEFORMAT='%R %U %S'
for ((r = 0; r < repetitions; r++)); do
  # The tools in random order in each repetition, so that all meet the same disturbances.
  for tool in $(printf '%s\n' "${tools[@]}" | shuf); do
    rm -rf "$work/folder" "$work/state"
    cp -a "$work/template" "$work/folder"
    mkdir "$work/state"
    { time eval "${command[$tool]}" >/dev/null 2>"$work/stderr"; } 2>"$work/time" || true
    check "$tool"
    read -r seconds user system <"$work/time"
    real[$tool]+="$seconds "
    cpu[$tool]+="$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }') "
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "== whole processes over $files files, median of $repetitions"
printf '%-22s %10s %10s %12s\n' tool "wall ms" "cpu ms" "us a file"
declare -A ms cpums
for tool in "${tools[@]}"; do
  ms[$tool]=$(echo "${real[$tool]}" | median | awk '{ print $1 * 1000 }')
  cpums[$tool]=$(echo "${cpu[$tool]}" | median | awk '{ print $1 * 1000 }')
  printf '%-22s %10.1f %10.1f %12.2f\n' "$tool" "${ms[$tool]}" "${cpums[$tool]}" \
    "$(awk -v m="${ms[$tool]}" -v n="$files" 'BEGIN { print m * 1000 / n }')"
done

# Ratios: ondrel-cli within 1.2 times the bare loop, and ahead of id3; the
# names from standard input within 1.1 times the folder form.
ratio() {
  local workload="$1" reference="$2" goal="$3"
  [ -n "${ms[$reference]:-}" ] || return 0
  awk -v w="${ms[$workload]}" -v r="${ms[$reference]}" -v cw="${cpums[$workload]}" -v cr="${cpums[$reference]}" \
    -v goal="$goal" -v workload="$workload" -v reference="$reference" -v summary="${ONDREL_BENCH_SUMMARY:-}" '
    BEGIN {
      ratio = w / r
      cpu = cr > 0 ? cw / cr : 0
      shown = goal > 0 ? sprintf("%.2f", goal) : "-"
      printf "%-22s / %-22s %6.2f (goal %s)\n", workload, reference, ratio, shown
      if (summary != "")
        printf "ratio\tcli set --artist\t%s\t%s\t%.3f\t%.3f\t%.4f\t%.2f\t%.4f\n", \
          workload, reference, w, r, ratio, goal, cpu >> summary
    }'
}
ratio ondrel-cli bare 1.2
ratio ondrel-cli-nojournal bare 1.2
ratio ondrel-cli-stdin ondrel-cli 1.1
ratio ondrel-cli id3 1.0
ratio ondrel-cli kid3-cli 0
