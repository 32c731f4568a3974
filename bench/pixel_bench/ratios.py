#!/usr/bin/env python3
"""Prints each work's times as ratios to the vector routines, from pixel_bench's JSON output.

  pixel_bench --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true \
      --benchmark_format=json > run.json && ratios.py run.json

A ratio above 1 means the implementation took longer than ours. Each time is the fastest of the
repetitions, the least disturbed by other work on the machine. "memcpy" is the floor moved row by
row (memset for fills), "frame_memcpy" the whole frame in one call, where the work is a frame."""
import collections
import json
import sys

runs = json.load(open(sys.argv[1]))["benchmarks"]
times = collections.defaultdict(dict)
for r in runs:
    if r.get("run_type") == "aggregate":
        continue
    work, impl = r["run_name"].split("/")
    times[work][impl] = min(times[work].get(impl, float("inf")), r["real_time"])
impls = ["plain", "vector", "sse2", "pixman", "sdl", "memcpy", "frame_memcpy"]
print("| work | vector us | " + " | ".join(i + "/vector" for i in impls if i != "vector") + " |")
print("|---" * len(impls) + "|---|")
for work, t in sorted(times.items(), key=lambda kv: (kv[0].split("_")[-1] != "800x600", kv[0])):
    v = t["vector"]
    cells = [f"{t[i] / v:.2f}" if i in t else "-" for i in impls if i != "vector"]
    print(f"| {work} | {v:.1f} | " + " | ".join(cells) + " |")
