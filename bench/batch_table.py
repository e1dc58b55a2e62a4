#!/usr/bin/env python3
"""Measures a batch of zentrip-convert and prints its table, laid out as
bench_table.py's, each figure with its target:

- 1,000 one-waypoint text files converted into databases by one
  `zentrip-convert --yes --output-dir OUT INPUT...`, its conversions side by
  side (-j, one a processor), against the floor: the same 1,000 output files
  copied from a reference by one cp, then one `sync -f` of their file
  system; over the outputs of the run before (a folder converted again), and
  into an empty folder; program and floor alternate run by run, and a ratio
  is the median of the run-by-run ratios;
- beside them, no target: the same batch one conversion at a time (-j 1).

A program without -j (a build from before it) gets the one-at-a-time rows only.

Usage: batch_table.py BUILD_FOLDER WORK_FOLDER [--runs N (at least 7)] [--strict]
"""

import os
import shutil
import statistics
import subprocess
import time

from bench_table import (Failure, Table, finish, installed_copy, ms, parse_arguments, run, run_main,
                         seconds)

FILES = 1000
MAX_FLOOR_RATIO = 1.5
# Both written with ",", so that one command line reads them all.
SHAPES = ("short", "people-short")


class Batch:
    """The inputs of the batch, its output folder and the floor's."""

    def __init__(self, build, work):
        self.convert = installed_copy(os.path.join(build, "src/cli/zentrip-convert"), work)
        make_text = os.path.join(build, "bench/make_waypoint_text")
        if not os.access(make_text, os.X_OK):
            raise Failure(f"{make_text} is not built")
        self.root = os.path.join(work, "batch")
        folders = ("in", "out", "reference", "floor")
        self.inputs_folder, self.output, self.reference, self.floor = (
            os.path.join(self.root, name) for name in folders)
        for folder in folders:
            os.makedirs(os.path.join(self.root, folder))
        samples = []
        for shape in SHAPES:
            sample = os.path.join(self.root, f"{shape}.csv")
            run([make_text, shape, "1", sample])
            samples.append(sample)
        self.inputs = []
        for k in range(FILES):
            path = os.path.join(self.inputs_folder, f"waypoint-{k:04}.csv")
            shutil.copyfile(samples[k % len(samples)], path)
            self.inputs.append(path)
        help_text = subprocess.run([self.convert, "--help"], capture_output=True,
                                   text=True).stdout
        self.side_by_side = "--jobs" in help_text

    def program(self, jobs):
        command = [self.convert, "--yes", "--output-dir", self.output]
        if jobs is not None:
            command += ["-j", str(jobs)]
        return command + self.inputs

    def make_reference(self):
        done = subprocess.run(self.program(1 if self.side_by_side else None),
                              capture_output=True, text=True)
        written = done.stderr.count("Wrote 1 waypoint to ")
        if done.returncode != 0 or written != FILES:
            raise Failure(f"the batch wrote {written} of {FILES} files: {done.stderr[-300:]}")
        self.outputs = sorted(os.listdir(self.output))
        for name in self.outputs:
            shutil.copyfile(os.path.join(self.output, name), os.path.join(self.reference, name))

    def floor_command(self):
        return ["cp", "-f", "--"] + [os.path.join(self.reference, name)
                                     for name in self.outputs] + [self.floor]

    def run_floor(self):
        run(self.floor_command())
        run(["sync", "-f", self.floor])

    def empty(self, folder):
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))

    def check_outputs(self):
        for name in self.outputs:
            with open(os.path.join(self.output, name), "rb") as made, \
                    open(os.path.join(self.reference, name), "rb") as reference:
                if made.read() != reference.read():
                    raise Failure(f"{name} differs from its reference")


def batch_times(batch, jobs, runs, fresh):
    """Median seconds of the batch and of its floor, run alternately, and the
    median of their ratio run by run; `fresh` empties both folders before
    each run (outside the timing), else each replaces the files of before."""
    program = batch.program(jobs)
    run(program)
    batch.run_floor()
    times, floors = [], []
    for _ in range(runs):
        if fresh:
            batch.empty(batch.output)
        times.append(seconds(lambda: run(program)))
        if fresh:
            batch.empty(batch.floor)
        floors.append(seconds(batch.run_floor))
    batch.check_outputs()
    ratios = [p / f for p, f in zip(times, floors)]
    return statistics.median(times), statistics.median(floors), statistics.median(ratios)


def main():
    arguments, runs, work = parse_arguments(__doc__)
    batch = Batch(arguments.build, work)
    started = time.monotonic()
    print(f"batch: {FILES:,} one-waypoint texts ({', '.join(SHAPES)} in turn) into databases by "
          "one zentrip-convert --yes --output-dir; floor = cp of the same outputs from a "
          f"reference, then sync -f; medians of {runs} runs, alternating", flush=True)
    batch.make_reference()
    table = Table()
    processors = os.cpu_count()
    for fresh, where in ((False, "over the outputs of before"), (True, "into an empty folder")):
        case = f"{FILES:,} one-waypoint files, text→PDB, {where}"
        if batch.side_by_side:
            program, floor, ratio = batch_times(batch, None, runs, fresh)
            table.add("batch / floor", f"{case}, -j {processors} (default)",
                      f"{ms(program)} vs {ms(floor)}: {ratio:.3f}x",
                      f"<= {MAX_FLOOR_RATIO:.2f}x", ratio <= MAX_FLOOR_RATIO)
        program, floor, ratio = batch_times(batch, 1 if batch.side_by_side else None, runs,
                                            fresh)
        table.add_figure("batch / floor", f"{case}, one at a time (-j 1)",
                         f"{ms(program)} vs {ms(floor)}: {ratio:.3f}x")
    return finish(table, arguments, started)


if __name__ == "__main__":
    run_main(main, "batch_table")
