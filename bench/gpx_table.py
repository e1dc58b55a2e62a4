#!/usr/bin/env python3
"""Measures zentrip-convert between GPX and the database and prints its table,
laid out as bench_table.py's, each figure with its target:

- whole process at 65,535 waypoints, GPX→PDB and PDB→GPX, the ASCII and
  people's shapes, median of the runs, against the floor (dd bs=1M
  conv=fsync of the same output bytes, then an fsync of the folder) and
  against GPSBabel reading the same GPX (gpx to unicsv) or writing GPX from
  the same waypoints (unicsv to gpx); program, floor and GPSBabel alternate
  run by run, and a ratio is the median of the run-by-run ratios. GPX→PDB
  with long notes has a target against the floor, PDB→GPX one against
  GPSBabel; the other ratios are shown beside them;
- peak resident memory at 65,535 waypoints, against the larger of input and
  output as bench_table.py's;
- growth: time and memory a waypoint above a one-waypoint run, at 1,000,
  16,384 and 65,535 waypoints;
- below the table, no target: how long expat alone takes to parse each
  65,535-waypoint GPX (Python's binding of the same library, no handlers,
  1 MiB chunks, in process), the floor of any reader built on expat.

Usage: gpx_table.py BUILD_FOLDER WORK_FOLDER [--runs N (at least 7)] [--strict]
"""

import os
import shutil
import statistics
import subprocess
import time
import xml.parsers.expat

from bench_table import (GROWTH_COUNTS, MAX_GROWTH_RATIO, MEMORY_SLACK, MIB, SHAPE_NAMES, SHAPES,
                         WAYPOINTS, Failure, Table, check_output, fsync_folder, installed_copy, ms,
                         notes_length, parse_arguments, run, run_main, seconds, finish)

DIRECTIONS = ("to-pdb", "to-gpx")
DIRECTION_NAMES = {"to-pdb": "GPX→PDB", "to-gpx": "PDB→GPX"}
# Whole process against the floor, by direction and length of notes; the
# others are shown without a target.
MAX_FLOOR_RATIO = {("to-pdb", "long"): 6.0}
# GPSBabel's time against the program's, by direction.
MIN_BABEL_RATIO = {"to-pdb": 10, "to-gpx": 20}


class GpxCase:
    """One conversion with its floor and its GPSBabel counterpart. The GPX
    input is the program's own GPX of the shape's database."""

    def __init__(self, tools, work, direction, shape, count):
        self.direction, self.count, self.folder = direction, count, work
        self.convert = tools.convert
        stem = os.path.join(work, f"gpx-{direction}-{shape}-{count}")
        self.database = stem + "-in.pdb"
        self.gpx = stem + "-in.gpx"
        self.csv = stem + "-in.csv"
        self.output = stem + ("-out.pdb" if direction == "to-pdb" else "-out.gpx")
        self.reference = stem + "-reference" + os.path.splitext(self.output)[1]
        self.copy = stem + "-dd" + os.path.splitext(self.output)[1]
        self.babel_output = stem + ("-babel.csv" if direction == "to-pdb" else "-babel.gpx")
        run([tools.make_database, shape, str(count), self.database])
        self.converted([self.convert, "--yes", self.database, self.gpx])
        run(["gpsbabel", "-i", "gpx", "-f", self.gpx, "-o", "unicsv", "-F", self.csv])

    def converted(self, command):
        done = subprocess.run(command, capture_output=True, text=True)
        if done.returncode != 0 or "Answer" in done.stderr:
            raise Failure(f"{' '.join(command)} failed: {done.stderr.strip()}")

    def program(self):
        source = self.gpx if self.direction == "to-pdb" else self.database
        return [self.convert, "--yes", source, self.output]

    def babel(self):
        if self.direction == "to-pdb":
            return ["gpsbabel", "-i", "gpx", "-f", self.gpx, "-o", "unicsv", "-F",
                    self.babel_output]
        return ["gpsbabel", "-i", "unicsv", "-f", self.csv, "-o", "gpx", "-F", self.babel_output]

    def make_reference(self):
        """Converts once, checks that the waypoints came through, and keeps
        the result for the floor."""
        self.converted(self.program())
        check_output(self.output, self.direction, self.count, b"<wpt ", "waypoints")
        shutil.copyfile(self.output, self.reference)

    def sizes(self):
        source = self.gpx if self.direction == "to-pdb" else self.database
        return os.path.getsize(source), os.path.getsize(self.reference)

    def run_floor(self):
        run(["dd", f"if={self.reference}", f"of={self.copy}", "bs=1M", "conv=fsync",
             "status=none"])
        fsync_folder(self.folder)

    def remove(self):
        for path in (self.database, self.gpx, self.csv, self.output, self.reference, self.copy,
                     self.babel_output, self.output + ".rss"):
            if os.path.exists(path):
                os.remove(path)


class Tools:
    def __init__(self, build, work):
        self.convert = os.path.join(build, "src/cli/zentrip-convert")
        self.make_database = os.path.join(build, "bench/make_waypoint_database")
        for program in (self.convert, self.make_database):
            if not os.access(program, os.X_OK):
                raise Failure(f"{program} is not built")
        self.convert = installed_copy(self.convert, work)
        if shutil.which("gpsbabel") is None:
            raise Failure("gpsbabel is missing (make deps)")


def median_times(case, runs, with_babel):
    """Medians of the program, the floor and (when asked) GPSBabel, run in
    turn, and the medians of the run-by-run ratios program / floor and
    GPSBabel / program."""
    case.make_reference()
    run(case.program())
    case.run_floor()
    program, floor, babel = [], [], []
    for _ in range(runs):
        program.append(seconds(lambda: run(case.program())))
        floor.append(seconds(case.run_floor))
        if with_babel:
            babel.append(seconds(lambda: run(case.babel())))
    floor_ratio = statistics.median(p / f for p, f in zip(program, floor))
    babel_ratio = statistics.median(b / p for p, b in zip(program, babel)) if babel else 0
    return {"program": statistics.median(program), "floor": statistics.median(floor),
            "babel": statistics.median(babel) if babel else 0, "floor_ratio": floor_ratio,
            "babel_ratio": babel_ratio}


def expat_seconds(path, runs):
    """Median seconds expat takes to parse the file at `path` with no
    handlers, fed in 1 MiB chunks from memory."""
    with open(path, "rb") as gpx:
        data = gpx.read()
    chunk = 1 << 20
    times = []
    for _ in range(runs):
        parser = xml.parsers.expat.ParserCreate(namespace_separator="\n")
        start = time.perf_counter()
        for offset in range(0, len(data), chunk):
            parser.Parse(data[offset:offset + chunk], False)
        parser.Parse(b"", True)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def peak_bytes(case):
    report = case.output + ".rss"
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + case.program(),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    with open(report) as text:
        return int(text.read().split()[-1]) * 1024


def case_name(direction, shape, count=None):
    name = f"{DIRECTION_NAMES[direction]}, {SHAPE_NAMES[shape]}"
    return name if count is None else f"{name}, {count:,}"


def measure(table, tools, work, direction, shape, runs, later, notes):
    times, peaks = {}, {}
    for count in (1,) + GROWTH_COUNTS:
        case = GpxCase(tools, work, direction, shape, count)
        times[count] = median_times(case, runs if count > 1 else 3 * runs, count == WAYPOINTS)
        peaks[count] = peak_bytes(case)
        if count == WAYPOINTS:
            sizes = case.sizes()
        if direction == "to-pdb" and count == WAYPOINTS:
            parse = expat_seconds(case.gpx, runs)
            babel = times[count]["babel"]
            notes.append(f"expat alone parses the GPX of {SHAPE_NAMES[shape]}, {count:,} "
                         f"({os.path.getsize(case.gpx) / 1e6:.1f} MB), in {ms(parse)}: GPSBabel "
                         f"reading it ({ms(babel)}) is {babel / parse:.2f}x that")
        case.remove()
    top = times[WAYPOINTS]
    name = case_name(direction, shape, WAYPOINTS)
    floor = f"{ms(top['program'])} vs {ms(top['floor'])}: {top['floor_ratio']:.3f}x"
    limit = MAX_FLOOR_RATIO.get((direction, notes_length(shape)))
    if limit is None:
        table.add_figure("whole process / floor", name, floor)
    else:
        table.add("whole process / floor", name, floor, f"<= {limit:.2f}x",
                  top["floor_ratio"] <= limit)
    babel = MIN_BABEL_RATIO[direction]
    table.add("GPSBabel / whole process", name,
              f"{ms(top['babel'])} vs {ms(top['program'])}: {top['babel_ratio']:.2f}x",
              f">= {babel}x", top["babel_ratio"] >= babel)
    later.append((direction, shape, times, peaks, sizes))


def memory_row(table, direction, shape, times, peaks, sizes):
    limit = max(sizes) + MEMORY_SLACK
    table.add("peak RSS", case_name(direction, shape, WAYPOINTS),
              f"{peaks[WAYPOINTS] / MIB:.1f} MiB",
              f"<= {limit / MIB:.1f} MiB (in {sizes[0] / MIB:.1f}, out {sizes[1] / MIB:.1f})",
              peaks[WAYPOINTS] <= limit)


def growth_rows(table, direction, shape, times, peaks, sizes):
    def per_waypoint(values, count):
        return (values[count] - values[1]) / (count - 1)

    program = {count: times[count]["program"] for count in times}
    for label, values, form in (("time a waypoint, us", program, lambda x: f"{x * 1e6:.2f}"),
                                ("RSS a waypoint, B", peaks, lambda x: f"{x:.0f}")):
        figures = {count: per_waypoint(values, count) for count in GROWTH_COUNTS}
        shown = " / ".join(form(figures[count]) for count in GROWTH_COUNTS)
        grows = figures[65535] / figures[16384] if figures[16384] > 0 else float("inf")
        table.add(f"growth, {label}", case_name(direction, shape),
                  f"{shown} (last / middle {grows:.2f}x)",
                  f"65,535 <= {MAX_GROWTH_RATIO:.1f}x 16,384", grows <= MAX_GROWTH_RATIO)


def main():
    arguments, runs, work = parse_arguments(__doc__)
    tools = Tools(arguments.build, work)

    started = time.monotonic()
    print(f"GPX: medians of {runs} runs; floor as above; GPSBabel: gpsbabel -i gpx -f in.gpx "
          "-o unicsv (GPX→PDB), gpsbabel -i unicsv -f same.csv -o gpx (PDB→GPX), in turn "
          "with the program", flush=True)
    table = Table()
    later, notes = [], []
    for direction in DIRECTIONS:
        for shape in SHAPES:
            measure(table, tools, work, direction, shape, runs, later, notes)
    for rows in (memory_row, growth_rows):
        for figures in later:
            rows(table, *figures)

    return finish(table, arguments, started, notes)


if __name__ == "__main__":
    run_main(main, "gpx_table")
