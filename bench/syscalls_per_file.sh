#!/usr/bin/env bash
# Traces the three batch runs through the window over a handful of files
# and prints the system calls each file costs, for a file that ends in a tag
# and for one that does not. Making and removing the fixture is left out:
# what is counted is what the run does to a file. Every read is checked to
# lie within the last 128 bytes of its file, so no audio is read beyond the
# place where a tag would be. Only the main thread is traced: it is the one
# that runs the batch, and its calls are then never split across lines.
#
# Usage: bench/syscalls_per_file.sh BUILD_FOLDER [FILES]
# With ONDREL_BENCH_SUMMARY set, the counts are also appended to that file
# as figures of the summary table of scripts/bench.
set -euo pipefail
build="${1:?build folder}"
files="${2:-10}"
bench="$build/bench/window_bench"
command -v strace >/dev/null || { echo "strace is not installed: no system call counts" >&2; exit 0; }
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT

for run in BM_MassTagWindow BM_TagsFromNamesWindow BM_NamesFromTagsWindow; do
  ONDREL_BENCH_FILES="$files" QT_QPA_PLATFORM=offscreen \
    strace -y -qq -o "$trace" "$bench" --benchmark_filter="^$run/" >/dev/null 2>&1
  awk -v run="$run" -v summary="${ONDREL_BENCH_SUMMARY:-}" '
  # The fixture file a line is about (its first path) and its number; a
  # renamed file "Band N - Song N.mp3" is still file N.
  function fileOf(line,    m) {
      if (!match(line, /ondrel-bench-[A-Za-z0-9]+\/[^">]*\.mp3/)) return ""
      return substr(line, RSTART, RLENGTH)
  }
  function numberOf(path,    name) {
      name = path
      sub(/.*\//, "", name)
      if (name ~ /^Artist [0-9]+ /) { sub(/^Artist 0*/, "", name); sub(/ .*/, "", name); return name + 0 }
      if (name ~ /^Band [0-9]+ /) { sub(/^Band /, "", name); sub(/ .*/, "", name); return name + 0 }
      return -1
  }
  {
      path = fileOf($0)
      if (path == "") next
      number = numberOf(path)
      if (number < 0) next
      call = $1
      sub(/\(.*/, "", call)
      # Making and removing the fixture: created files until their close,
      # the removal and its probe.
      if (call == "openat" && $0 ~ /O_CREAT/) {
          making[path] = 1
          if (number == 0) iterations++
          next
      }
      if (making[path]) {
          if (call == "close") making[path] = 0
          next
      }
      if (call == "unlink" || call == "unlinkat" || (call == "openat" && $0 ~ /O_DIRECTORY/)) next

      kind = number % 2 == 0 ? "tagged" : "untagged"
      count[kind, call]++
      total[kind]++
      if (!((kind, call) in seen)) { seen[kind, call] = 1; calls[kind] = calls[kind] " " call }
      if (call == "newfstatat" && match($0, /st_size=[0-9]+/)) size[path] = substr($0, RSTART + 8, RLENGTH - 8) + 0
      if (call == "pread64" || call == "read") {
          if (match($0, /, [0-9]+, [0-9]+\) = [0-9]+/)) {
              split(substr($0, RSTART + 2, RLENGTH - 2), part, /[,)= ]+/)
              bytes[kind] += part[3]
              if (part[2] + 0 < size[path] - 128) audio[kind]++
          } else {
              audio[kind]++ # a read without a position: the stream may read ahead
          }
      }
  }
  END {
      if (iterations == 0) { print run ": nothing traced"; exit 1 }
      n = split("tagged untagged", kinds, " ")
      for (k = 1; k <= n; k++) {
          kind = kinds[k]
          per = total[kind] / iterations / filesOf(kind)
          line = sprintf("%-24s %-9s %5.2f calls a file:", run, kind, per)
          m = split(calls[kind], names, " ")
          for (i = 1; i <= m; i++)
              line = line sprintf(" %s %.2f", names[i], count[kind, names[i]] / iterations / filesOf(kind))
          line = line sprintf("; %.0f bytes read a file, %d reads before the last 128 bytes", \
              bytes[kind] / iterations / filesOf(kind), audio[kind])
          print line
          if (summary != "") {
              printf "counter\tstrace window_bench\t%s\tsyscalls_per_%s_file\t%.2f\n", run, kind, per >> summary
              printf "counter\tstrace window_bench\t%s\taudio_reads_%s\t%d\n", run, kind, audio[kind] + 0 >> summary
          }
      }
  }
  function filesOf(kind) { return kind == "tagged" ? int((files + 1) / 2) : int(files / 2) }
  ' files="$files" "$trace"
done
