// The map of 65,535 waypoints: checking them against the land, making the
// drawing and writing its SVG, for points all over the world and for points
// along the coasts, where the land test has the most edges to look at.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "map/land_outline.h"
#include "map/land_test.h"
#include "map/map_checks.h"
#include "map/map_drawing.h"
#include "map/map_svg.h"

namespace {

using namespace zentrip::map;

constexpr std::size_t kWaypoints = 65535;

// Every third longitude one the west rule made, as from a signed file.
std::vector<MapPoint> Points(bool alongCoasts) {
    std::mt19937 random(65535);
    std::uniform_real_distribution<double> latitudes(-80, 80), longitudes(-180, 180);
    std::uniform_real_distribution<double> nearby(-0.3, 0.3);
    std::uniform_int_distribution<std::size_t> vertices(0, LandVertices().size() - 1);
    std::vector<MapPoint> points(kWaypoints);
    for (std::size_t i = 0; i < points.size(); ++i) {
        MapPoint& point = points[i];
        if (alongCoasts) {
            const LandVertex vertex = LandVertices()[vertices(random)];
            point.latitude = vertex.latitude + nearby(random);
            point.longitude = vertex.longitude + nearby(random);
        } else {
            point.latitude = latitudes(random);
            point.longitude = longitudes(random);
        }
        point.readAsWest = i % 3 == 0;
        point.place = i + 1;
        point.name = "Waypoint " + std::to_string(i + 1);
    }
    return points;
}

const std::vector<MapPoint>& PointsOf(const benchmark::State& state) {
    static const std::vector<MapPoint> world = Points(false);
    static const std::vector<MapPoint> coasts = Points(true);
    return state.range(0) == 0 ? world : coasts;
}

void MakeLandIndex(benchmark::State& state) {
    // The first land test makes the index; later ones only search it.
    for (auto _ : state) benchmark::DoNotOptimize(OnLand(47.378177, 8.540192));
}

void CheckWaypoints(benchmark::State& state) {
    const std::vector<MapPoint>& points = PointsOf(state);
    PrepareLandTest();
    std::size_t findings = 0;
    for (auto _ : state) {
        findings = CheckMapPoints(points).size();
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = static_cast<double>(findings);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points.size()));
}

void WriteMapSvg(benchmark::State& state) {
    const std::vector<MapPoint>& points = PointsOf(state);
    const std::vector<MapFinding> findings = CheckMapPoints(points);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = MapSvg(MakeMapDrawing(points, findings)).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points.size()));
}

}  // namespace

// Once: it is the index's making the first call measures.
BENCHMARK(MakeLandIndex)->Iterations(1)->Unit(benchmark::kMillisecond);
// Argument 0: points all over the world; 1: along the coasts.
BENCHMARK(CheckWaypoints)->ArgName("coasts")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteMapSvg)->ArgName("coasts")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
