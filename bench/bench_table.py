#!/usr/bin/env python3
"""Measures zentrip-convert of a bench build and prints one table of figures,
each with its target and whether it is met:

- whole process at 65,535 waypoints, both directions and every fixture shape
  (today's plain ASCII short and long notes; people's short and long notes:
  UTF-8 with accented letters, quoted fields, coordinates in every notation
  with marks and letters and a heading row, short notes with "," and a
  byte-order mark, long notes with ";" and decimal commas, without one),
  median of the runs, against the floor: dd bs=1M conv=fsync of the same
  output bytes, then an fsync of the folder; program and floor alternate run
  by run, so both see the same machine, and the ratio is the median of the
  run-by-run ratios;
- in-process throughput without the disk (the convert_bench Google
  Benchmark: input already in memory, output only counted), in MB/s
  (10^6 bytes) of text read or written; beside it, for comparison, the
  conversion command on files in /dev/shm;
- peak resident memory (/usr/bin/time -f %M) at 65,535 waypoints;
- growth: time and memory a waypoint above a one-waypoint run, at 1,000,
  16,384 and 65,535 waypoints;
- start-up: a one-waypoint conversion against its own floor;
- --check of the 65,535-waypoint input against converting it, whole process,
  run alternately in the same run: a check takes no longer.

Usage: bench_table.py BUILD_FOLDER WORK_FOLDER [--runs N (at least 7)] [--strict]
The work folder should lie on the file system a user's files would; the
caller creates and removes it.
"""

import argparse
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import time

WAYPOINTS = 65535
GROWTH_COUNTS = (1000, 16384, 65535)
SHAPES = ("short", "long", "people-short", "people-long")
DIRECTIONS = ("to-pdb", "to-text")
DIRECTION_NAMES = {"to-pdb": "text→PDB", "to-text": "PDB→text"}
SHAPE_NAMES = {"short": "short notes", "long": "long notes",
               "people-short": "people's short notes", "people-long": "people's long notes"}
# The delimiter each shape's text is written with (bench/tools/waypoint_shapes.h).
SHAPE_DELIMITERS = {"short": "comma", "long": "comma", "people-short": "comma",
                    "people-long": "semicolon"}
MIB = 1024 * 1024

MAX_FLOOR_RATIO = 1.4
MAX_START_RATIO = 1.2
MAX_GROWTH_RATIO = 1.5  # a waypoint's cost at 65,535 against at 16,384
MAX_CHECK_RATIO = 1.0  # --check against converting the same file
MEMORY_SLACK = 8 * MIB
MIN_THROUGHPUT = {  # MB/s of text, in process, by direction and length of notes
    ("to-pdb", "long"): 1000,
    ("to-pdb", "short"): 500,
    ("to-text", "long"): 1000,
    ("to-text", "short"): 1000,
}


def notes_length(shape):
    """"short" or "long": the notes of a shape, people's or not."""
    return shape.split("-")[-1]


class Failure(Exception):
    pass


class Case:
    """One conversion: its fixture, its output and the floor's copy of it."""

    def __init__(self, tools, work, direction, shape, count):
        self.direction, self.shape, self.count = direction, shape, count
        stem = os.path.join(work, f"{direction}-{shape}-{count}")
        source, target = (".csv", ".pdb") if direction == "to-pdb" else (".pdb", ".csv")
        self.input = stem + "-in" + source
        self.output = stem + "-out" + target
        self.reference = stem + "-reference" + target
        self.copy = stem + "-dd" + target
        self.folder = work
        self.convert = tools.convert
        maker = tools.make_text if direction == "to-pdb" else tools.make_database
        run([maker, shape, str(count), self.input])

    def program(self):
        return [self.convert, "--yes", "--delimiter", SHAPE_DELIMITERS[self.shape],
                "--" + self.direction, self.input, self.output]

    def make_reference(self):
        """Converts once, checks the result, and keeps it for the floor."""
        done = subprocess.run(self.program(), capture_output=True, text=True)
        # A box that asks (a bad coordinate, a bad line) means a bad fixture.
        if (done.returncode != 0 or f"Wrote {self.count:,} waypoint" not in done.stderr
                or "zentrip-convert: " in done.stderr):
            raise Failure(f"{' '.join(self.program())} failed: {done.stderr.strip()}")
        check_output(self.output, self.direction, self.count, b"\r\n", "lines")
        shutil.copyfile(self.output, self.reference)

    def run_program(self):
        run(self.program())

    def check(self):
        return [self.convert, "--check", "--delimiter", SHAPE_DELIMITERS[self.shape],
                "--" + self.direction, self.input]

    def run_check(self):
        run(self.check())

    def run_floor(self):
        run(["dd", f"if={self.reference}", f"of={self.copy}", "bs=1M", "conv=fsync",
             "status=none"])
        fsync_folder(self.folder)

    def sizes(self):
        return os.path.getsize(self.input), os.path.getsize(self.reference)

    def remove(self):
        for path in (self.input, self.output, self.reference, self.copy, self.output + ".rss"):
            if os.path.exists(path):
                os.remove(path)


def installed_copy(program, work):
    """A copy of `program` in the work folder, made as an installer makes one.
    The linker writes its output in small pieces, which the kernel keeps as
    small page-cache blocks until the file is next read from disk; the
    program then starts about 0.1 ms slower than the same bytes copied, as
    an installed program (and the floor's dd) is."""
    copy = os.path.join(work, os.path.basename(program))
    shutil.copyfile(program, copy)
    shutil.copymode(program, copy)
    return copy


class Tools:
    def __init__(self, build, work):
        self.convert = os.path.join(build, "src/cli/zentrip-convert")
        self.make_text = os.path.join(build, "bench/make_waypoint_text")
        self.make_database = os.path.join(build, "bench/make_waypoint_database")
        self.convert_bench = os.path.join(build, "bench/convert_bench")
        for program in (self.convert, self.make_text, self.make_database,
                        self.convert_bench):
            if not os.access(program, os.X_OK):
                raise Failure(f"{program} is not built")
        self.convert = installed_copy(self.convert, work)


def check_output(path, direction, count, mark, marked):
    """Raises Failure unless the database at `path` holds `count` records, or
    the text at `path` holds `count` of `mark` (each a line or a waypoint)."""
    if direction == "to-pdb":
        expected = 80 + 304 * count  # header and gap, then an entry and a record each
        if os.path.getsize(path) != expected:
            raise Failure(f"{path} is not {expected} bytes")
        return
    with open(path, "rb") as text:
        if text.read().count(mark) != count:
            raise Failure(f"{path} does not hold {count} {marked}")


def run(command):
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)


def fsync_folder(folder):
    descriptor = os.open(folder, os.O_RDONLY)
    try:
        os.fsync(descriptor)
    finally:
        os.close(descriptor)


def seconds(action):
    start = time.perf_counter()
    action()
    return time.perf_counter() - start


def median_times(case, runs):
    """Median seconds of the program and of its floor, run alternately, and
    the median of their ratio run by run (a pair shares the machine's load,
    so the ratio holds steadier than either time on a busy machine)."""
    case.make_reference()
    case.run_program()
    case.run_floor()
    program, floor = [], []
    for _ in range(runs):
        program.append(seconds(case.run_program))
        floor.append(seconds(case.run_floor))
    ratios = [p / f for p, f in zip(program, floor)]
    return statistics.median(program), statistics.median(floor), statistics.median(ratios)


def check_times(case, runs):
    """Median seconds of --check and of the conversion, run alternately, and
    the median of their ratio run by run."""
    case.run_check()
    checks, converts = [], []
    for _ in range(runs):
        checks.append(seconds(case.run_check))
        converts.append(seconds(case.run_program))
    ratios = [c / p for c, p in zip(checks, converts)]
    return statistics.median(checks), statistics.median(converts), statistics.median(ratios)


def peak_bytes(case):
    report = case.output + ".rss"
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + case.program(),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    with open(report) as text:
        return int(text.read().split()[-1]) * 1024


def throughputs(tools, runs):
    """Median MB/s of every convert_bench benchmark, by (direction, shape)."""
    command = [tools.convert_bench, f"--benchmark_repetitions={runs}",
               "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.2",
               "--benchmark_format=json"]
    report = json.loads(subprocess.run(command, capture_output=True, text=True,
                                       check=True).stdout)
    names = {"TextToPdb": ("to-pdb", False), "PdbToText": ("to-text", False),
             "TextToPdbViaFiles": ("to-pdb", True), "PdbToTextViaFiles": ("to-text", True)}
    result = {}
    for entry in report["benchmarks"]:
        if entry.get("aggregate_name") != "median":
            continue
        if entry.get("error_occurred"):
            raise Failure(f"{entry['run_name']}: {entry.get('error_message')}")
        benchmark, shape_notes = entry["run_name"].split("/")[:2]
        direction, via_files = names[benchmark]
        result[(direction, shape_notes.split("_")[0], via_files)] = \
            entry["bytes_per_second"] / 1e6
    return result


class Table:
    def __init__(self):
        self.rows = []

    def add(self, measure, case, figure, target, met):
        self.rows.append((measure, case, figure, target, "yes" if met else "NO"))

    def add_figure(self, measure, case, figure):
        """A row for comparison, without a target of its own."""
        self.rows.append((measure, case, figure, "-", "-"))

    def print(self):
        header = ("measure", "case", "figure", "target", "met")
        widths = [max(len(row[i]) for row in self.rows + [header]) for i in range(5)]
        for row in [header] + self.rows:
            print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())
        met = sum(row[4] == "yes" for row in self.rows)
        targets = sum(row[4] != "-" for row in self.rows)
        print(f"{met} of {targets} targets met")
        return met == targets


def case_name(direction, shape, count=None):
    name = f"{DIRECTION_NAMES[direction]}, {SHAPE_NAMES[shape]}"
    return name if count is None else f"{name}, {count:,}"


def ms(value):
    return f"{value * 1000:.1f} ms"


def ratio_row(table, measure, name, program, floor, ratio, limit):
    table.add(measure, name, f"{ms(program)} vs {ms(floor)}: {ratio:.3f}x", f"<= {limit:.2f}x",
              ratio <= limit)


def measure_direction_shape(table, tools, work, direction, shape, runs, later):
    """Adds the whole-process rows of one direction and shape; keeps the
    memory, growth and start-up figures for their own blocks in `later`."""
    times, peaks = {}, {}
    for count in (1,) + GROWTH_COUNTS:
        case = Case(tools, work, direction, shape, count)
        times[count] = median_times(case, runs if count > 1 else 3 * runs)
        peaks[count] = peak_bytes(case)
        if count == WAYPOINTS:
            sizes = case.sizes()
            checked = check_times(case, runs)
        case.remove()
    ratio_row(table, "whole process / floor", case_name(direction, shape, WAYPOINTS),
              *times[WAYPOINTS], MAX_FLOOR_RATIO)
    later.append((direction, shape, times, peaks, sizes, checked))


def memory_rows(table, direction, shape, times, peaks, sizes, checked):
    limit = max(sizes) + MEMORY_SLACK
    table.add("peak RSS", case_name(direction, shape, WAYPOINTS),
              f"{peaks[WAYPOINTS] / MIB:.1f} MiB",
              f"<= {limit / MIB:.1f} MiB (in {sizes[0] / MIB:.1f}, out {sizes[1] / MIB:.1f})",
              peaks[WAYPOINTS] <= limit)


def growth_rows(table, direction, shape, times, peaks, sizes, checked):
    def per_waypoint(values, count):
        return (values[count] - values[1]) / (count - 1)

    program = {count: times[count][0] for count in times}
    for label, values, form in (("time a waypoint, us", program, lambda x: f"{x * 1e6:.2f}"),
                                ("RSS a waypoint, B", peaks, lambda x: f"{x:.0f}")):
        figures = {count: per_waypoint(values, count) for count in GROWTH_COUNTS}
        shown = " / ".join(form(figures[count]) for count in GROWTH_COUNTS)
        grows = figures[65535] / figures[16384] if figures[16384] > 0 else float("inf")
        table.add(f"growth, {label}", case_name(direction, shape),
                  f"{shown} (last / middle {grows:.2f}x)",
                  f"65,535 <= {MAX_GROWTH_RATIO:.1f}x 16,384", grows <= MAX_GROWTH_RATIO)


def start_rows(table, direction, shape, times, peaks, sizes, checked):
    ratio_row(table, "start-up / floor", case_name(direction, shape, 1), *times[1],
              MAX_START_RATIO)


def check_rows(table, direction, shape, times, peaks, sizes, checked):
    ratio_row(table, "--check / converting", case_name(direction, shape, WAYPOINTS), *checked,
              MAX_CHECK_RATIO)


def file_system(folder):
    done = subprocess.run(["df", "--output=fstype", folder], capture_output=True, text=True)
    lines = done.stdout.split()
    return lines[-1] if len(lines) > 1 else "unknown"


def parse_arguments(description):
    """The command line both tables take: the build and work folders, the runs
    of a median (at least 7) and --strict."""
    parser = argparse.ArgumentParser(description=description.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("work")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--strict", action="store_true",
                        help="exit with 1 when a target is missed")
    arguments = parser.parse_args()
    return arguments, max(arguments.runs, 7), os.path.abspath(arguments.work)


def main():
    arguments, runs, work = parse_arguments(__doc__)
    tools = Tools(arguments.build, work)

    started = time.monotonic()
    print(f"zentrip-convert benchmarks: {os.path.abspath(arguments.build)}, "
          f"{platform.node()}, {os.cpu_count()} cores, Linux {platform.release()}")
    print(f"work folder {work} ({file_system(work)}); medians of {runs} runs "
          f"(start-up: {3 * runs}); floor = dd bs=1M conv=fsync of the same output, "
          "then fsync of the folder;")
    print("program and floor alternate, and a ratio is the median of the run-by-run ratios; "
          "the program runs from a copy in the work folder, as an installed one would")
    print("growth: a waypoint's share of time and RSS above a one-waypoint run, "
          "at 1,000 / 16,384 / 65,535 waypoints", flush=True)

    table = Table()
    later = []
    for direction in DIRECTIONS:
        for shape in SHAPES:
            measure_direction_shape(table, tools, work, direction, shape, runs, later)
    speeds = throughputs(tools, runs)
    for direction in DIRECTIONS:
        for shape in SHAPES:
            speed = speeds[(direction, shape, False)]
            target = MIN_THROUGHPUT[(direction, notes_length(shape))]
            kind = "read" if direction == "to-pdb" else "written"
            case = case_name(direction, shape, WAYPOINTS)
            table.add("in process, no disk", case, f"{speed:.0f} MB/s of text {kind}",
                      f">= {target} MB/s", speed >= target)
            via_files = speeds[(direction, shape, True)]
            table.add_figure("in process, RAM files", case,
                             f"{via_files:.0f} MB/s of text {kind}")
    for rows in (memory_rows, growth_rows, start_rows, check_rows):
        for figures in later:
            rows(table, *figures)

    return finish(table, arguments, started)


def finish(table, arguments, started, notes=()):
    """Prints the table, then `notes` and the time taken; the exit status of
    a bench script: 1 when --strict and a target is missed."""
    print()
    all_met = table.print()
    for note in notes:
        print(note)
    print(f"({time.monotonic() - started:.0f} s)")
    return 1 if arguments.strict and not all_met else 0


def run_main(main, script):
    """Exits with main()'s status, or with 1 and the reason when a measure
    could not be taken."""
    try:
        sys.exit(main())
    except (Failure, subprocess.CalledProcessError) as error:
        print(f"{script}: {error}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    run_main(main, "bench_table")
