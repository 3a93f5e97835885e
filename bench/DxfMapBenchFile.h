/*
 * Builds DXF text in a string and streams it to a file in the temporary folder, which later calls
 * reuse when it is large enough. The text is a flat run of group pairs, a code line and then a
 * value line, so the order of the calls is the structure of the file: header, layer table, one
 * block, then entities until the size is reached. A fixed seed and a running index decide
 * coordinates and entity kinds, so one size gives the same map again on the same standard library.
 */
#pragma once
// The generated DXF map of the map benchmarks: 200 layers as a national-grid survey map holds them
// (lines, polylines with bulges, texts, multiline texts, circles, arcs, points, inserts of a block
// with an attribute), with padded codes and CR LF, written once per size into the temporary folder.
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace bench::dxfmap {

namespace fs = std::filesystem;
inline constexpr int kLayers = 200;

inline std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f", v);
  return b;
}

inline void Group(std::string& out, int code, const std::string& value) {
  char c[8];
  std::snprintf(c, sizeof c, "%3d", code);
  out += c;
  out += "\r\n";
  out += value;
  out += "\r\n";
}

// A map of about `megabytes` MB.
inline fs::path WriteMap(double megabytes) {
  const fs::path file = fs::temp_directory_path() / ("dxf_map_bench_" + Num(megabytes) + ".dxf");
  // Decimal megabytes: 2.5 gives 2,500,000 bytes. The entity loop ends only at this size and the
  // closing groups come after it, so a finished file passes the reuse check.
  const size_t target = static_cast<size_t>(megabytes * 1e6);
  std::error_code ec;
  if (fs::exists(file, ec) && fs::file_size(file, ec) >= target) return file;
  // Binary mode keeps the CR LF pairs exactly as Group wrote them.
  std::FILE* f = std::fopen(file.c_str(), "wb");
  std::string s;
  Group(s, 0, "SECTION"), Group(s, 2, "HEADER"), Group(s, 9, "$ACADVER"), Group(s, 1, "AC1015");
  Group(s, 0, "ENDSEC"), Group(s, 0, "SECTION"), Group(s, 2, "TABLES"), Group(s, 0, "TABLE"), Group(s, 2, "LAYER");
  for (int l = 0; l < kLayers; ++l) {
    Group(s, 0, "LAYER"), Group(s, 2, "WARSTWA_" + std::to_string(l)), Group(s, 70, "0");
    // Colours run from 1 to 200 here; the remainder holds them to 250 at most if kLayers grows.
    // Every fifth layer is dashed.
    Group(s, 62, std::to_string(1 + l % 250)), Group(s, 6, l % 5 ? "CONTINUOUS" : "DASHED");
  }
  Group(s, 0, "ENDTAB"), Group(s, 0, "ENDSEC"), Group(s, 0, "SECTION"), Group(s, 2, "BLOCKS");
  Group(s, 0, "BLOCK"), Group(s, 2, "STUDNIA"), Group(s, 10, "0"), Group(s, 20, "0");
  Group(s, 0, "CIRCLE"), Group(s, 8, "0"), Group(s, 10, "0"), Group(s, 20, "0"), Group(s, 40, "0.6");
  Group(s, 0, "ENDBLK"), Group(s, 0, "ENDSEC"), Group(s, 0, "SECTION"), Group(s, 2, "ENTITIES");
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> ux(5500000, 5510000), uy(6500000, 6506000), d(-30, 30);
  size_t written = 0, handle = 0x100;
  char h[24];
  // Each call takes the next hexadecimal handle, from 100 up, so an INSERT and its ATTRIB get one
  // each.
  auto common = [&](const char* name, int layer) {
    Group(s, 0, name);
    std::snprintf(h, sizeof h, "%zX", handle++);
    Group(s, 5, h), Group(s, 100, "AcDbEntity"), Group(s, 8, "WARSTWA_" + std::to_string(layer));
  };
  for (size_t i = 0; written + s.size() < target; ++i) {
    // 200 is a multiple of the 20-step entity cycle, so a layer holds one kind only: layer 7 gets
    // just MTEXT, layer 17 just INSERT.
    const int layer = static_cast<int>(i % kLayers);
    const double x = ux(rng), y = uy(rng);
    switch (i % 10) {
      case 0: case 1: case 2: case 3:
        common("LINE", layer), Group(s, 100, "AcDbLine");
        Group(s, 10, Num(x)), Group(s, 20, Num(y)), Group(s, 30, "0.0");
        Group(s, 11, Num(x + d(rng))), Group(s, 21, Num(y + d(rng))), Group(s, 31, "0.0");
        break;
      case 4: case 5: {
        common("LWPOLYLINE", layer), Group(s, 100, "AcDbPolyline"), Group(s, 90, "6"), Group(s, 70, "0");
        double px = x, py = y;
        for (int k = 0; k < 6; ++k) {
          Group(s, 10, Num(px)), Group(s, 20, Num(py));
          // Written after the third vertex's coordinates, the bulge belongs to that vertex and
          // bends the segment to the fourth. It is the tangent of a quarter of the arc's angle, so
          // 0.25 is about 56 degrees.
          if (k == 2) Group(s, 42, "0.25");
          px += d(rng), py += d(rng);
        }
        break;
      }
      case 6:
        common("TEXT", layer), Group(s, 100, "AcDbText"), Group(s, 10, Num(x)), Group(s, 20, Num(y));
        Group(s, 30, "0.0"), Group(s, 40, "1.5"), Group(s, 1, "ul. Długa " + std::to_string(i % 997)), Group(s, 50, "12.5");
        break;
      case 7:
        if (i % 20 == 7) {
          common("MTEXT", layer), Group(s, 100, "AcDbMText"), Group(s, 10, Num(x)), Group(s, 20, Num(y));
          Group(s, 40, "1.0"), Group(s, 41, "20"), Group(s, 71, "1"), Group(s, 1, "{\\fArial|b0;Działka\\P" + std::to_string(i) + "/2}");
        } else {
          // Group 66 announces attributes, so the ATTRIB and the closing SEQEND must follow
          // directly.
          common("INSERT", layer), Group(s, 100, "AcDbBlockReference"), Group(s, 66, "1"), Group(s, 2, "STUDNIA");
          Group(s, 10, Num(x)), Group(s, 20, Num(y)), Group(s, 30, "0.0");
          common("ATTRIB", layer), Group(s, 10, Num(x + 1)), Group(s, 20, Num(y + 1)), Group(s, 40, "0.5");
          Group(s, 1, "S" + std::to_string(i)), Group(s, 2, "NR");
          Group(s, 0, "SEQEND"), Group(s, 8, "WARSTWA_" + std::to_string(layer));
        }
        break;
      case 8:
        common("CIRCLE", layer), Group(s, 100, "AcDbCircle"), Group(s, 10, Num(x)), Group(s, 20, Num(y));
        Group(s, 30, "0.0"), Group(s, 40, "0.75");
        break;
      default:
        common("ARC", layer), Group(s, 100, "AcDbCircle"), Group(s, 10, Num(x)), Group(s, 20, Num(y));
        Group(s, 30, "0.0"), Group(s, 40, "4.5"), Group(s, 100, "AcDbArc"), Group(s, 50, "10"), Group(s, 51, "135");
        break;
    }
    // Flushes in pieces of about 1 MiB. Clearing the string keeps flushed bytes from counting
    // twice in the loop's size test.
    if (s.size() > (1u << 20)) {
      written += std::fwrite(s.data(), 1, s.size(), f);
      s.clear();
    }
  }
  Group(s, 0, "ENDSEC"), Group(s, 0, "EOF");
  std::fwrite(s.data(), 1, s.size(), f);
  std::fclose(f);
  return file;
}

}  // namespace bench::dxfmap
