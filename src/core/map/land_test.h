#pragma once

// Whether a point lies on land, allowing for the coarse outline: a point
// within kLandMarginKm of the outline counts as on land, so a harbour or a
// beach is on land; an island that the outline leaves out is at sea.

namespace zentrip::map {

inline constexpr double kLandMarginKm = 25;

// `latitude` and `longitude` in degrees, negative for south and west; a
// longitude outside ±180 is taken round the world.
bool OnLand(double latitude, double longitude);

// Makes the index OnLand searches (a few milliseconds, once a program);
// OnLand makes it on its first call otherwise.
void PrepareLandTest();

}  // namespace zentrip::map
