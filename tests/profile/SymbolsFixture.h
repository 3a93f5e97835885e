#pragma once
// The pipe, valve and fitting symbols' surroundings for tests: the profile fixture placed at
// 1:1000 / 1:100 (datum 100 m at y = 100), the file writer recorded, option bits set by word, and
// the recorded calls as short texts ("L x1,y1 x2,y2", "P1 ..." for a closed polyline, "S14" for a
// layer) or as the points they put on the sheet, arcs expanded to their eleven vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "cad/DrawingOutput.h"

namespace profiletest {

class SymbolsFixture : public ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    PlaceProfile(0, 300, 50, 100, 1);
    for (int g : {12, 13}) Config().OptionWords[static_cast<size_t>(g)] = 0;
    Record(1);
  }
  void SetBits(int word, int32_t bits) { Config().OptionWords[static_cast<size_t>(word)] |= bits; }
  void Detail(int level) { profileView.DetailLevel = level; }

  static std::string Num(double v) {
    if (std::fabs(v) < 5e-7) v = 0;
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", v);
    return b;
  }
  static std::string Pt(double x, double y) { return Num(x) + "," + Num(y); }

  // One short text per recorded call, in order.
  std::vector<std::string> Described() const {
    std::vector<std::string> out;
    for (const auto& c : recorder.Calls()) {
      std::string t;
      if (auto* l = std::get_if<cad::rec::SelectLayer>(&c.Args)) {
        t = "S" + std::to_string(l->N);
      } else if (auto* a = std::get_if<cad::rec::Line3D>(&c.Args)) {
        t = "L " + Pt(a->X1, a->Y1) + " " + Pt(a->X2, a->Y2);
        if (a->Width != 0) t += " w" + Num(a->Width);
        if (a->Colour != 0) t += " c" + std::to_string(a->Colour);
      } else if (auto* p = std::get_if<cad::rec::Polyline>(&c.Args)) {
        t = "P" + std::to_string(p->Closed);
        for (const auto& v : p->Vertices) t += " " + Pt(v.X, v.Y);
      } else if (auto* s = std::get_if<cad::rec::ScaledArc>(&c.Args)) {
        t = "A " + Num(s->StartAngle) + " " + Pt(s->X, s->Y) + " r" + Num(s->Radius) + " d" + Num(s->Step) +
            " s" + std::to_string(s->Sign);
      } else if (auto* s = std::get_if<cad::rec::StepArc>(&c.Args)) {
        t = "T " + Num(s->StartAngle) + " " + Pt(s->X, s->Y) + " r" + Num(s->Radius) + " l" + Num(s->Limit) +
            " d" + Num(s->Step) + " e" + Num(s->Enable) + " s" + std::to_string(s->Sign);
      } else if (auto* s = std::get_if<cad::rec::Circle>(&c.Args)) {
        t = "C " + Pt(s->X, s->Y) + " r" + Num(s->Radius) + " k" + std::to_string(s->ScaleMode);
      } else if (auto* b = std::get_if<cad::rec::Bar>(&c.Args)) {
        t = "B " + Num(b->X1) + ".." + Num(b->X2) + " y" + Num(b->Y1) + " t" + Num(b->Thickness) + " d" +
            Num(b->Step);
      } else {
        t = "?";
      }
      out.push_back(t);
    }
    return out;
  }

  // The kind letters of the recorded calls ("S", "L", "P", "A", "T", "C", "B"), counted.
  int Count(char kind) const {
    int n = 0;
    for (const auto& d : Described()) n += d[0] == kind;
    return n;
  }

  // Every call as the sheet points it puts down, in order: ends of lines, polyline vertices, arc
  // vertices, circle centres with the radius, bar ends with base line, thickness and step.
  struct Shape {
    char Kind;
    std::vector<double> Xs, Ys;  // points
    std::vector<double> Extra;   // sizes that do not mirror
  };
  std::vector<Shape> Shapes() const {
    std::vector<Shape> out;
    const auto arcPoints = [](Shape& s, double start, double step, double x, double y, double r, double dx, double dy,
                              int sign) {
      for (int k = 0; k <= 10; ++k) {
        const double t = (start + k * step) * M_PI / 180;
        s.Xs.push_back(x + std::cos(t) * r * sign / dx);
        s.Ys.push_back(y + std::sin(t) * r / dy);
      }
    };
    for (const auto& c : recorder.Calls()) {
      Shape s{'?', {}, {}, {}};
      if (auto* a = std::get_if<cad::rec::Line3D>(&c.Args)) {
        s = {'L', {a->X1, a->X2}, {a->Y1, a->Y2}, {a->Width, double(a->Colour)}};
      } else if (auto* p = std::get_if<cad::rec::Polyline>(&c.Args)) {
        s.Kind = 'P';
        for (const auto& v : p->Vertices) {
          s.Xs.push_back(v.X);
          s.Ys.push_back(v.Y);
        }
        s.Extra = {double(p->Closed), double(p->Hatch)};
      } else if (auto* a = std::get_if<cad::rec::ScaledArc>(&c.Args)) {
        s.Kind = 'A';
        arcPoints(s, a->StartAngle, a->Step, a->X, a->Y, a->Radius, a->DivisorX, a->DivisorY, a->Sign);
      } else if (auto* a = std::get_if<cad::rec::StepArc>(&c.Args)) {
        s.Kind = 'T';
        const double st = std::fabs(a->Step);
        const double sweep = a->Limit < 0 ? 0 : (std::floor(a->Limit / st) + 1) * st;
        arcPoints(s, a->StartAngle, sweep / 10, a->X, a->Y, a->Radius, a->DivisorX, a->DivisorY, a->Sign);
      } else if (auto* a = std::get_if<cad::rec::Circle>(&c.Args)) {
        s = {'C', {a->X}, {a->Y}, {a->Radius, double(a->ScaleMode)}};
      } else if (auto* b = std::get_if<cad::rec::Bar>(&c.Args)) {
        s = {'B', {b->X1, b->X2}, {b->Y1, b->Y2}, {b->Thickness, b->Step}};
      } else if (auto* l = std::get_if<cad::rec::SelectLayer>(&c.Args)) {
        s = {'S', {}, {}, {double(l->N)}};
      }
      out.push_back(s);
    }
    return out;
  }
};

}  // namespace profiletest
