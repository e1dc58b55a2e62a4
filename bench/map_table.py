#!/usr/bin/env python3
"""Measures the map of 65,535 waypoints in process (bench/map_bench) and
prints its table, laid out as bench_table.py's, each figure with its target:

- checking the waypoints against the land, for points all over the world and
  for points along the coasts (the land test's slowest case), median of the
  runs, and with it the one-time making of the land index, which the first
  check of a program pays;
- making the drawing and writing its SVG, both fixture shapes.

Usage: map_table.py BUILD_FOLDER WORK_FOLDER [--runs N (at least 7)] [--strict]
"""

import json
import os
import statistics
import subprocess

from bench_table import WAYPOINTS, Failure, Table, ms, parse_arguments, run_main

MAX_CHECK = 0.010
MAX_SVG = 0.100
SHAPE_NAMES = {"0": "all over the world", "1": "along the coasts"}


def report(program, *options):
    """The benchmarks' entries that are not repetitions, by (name, shape)."""
    command = [program, "--benchmark_format=json", *options]
    output = json.loads(subprocess.run(command, capture_output=True, text=True,
                                       check=True).stdout)
    result = {}
    for entry in output["benchmarks"]:
        if entry.get("error_occurred"):
            raise Failure(f"{entry['run_name']}: {entry.get('error_message')}")
        if entry.get("aggregate_name") not in (None, "median"):
            continue
        parts = entry["run_name"].split("/")
        shape = parts[1].split(":")[-1] if len(parts) > 1 and parts[1].startswith("coasts:") else "-"
        seconds = entry["real_time"] / {"ms": 1e3, "us": 1e6, "ns": 1e9}[entry["time_unit"]]
        result[(parts[0], shape)] = seconds
    return result


def medians(program, runs):
    """Median seconds of each benchmark by (name, shape). The land index is
    made once a process, so its figure is the median of as many processes."""
    result = report(program, "--benchmark_filter=CheckWaypoints|WriteMapSvg",
                    f"--benchmark_repetitions={runs}", "--benchmark_report_aggregates_only=true")
    index = [report(program, "--benchmark_filter=MakeLandIndex")[("MakeLandIndex", "-")]
             for _ in range(runs)]
    result[("MakeLandIndex", "-")] = statistics.median(index)
    return result


def main():
    arguments, runs, _ = parse_arguments(__doc__)
    program = os.path.join(arguments.build, "bench/map_bench")
    if not os.access(program, os.X_OK):
        raise Failure(f"{program} is not built")
    print(f"map benchmarks: {os.path.abspath(arguments.build)}, medians of {runs} runs, "
          f"{WAYPOINTS:,} waypoints, in process", flush=True)
    times = medians(program, runs)
    index = times[("MakeLandIndex", "-")]
    table = Table()
    for shape, name in SHAPE_NAMES.items():
        check = times[("CheckWaypoints", shape)]
        table.add("land checks", name, f"{ms(check)} (+ {ms(index)} once for the index)",
                  f"<= {ms(MAX_CHECK)}", check + index <= MAX_CHECK)
    for shape, name in SHAPE_NAMES.items():
        svg = times[("WriteMapSvg", shape)]
        table.add("SVG map", name, ms(svg), f"<= {ms(MAX_SVG)}", svg <= MAX_SVG)
    print()
    all_met = table.print()
    return 1 if arguments.strict and not all_met else 0


if __name__ == "__main__":
    run_main(main, "map_table")
