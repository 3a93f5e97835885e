#pragma once
// The keys a test's route rows get as the program keys a profile's route: a node by its chainage
// in centimetres, with the previous node's as its segment; a terrain point by the node that ends
// its segment (by its own chainage beyond the last node). The fixtures that write route rows share
// this one rule.
#include <cmath>
#include <cstdint>
#include <vector>

namespace datatest {

struct RouteRowKey {
  int64_t PZ = 0, ODC = 0;
  bool FirstNode = false;  // the profile's first node
  // Odl: a node's segment length, a terrain point's distance from its segment's start.
  double Odl(double mb) const { return FirstNode ? 0.0 : mb - ODC / 100.0; }
};

// Rows with `mb` (chainage) and `kind` ("PZ", "PW" or "punkt"), in route order.
template <class Row>
std::vector<RouteRowKey> KeyRouteRows(const std::vector<Row>& rows) {
  std::vector<int64_t> nodeKeys;
  for (const auto& r : rows)
    if (r.kind != "punkt") nodeKeys.push_back(std::llround(r.mb * 100));
  std::vector<RouteRowKey> out;
  out.reserve(rows.size());
  for (const auto& r : rows) {
    const int64_t key = std::llround(r.mb * 100);
    const bool node = r.kind != "punkt";
    RouteRowKey k;
    k.PZ = key;
    if (!node)
      for (int64_t n : nodeKeys)
        if (n >= key) {
          k.PZ = n;
          break;
        }
    for (int64_t n : nodeKeys)
      if (n < k.PZ) k.ODC = n;
    k.FirstNode = node && !nodeKeys.empty() && key == nodeKeys.front();
    out.push_back(k);
  }
  return out;
}

}  // namespace datatest
