#pragma once
// A manhole as the node drawing hands it over: the well record in metres turned into sheet units,
// the section's levels from a base line at y = 0, and the recorded calls as short tokens
// ("B9" a bar with hatch 9, "P-14" a closed polyline with hatch -14, "P0o" an open one, "L" a line).
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "compute/Wells.h"

namespace profiletest {

// The construction in metres (counts plain), as the node's row holds it.
struct WellSpec {
  std::string Stat = "Typowy", Mat = "B", Sk5, Sk7;
  int Obiekt = 1, Profil = 1;
  double Sk11 = 0.1, Sk12 = 0.6, Sk13 = 0, Sk14 = 0, Sk15 = 0, Sk16 = 1.0, Sk17 = 2, Sk18 = 0.15, Sk19 = 0.1,
         Sk20 = 0.1, Sk21 = 0.17, Sk23 = 0, Sk25 = 0, Sk27 = 0.8;
  // The levels (metres above the base line): the top is where the stack ends.
  double Bottom = 0.2, InvertBack = 0.24, InvertWallBack = 0.25, InvertFwd = 0.22, InvertWallFwd = 0.21;
  double PipeBack = 0.3, PipeFwd = 0.3, Diameter = 1.2, Drop = 0;
  bool Pressure = false;
  double FixedTop = -1;  // metres; below 0 the top of the stack


  // Base walls, joints, rings, cone, adjustment rings and frame, or FixedTop.
  double Top() const;
};

class ManholeFixture : public ProfileFixture {
 protected:
  compute::TWellDrawRecord RecordOf(const WellSpec& w) const;
  // DrawManholeSection of `w` at x, its levels over a base line at baseY.
  void DrawManhole(uint8_t mode, const WellSpec& w, double x, int levelStep, int detail, int start = 0,
                   double baseY = 0);
  // The recorded calls as tokens, in their order, joined by blanks.
  std::string Tokens() const;
  double V(double metres) const { return metres / profileView.VertScale; }
  double H(double metres) const { return metres / profileView.HorzScale; }
};

}  // namespace profiletest
