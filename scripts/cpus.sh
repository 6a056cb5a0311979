#!/bin/sh
# The processors this machine lets us use: what nproc sees (the affinity mask), or fewer
# when a control group caps the CPU time (a container given a share of a large host, where
# nproc counts the host's processors and as many jobs would only wait on each other).
n=$(nproc)
quota="" period=""
if [ -r /sys/fs/cgroup/cpu.max ]; then
  read -r quota period < /sys/fs/cgroup/cpu.max
elif [ -r /sys/fs/cgroup/cpu/cpu.cfs_quota_us ] && [ -r /sys/fs/cgroup/cpu/cpu.cfs_period_us ]; then
  quota=$(cat /sys/fs/cgroup/cpu/cpu.cfs_quota_us)
  period=$(cat /sys/fs/cgroup/cpu/cpu.cfs_period_us)
fi
case "$quota" in
  ''|max|-*) ;;
  *) if [ "${period:-0}" -gt 0 ] 2>/dev/null; then
       capped=$(( (quota + period - 1) / period ))
       [ "$capped" -ge 1 ] && [ "$capped" -lt "$n" ] && n=$capped
     fi ;;
esac
echo "$n"
