#include "compute/SlopeCorridor.h"

#include <algorithm>
#include <cmath>

#include "compute/PipeSizes.h"
#include "data/NumberText.h"

namespace compute {

namespace {

bool HasSlash(std::string_view text) { return text.find('/') != std::string_view::npos; }

double SlopeLimit(std::string_view profile, std::string_view project) {
  if (!profile.empty() && !HasSlash(profile)) return LeadingNumber(profile) * 0.01;
  if (HasSlash(project)) return 0;
  return LeadingNumber(project) * 0.01;
}

double DepthLimit(std::string_view profile, std::string_view project) {
  return LeadingNumber(profile.empty() ? project : profile);
}

// The pipe diameter in millimetres as the slope rules divide by it.
double DiameterMm(double pipeDiameter) { return pipeDiameter < 0.001 ? 1000000.0 : pipeDiameter * 1000; }

double RoundToMil(double v) { return std::nearbyint(v * 1000) / 1000; }

// A computed slope to 0.001 (halves to even); where that would take a slope inside the corridor
// out of it, the neighbouring step inside it, so that the computation never makes a slope its
// own check reports.
double RoundSlope(double v, const SlopeCorridor& corridor) {
  const double r = RoundToMil(v);
  if (!InsideSlopeCorridor(corridor, v, 0) || InsideSlopeCorridor(corridor, r, 1e-12)) return r;
  const double other = r < v ? std::ceil(v * 1000) / 1000 : std::floor(v * 1000) / 1000;
  return InsideSlopeCorridor(corridor, other, 1e-12) ? other : r;
}

}  // namespace

SlopeLimits SlopeLimitsOf(const LimitTexts& profile, const LimitTexts& project) {
  SlopeLimits l;
  l.MinSlope = SlopeLimit(profile.MinSlope, project.MinSlope);
  l.MaxSlope = SlopeLimit(profile.MaxSlope, project.MaxSlope);
  l.MinCover = DepthLimit(profile.MinCover, project.MinCover);
  l.MaxDepth = DepthLimit(profile.MaxDepth, project.MaxDepth);
  return l;
}

SlopeCorridor SlopeCorridorFor(const SlopeLimits& limits, bool gravity, double pipeDiameter) {
  SlopeCorridor c;
  if (gravity) {
    const double base = 1 / DiameterMm(pipeDiameter);
    c.Low = limits.MinSlope > 0 && limits.MinSlope < base ? limits.MinSlope : base;
    // The project's maximum governs, above 10/D[mm] as well as below it.
    c.High = limits.MaxSlope > 0 ? limits.MaxSlope : 10 * base;
    c.HasLow = c.HasHigh = true;
    return c;
  }
  c.OnMagnitude = true;
  c.Low = limits.MinSlope;
  c.HasLow = limits.MinSlope > 0;
  c.High = limits.MaxSlope;
  c.HasHigh = limits.MaxSlope > 0 && limits.MaxSlope > limits.MinSlope;
  return c;
}

bool InsideSlopeCorridor(const SlopeCorridor& c, double slope, double tolerance) {
  const double s = c.OnMagnitude ? std::fabs(slope) : slope;
  if (c.HasLow && c.Low - s > tolerance) return false;
  if (c.HasHigh && s - c.High > tolerance) return false;
  return true;
}

bool IsRunMarker(std::string_view entry) { return entry.starts_with("->") || entry.starts_with("<-"); }

double ComputeSegmentSlope(const SlopeSettings& settings, std::string_view entry, int dir, double length,
                           double pipeDiameter, double nearTerrain, double farTerrain, double startLevel) {
  const SlopeLimits& lim = settings.Limits;
  if (!entry.empty()) {
    if (IsRunMarker(entry)) return 0;
    const std::string text = ReplaceDots(UseDecimalPoint(UseDecimalComma(entry)), settings.DecimalMark);
    return LeadingNumber(text) * 0.01;
  }
  const double L = length < 0.01 ? 1000000.0 : length;
  const double cover = dir * (farTerrain - lim.MinCover - startLevel) / L;
  const double depth = dir * (farTerrain - lim.MaxDepth - startLevel) / L;
  const double terrain = dir * (farTerrain - nearTerrain) / L;

  const SlopeCorridor corridor = SlopeCorridorFor(lim, settings.Gravity, pipeDiameter);
  double lo, hi;
  if (settings.Gravity) {
    lo = corridor.Low;
    hi = corridor.High;
  } else {
    lo = dir < 0 ? cover : depth;
    hi = dir < 0 ? depth : cover;
    if (lim.MinSlope > 0 && lim.MinSlope < lo) lo = lim.MinSlope;
    if (lim.MaxSlope > 0 && lim.MaxSlope < hi) hi = lim.MaxSlope;
  }
  // Backward: the far end at minimum cover. Forward: follow the terrain, no deeper than the
  // maximum depth and no shallower than the minimum cover (the cover wins).
  const double target = dir < 0 ? cover : std::min(std::max(depth, terrain), cover);
  double s = target < lo ? lo : target >= hi ? hi : target;

  if (s >= 0 && s < lim.MinSlope) s = lim.MinSlope;
  else if (s < 0 && s > -lim.MinSlope) s = -lim.MinSlope;
  if (!settings.Gravity && lim.MaxSlope > lim.MinSlope) {
    if (s >= 0 && s > lim.MaxSlope) s = lim.MaxSlope;
    else if (s < 0 && s < -lim.MaxSlope) s = -lim.MaxSlope;
  }
  if (settings.RoundSlopes) s = RoundSlope(s, corridor);
  return s;
}

}  // namespace compute
