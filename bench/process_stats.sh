# What a running process has cost so far, read from /proc: sourced by the window benchmarks.

# Nanoseconds on the processor, all threads of process $1 together.
cpu_ns() {
  local sum=0 ns _
  for stat in /proc/"$1"/task/*/schedstat; do
    read -r ns _ <"$stat" 2>/dev/null || continue
    sum=$((sum + ns))
  done
  echo "$sum"
}
# Context switches of all threads of process $1: how often they woke up.
switches() {
  awk '/ctxt_switches/ { n += $2 } END { print n + 0 }' /proc/"$1"/task/*/status 2>/dev/null
}
