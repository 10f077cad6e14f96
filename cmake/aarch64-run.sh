#!/bin/sh
# Runs an aarch64 program of the cross build under qemu-user, on the target's C library:
#   cmake/aarch64-run.sh PROGRAM [ARGUMENT...]
# All its threads are kept on one processor of those this process may use (picked by process
# id, so programs run side by side spread out): qemu's x86 code does not keep a store-release
# before a later load-acquire of another address across processors, as an Arm processor does,
# which loses the wake-ups of threads that wait for one another. On one processor the order
# holds.
cpu=$(awk -v pid=$$ '
  /^Cpus_allowed_list:/ {
    n = 0
    parts = split($2, range, ",")
    for (i = 1; i <= parts; i++) {
      if (split(range[i], ends, "-") == 1) ends[2] = ends[1]
      for (c = ends[1]; c <= ends[2]; c++) cpus[n++] = c
    }
    print cpus[pid % n]
  }' /proc/self/status)
exec taskset -c "$cpu" qemu-aarch64 -L /usr/aarch64-linux-gnu "$@"
