#pragma once
// What a map picture reader promises for any bytes: a whole picture within the cap with opaque
// pixels, or a reason and no picture.
#include <cstdio>
#include <cstdlib>

#include "map/MapPicture.h"

#define MapCheck(ok)                                              \
  do {                                                            \
    if (!(ok)) {                                                  \
      std::fprintf(stderr, "map picture fuzz: %s fails\n", #ok); \
      std::abort();                                               \
    }                                                             \
  } while (false)

inline void CheckMapRead(const view::TMapRead& r, int64_t maxPixels) {
  if (!r.Ok()) {
    MapCheck(r.Picture.Pixels.empty());
    return;
  }
  const view::TMapPicture& p = r.Picture;
  MapCheck(p.Width > 0 && p.Height > 0 && int64_t(p.Width) * p.Height <= maxPixels);
  MapCheck(p.SourceWidth >= p.Width && p.SourceHeight >= p.Height);
  MapCheck(p.Pixels.size() == size_t(p.Width) * size_t(p.Height));
  uint32_t all = 0xFF000000u;
  for (uint32_t v : p.Pixels) all &= v;
  MapCheck((all & 0xFF000000u) == 0xFF000000u);
}
