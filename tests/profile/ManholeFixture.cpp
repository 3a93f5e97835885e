/*
 * Turns a well given in metres into a drawn section and the recorded drawing into comparable text.
 * DrawManhole builds the record with RecordOf, adds the levels and draws on the sheet; Tokens then
 * reads what the recorder holds. The view's scales are read at each conversion, so they must be
 * set before drawing.
 */
#include "ManholeFixture.h"

#include <variant>

#include "profile/ManholeSections.h"

namespace profiletest {

// The default well is 0.8 + 0.06 + 1.0 * 2 + 0.6 + 0.17 + 0.1 = 3.73 m high. The 0.06 m joint
// counts only for "Typowy" with rings.
double WellSpec::Top() const {
  if (FixedTop >= 0) return FixedTop;
  const bool typical = Stat == "Typowy";
  const double j1 = typical && Sk16 > 0 && Sk17 > 0 ? 0.06 : 0, j2 = typical && Sk14 > 0 && Sk15 > 0 ? 0.06 : 0;
  double top = Sk27 + j1 + Sk16 * Sk17 + Sk12 + Sk21 + Sk11;
  if (Sk14 > 0) top += Sk25 + j2 + Sk14 * Sk15;
  return top;
}

compute::TWellDrawRecord ManholeFixture::RecordOf(const WellSpec& w) const {
  compute::TWellDrawRecord r;
  r.Stat = w.Stat;
  r.Mat = w.Mat;
  r.Obiekt = w.Obiekt;
  r.Profil = w.Profil;
  r.SK[4] = w.Sk5;
  r.SK[6] = w.Sk7;
  // Slot 0 holds number 11. Counts stay unscaled, and values are narrowed to float, which limits
  // how closely drawn levels can be compared.
  auto set = [&](int n, double value, bool count = false) {
    r.Values[static_cast<size_t>(n - 11)] = static_cast<float>(count ? value : V(value));
  };
  set(11, w.Sk11);
  set(12, w.Sk12);
  set(13, w.Sk13);
  set(14, w.Sk14);
  set(15, w.Sk15, true);
  set(16, w.Sk16);
  set(17, w.Sk17, true);
  set(18, w.Sk18);
  set(19, w.Sk19);
  set(20, w.Sk20);
  set(21, w.Sk21);
  set(23, w.Sk23);
  set(25, w.Sk25);
  set(27, w.Sk27);
  return r;
}

void ManholeFixture::DrawManhole(uint8_t mode, const WellSpec& w, double x, int levelStep, int detail, int start,
                                 double baseY) {
  const compute::TWellDrawRecord r = RecordOf(w);
  profile::DrawManholeSection(*sheet, mode, 0, 0, r, x, baseY + V(w.Top()), V(w.Drop), baseY + V(w.Bottom), baseY,
                              baseY + V(w.InvertBack), baseY + V(w.InvertWallBack), V(w.PipeBack),
                              baseY + V(w.InvertFwd), baseY + V(w.InvertWallFwd), V(w.PipeFwd), H(w.Diameter),
                              w.Pressure, levelStep, static_cast<uint8_t>(detail), static_cast<uint8_t>(start));
}

std::string ManholeFixture::Tokens() const {
  std::string out;
  for (const auto& c : recorder.Calls()) {
    std::string t;
    // Other kinds of call become "?", so they still upset a comparison.
    if (const auto* b = std::get_if<cad::rec::Bar>(&c.Args)) t = "B" + std::to_string(b->Hatch);
    else if (const auto* p = std::get_if<cad::rec::Polyline>(&c.Args))
      t = "P" + std::to_string(p->Hatch) + (p->Closed == 1 || p->Closed == -1 ? "" : "o");
    else if (std::holds_alternative<cad::rec::Line3D>(c.Args)) t = "L";
    else t = "?";
    out += (out.empty() ? "" : " ") + t;
  }
  return out;
}

}  // namespace profiletest
