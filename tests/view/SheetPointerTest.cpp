// The pointer over a sheet without a window: which button states drag and how far, what moves and
// clicks do to the zoom rectangle, the pan and the measuring base, and the status line's texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "view/SheetPointer.h"

namespace {

using view::TClickResult;
using view::TMoveResult;
using view::TPointerState;
using view::TShiftState;

constexpr TShiftState kRight{.Right = true};
constexpr TShiftState kBoth{.Left = true, .Right = true};
constexpr TShiftState kAltLeft{.Alt = true, .Left = true};
constexpr TShiftState kShiftCtrlLeft{.Shift = true, .Ctrl = true, .Left = true};
constexpr TShiftState kShiftMiddle{.Shift = true, .Middle = true};
constexpr TShiftState kCtrlMiddle{.Ctrl = true, .Middle = true};
constexpr TShiftState kShiftOnly{.Shift = true};

// Only four exact sets drag; Shift with the left button follows the pointer pixel for pixel, the
// others move the sheet five pixels per pixel.
TEST(SheetPointerTest, OnlyFourExactButtonSetsDrag) {
  const struct {
    TShiftState s;
    bool drags;
    const char* name;
  } cases[] = {
      {view::kLeftButton, true, "left"},          {view::kMiddleButton, true, "middle"},
      {view::kShiftLeft, true, "shift left"},     {view::kCtrlLeft, true, "ctrl left"},
      {view::kNoButtons, false, "no button"},     {kRight, false, "right"},
      {kBoth, false, "left and right"},           {kAltLeft, false, "alt left"},
      {kShiftCtrlLeft, false, "shift ctrl left"}, {kShiftMiddle, false, "shift middle"},
      {kCtrlMiddle, false, "ctrl middle"},        {kShiftOnly, false, "shift alone"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(view::IsDragState(c.s), c.drags) << c.name;
    // A drag of +3 px right and 2 px down from a recorded position.
    TPointerState st;
    st.LastMouseX = 50;
    st.LastMouseY = 60;
    const TMoveResult m = view::PointerMove(st, c.s, 53, 62, 1);
    // Ctrl with the left button drags the zoom rectangle instead.
    const bool pans = c.drags && c.s != view::kCtrlLeft;
    EXPECT_EQ(m.What, !c.drags ? TMoveResult::Hover : pans ? TMoveResult::Pan : TMoveResult::Rubber) << c.name;
    EXPECT_EQ(m.Panned, pans) << c.name;
    if (pans) {
      EXPECT_EQ(m.Dx, -3) << c.name;
      EXPECT_EQ(m.Dy, 2) << c.name;
      EXPECT_EQ(m.Divisor, c.s == view::kShiftLeft ? 100 : 20) << c.name;
    }
    EXPECT_EQ(st.LastMouseX, 53);
    EXPECT_EQ(st.LastMouseY, 62);
  }
}

// The drag pans by 100 / divisor pixels per pixel in both panes' own vertical offsets; pane 2 moves
// only its own.
TEST(SheetPointerTest, TheDragPanMovesTheSheetWithThePointer) {
  const struct {
    bool pane2;
    int dx, dy, divisor;
    double panX, panY, pane2PanY;
  } cases[] = {
      {false, -3, 2, 100, 13, 22, 30},  // Shift: pixel for pixel
      {false, -3, 2, 20, 25, 30, 30},   // plain: five per pixel
      {true, 4, -1, 20, -10, 20, 25},
      {false, 1, 1, 0, 10, 20, 30},     // a divisor below 1 does nothing
  };
  for (const auto& c : cases) {
    view::TSheetTransform t;
    t.PanX = 10;
    t.PanY = 20;
    t.Pane2PanY = 30;
    view::DragPan(t, c.pane2, c.dx, c.dy, c.divisor);
    EXPECT_DOUBLE_EQ(t.PanX, c.panX) << c.dx << "," << c.dy << " / " << c.divisor;
    EXPECT_DOUBLE_EQ(t.PanY, c.panY) << c.dx << "," << c.dy << " / " << c.divisor;
    EXPECT_DOUBLE_EQ(t.Pane2PanY, c.pane2PanY) << c.dx << "," << c.dy << " / " << c.divisor;
  }
}

// A window's first move only records the position, and so does a move to the same pixel; the drag
// step after a press does not pan.
TEST(SheetPointerTest, FirstMoveSamePixelAndThePressDoNotPan) {
  TPointerState st;
  TMoveResult m = view::PointerMove(st, view::kLeftButton, 40, 30, 1);
  EXPECT_EQ(m.What, TMoveResult::Inert);
  m = view::PointerMove(st, view::kLeftButton, 40, 30, 1);
  EXPECT_EQ(m.What, TMoveResult::Inert);
  m = view::PointerMove(st, view::kNoButtons, 41, 30, 1);
  EXPECT_EQ(m.What, TMoveResult::Hover);

  const TClickResult c = view::PointerDown(st, view::kLeftButton, 100, 100, 1, 400, false);
  EXPECT_TRUE(c.PanStarted);
  EXPECT_EQ(st.LastMouseX, 100);
  m = view::PointerMove(st, view::kLeftButton, 110, 100, 1);
  EXPECT_EQ(m.What, TMoveResult::Pan);
  EXPECT_FALSE(m.Panned) << "the step after the press is skipped";
  m = view::PointerMove(st, view::kLeftButton, 112, 100, 1);
  EXPECT_TRUE(m.Panned);
  EXPECT_EQ(m.Dx, -2);
}

// With the editor on the plain left drag does not pan, the middle button and Shift do; with the
// zoom switch on a left drag draws the rectangle and never pans, the middle button pans; Ctrl with
// the left button draws it with the switch off.
TEST(SheetPointerTest, WhichDragsPanAndWhichDrawTheRectangle) {
  const struct {
    bool editor, zoom;
    TShiftState s;
    TMoveResult::Kind what;
    bool panned;
  } cases[] = {
      {true, false, view::kLeftButton, TMoveResult::Pan, false},
      {true, false, view::kMiddleButton, TMoveResult::Pan, true},
      {true, false, view::kShiftLeft, TMoveResult::Pan, true},
      {false, true, view::kLeftButton, TMoveResult::Rubber, false},
      {false, true, view::kShiftLeft, TMoveResult::Rubber, false},
      {false, true, view::kMiddleButton, TMoveResult::Pan, true},
      {false, false, view::kCtrlLeft, TMoveResult::Rubber, false},
      {false, true, view::kNoButtons, TMoveResult::Hover, false},
  };
  for (const auto& c : cases) {
    TPointerState st;
    st.EditorOn = c.editor;
    st.ZoomChecked = c.zoom;
    st.LastMouseX = st.LastMouseY = 10;
    const TMoveResult m = view::PointerMove(st, c.s, 30, 25, 2);
    EXPECT_EQ(m.What, c.what) << c.editor << c.zoom;
    EXPECT_EQ(m.Panned, c.panned) << c.editor << c.zoom;
    EXPECT_EQ(st.Rect.Shown, c.what == TMoveResult::Rubber);
    if (c.what == TMoveResult::Rubber) {
      EXPECT_EQ(st.Rect.EndX, 30);
      EXPECT_EQ(st.Rect.EndY, 25);
      EXPECT_EQ(st.Rect.Pane, 2);
    }
  }
}

// Ctrl with the left button starts a rectangle and holds the switch on (greyed); a left click
// strictly inside zooms about its centre so that its width fills the pane; a click beside it (or
// on its edge) drops it and frees the switch.
TEST(SheetPointerTest, ACtrlRectangleIsAppliedOrDroppedByTheNextClick) {
  auto drawn = [] {
    TPointerState st;
    st.LastMouseX = st.LastMouseY = 5;
    const TClickResult c = view::PointerDown(st, view::kCtrlLeft, 100, 50, 1, 800, true);
    EXPECT_TRUE(c.RectStarted);
    EXPECT_FALSE(c.SetBase) << "Ctrl never sets the measuring base";
    EXPECT_TRUE(st.ZoomChecked);
    EXPECT_FALSE(st.ZoomEnabled);
    view::PointerMove(st, view::kCtrlLeft, 300, 150, 1);
    return st;
  };
  const struct {
    TShiftState s;
    int x, y;
    bool zoom;
  } clicks[] = {
      {view::kLeftButton, 200, 100, true}, {view::kShiftLeft, 101, 149, true}, {view::kLeftButton, 100, 100, false},
      {view::kLeftButton, 200, 150, false}, {view::kLeftButton, 350, 100, false},
  };
  for (const auto& k : clicks) {
    TPointerState st = drawn();
    const TClickResult c = view::PointerDown(st, k.s, k.x, k.y, 1, 800, true);
    EXPECT_TRUE(c.Consumed) << k.x << "," << k.y;
    EXPECT_FALSE(c.SetBase);
    EXPECT_EQ(c.Zoom, k.zoom) << k.x << "," << k.y;
    if (k.zoom) {
      EXPECT_EQ(c.Cx, 200);
      EXPECT_EQ(c.Cy, 100);
      EXPECT_DOUBLE_EQ(c.Factor, 0.25);
      EXPECT_TRUE(st.SkipNextDrag);
      view::ZoomDone(st);
    } else {
      EXPECT_FALSE(st.Rect.Shown);
      EXPECT_EQ(st.Rect.StartX, k.x);
    }
    EXPECT_FALSE(st.ZoomChecked) << "the temporary switch is off again";
    EXPECT_TRUE(st.ZoomEnabled);
  }
  // The middle button with a rectangle shown neither applies nor drops it.
  TPointerState st = drawn();
  const TClickResult c = view::PointerDown(st, view::kMiddleButton, 200, 100, 1, 800, false);
  EXPECT_FALSE(c.Consumed);
  EXPECT_TRUE(c.PanStarted);
  EXPECT_TRUE(st.Rect.Shown);
}

// With the switch on by the user, a dropped rectangle leaves it on and the next drag draws anew.
TEST(SheetPointerTest, TheSwitchKeepsDrawingAfterADroppedRectangle) {
  TPointerState st;
  st.ZoomChecked = true;
  st.LastMouseX = st.LastMouseY = 5;
  EXPECT_TRUE(view::PointerDown(st, view::kLeftButton, 10, 10, 1, 500, false).RectStarted);
  view::PointerMove(st, view::kLeftButton, 60, 40, 1);
  const TClickResult c = view::PointerDown(st, view::kLeftButton, 400, 300, 1, 500, false);
  EXPECT_TRUE(c.Consumed);
  EXPECT_FALSE(c.Zoom);
  EXPECT_TRUE(st.ZoomChecked);
  EXPECT_FALSE(st.Rect.Shown);
  EXPECT_EQ(view::PointerMove(st, view::kLeftButton, 420, 320, 1).What, TMoveResult::Rubber);
  EXPECT_TRUE(st.Rect.Shown);
  EXPECT_EQ(st.Rect.StartX, 400);
  EXPECT_EQ(st.Rect.EndY, 320);
}

// A click sets the measuring base only with "Pomiar" on, no rectangle, the switch off and no Ctrl.
TEST(SheetPointerTest, TheMeasuringBaseNeedsAPlainClick) {
  const struct {
    TShiftState s;
    bool measuring, zoom, base;
  } cases[] = {
      {view::kLeftButton, true, false, true},   {view::kMiddleButton, true, false, true},
      {view::kLeftButton, false, false, false}, {view::kLeftButton, true, true, false},
      {view::kCtrlLeft, true, false, false},    {view::kShiftLeft, true, false, false},
      {kRight, true, false, false},
  };
  for (const auto& c : cases) {
    TPointerState st;
    st.ZoomChecked = c.zoom;
    EXPECT_EQ(view::PointerDown(st, c.s, 70, 80, 1, 500, c.measuring).SetBase, c.base)
        << c.measuring << c.zoom << c.s.Ctrl << c.s.Middle;
  }
}

TEST(SheetPointerTest, SegmentAzimuthRunsFromXTowardsYLessTheReference) {
  const struct {
    double dx, dy, reference, deg;
  } cases[] = {
      {1, 0, 0, 0},          {0, 1, 0, 90},     {-1, 0, 0, 180},       {0, -1, 0, -90},
      {1, -1, 0, -45},       {-1, -1, 0, -135}, {-1, 1, 0, 135},       {1, 1, 30, 15},
      {-1, 0, -30, -150},    {1, 0, 180, 180},  {0.0005, 0, 10, 0},    {0, 0, 45, 0},
      {-1, -1e-6, 0, -180 + 5.7295779e-5},
  };
  const view::TSheetPoint a{0, 0, 5'500'000, 7'400'000};
  for (const auto& c : cases) {
    const view::TSheetPoint b{0, 0, a.WorldX + c.dx, a.WorldY + c.dy};
    EXPECT_NEAR(view::SegmentAzimuthDeg(a, b, c.reference), c.deg, 1e-6) << c.dx << "," << c.dy << " ref " << c.reference;
  }
}

TEST(SheetPointerTest, TheAnchorCrossIsSixMillimetresOfPaper) {
  EXPECT_EQ(view::AnchorCrossHalfSize(1), 6);
  EXPECT_EQ(view::AnchorCrossHalfSize(0.25), 2) << "1.5 goes to the even 2";
  EXPECT_EQ(view::AnchorCrossHalfSize(0.75), 4) << "4.5 goes to the even 4";
  EXPECT_EQ(view::AnchorCrossHalfSize(3.7), 22);
}

// The status line of the plan and the profile, exact to the blank.
TEST(SheetPointerTest, StatusTextsOfThePlanAndTheProfile) {
  const view::TSheetPoint planBase{10, 20, 5'500'100.5, 7'400'200.25};
  const view::TSheetPoint planCursor{123.44, -5.06, 5'500'103.5, 7'400'196.25};  // 3 east, 4 south
  const view::TSheetPoint profBase{310, 120, 12.5, 101.2};
  const view::TSheetPoint profCursor{412.3, 95.56, 37.63, 100.7};
  view::TReadOutInput plan;
  plan.Plan = true;
  plan.Cursor = planCursor;
  plan.Base = planBase;
  view::TReadOutInput prof;
  prof.Plan = false;
  prof.Cursor = profCursor;
  prof.Base = profBase;
  prof.HorzScale = 1;

  const struct {
    const char* name;
    view::TReadOutInput in;
    const char* main;
    const char* detail;
  } cases[] = {
      {"plan", plan, "X = 5500103.50,     Y = 7400196.25", "x = 12.3 [cm],     y = -0.5 [cm]"},
      {"plan, geodetic axes",
       [&] { auto i = plan; i.GeoAxes = true; return i; }(), "Y = 5500103.50,     X = 7400196.25",
       "x = 12.3 [cm],     y = -0.5 [cm]"},
      {"plan measuring",
       [&] { auto i = plan; i.Measuring = true; return i; }(), "odległość od:  X = 5500100.50,   Y = 7400200.25",
       "wynosi  5.00m   (< -53.13°)"},
      {"plan measuring, geodetic, against the reference",
       [&] { auto i = plan; i.Measuring = true; i.GeoAxes = true; i.ReferenceAzimuth = 100; return i; }(),
       "odległość od:  Y = 5500100.50,   X = 7400200.25", "wynosi  5.00m   (< -153.13°)"},
      {"plan measuring, reading a layer",
       [&] { auto i = plan; i.Measuring = true; i.ImportLayer = "SIEC"; return i; }(), "Odczyt z warstwy:  SIEC",
       "odl.= 5.00m   (< -53.13°)"},
      {"plan measuring, importing from a layer",
       [&] { auto i = plan; i.Measuring = true; i.ImportOn = true; i.ImportLayer = "SIEC"; return i; }(),
       "Odczyt z warstwy:  SIEC", ""},
      {"plan measuring, importing from a layer without a name",
       [&] { auto i = plan; i.Measuring = true; i.ImportOn = true; i.ImportLayer = ""; return i; }(),
       "Odczyt z warstwy:  ", ""},
      {"plan measuring, importing without the layer",
       [&] { auto i = plan; i.Measuring = true; i.ImportOn = true; return i; }(),
       "odległość od:  X = 5500100.50,   Y = 7400200.25", "wynosi  5.00m   (< -53.13°)"},
      {"plan, not measuring, a layer does not matter",
       [&] { auto i = plan; i.ImportLayer = "SIEC"; return i; }(), "X = 5500103.50,     Y = 7400196.25",
       "x = 12.3 [cm],     y = -0.5 [cm]"},
      {"profile", prof, "mb = 37.63,     Rz = 100.70 m n.p.m.", "x = 41.2 [cm],     y = 9.6 [cm]"},
      {"profile measuring",
       [&] { auto i = prof; i.Measuring = true; return i; }(), "odległość od:  Mb = 12.50,   Rz = 101.20",
       "wynosi  25.13m,  Rz = 100.70  (h = -0.50)"},
      {"profile measuring, rounded to 0.25 m",
       [&] { auto i = prof; i.Measuring = true; i.RoundDistance = true; i.StepIndex = 4; return i; }(),
       "odległość od:  Mb = 12.50,   Rz = 101.20", "wynosi  25.25m,  Rz = 100.70  (h = -0.50)"},
      {"profile measuring, automatic step at 1:200",
       [&] { auto i = prof; i.Measuring = true; i.RoundDistance = true; i.HorzScale = 0.2; return i; }(),
       "odległość od:  Mb = 12.50,   Rz = 101.20", "wynosi  25.10m,  Rz = 100.70  (h = -0.50)"},
      {"profile adjusting the slope",
       [&] { auto i = prof; i.AdjustingSlope = true; i.RoundDistance = true; i.StepIndex = 6; return i; }(),
       "odległość od:  Mb = 37.63,   Rz = 100.70", "wynosi  25.13m,  Spadek = -1.99%"},
      {"profile adjusting the slope at the base",
       [&] { auto i = prof; i.AdjustingSlope = true; i.Cursor.WorldX = i.Base.WorldX - 1; return i; }(),
       "odległość od:  Mb = 11.50,   Rz = 100.70", "wynosi  -1.00m,  Spadek = 0.00%"},
  };
  for (const auto& c : cases) {
    const view::TStatusTexts t = view::StatusTexts(c.in);
    EXPECT_EQ(t.Main, c.main) << c.name;
    EXPECT_EQ(t.Detail, c.detail) << c.name;
    EXPECT_EQ(view::StatusLine(t), std::string(c.main) + "   " + c.detail) << c.name;
  }
}

// A release over the sheet with the editor on: how to confirm or how to move the view.
TEST(SheetPointerTest, TheReleaseHintFollowsTheZoomTheHoldAndTheFocus) {
  const std::string move = "Widok można przesunąć bez wyłączania \"Voduraa\" poprzez kombinację:  <Shift + Mouse Left>.";
  const std::string enterOrMove =
      "Potwierdzenie klawiszem <Enter>.  Widok można przesunąć poprzez kombinację:  <Shift + Mouse Left>.";
  const std::string hold = "Potwierdzenie poprzez przytrzymanie lewego klawisza myszki przez 1s.";
  const struct {
    double zoom;
    bool hold, entry;
    std::optional<std::string> want;
  } cases[] = {
      {5, false, false, move},          {5, false, true, move},
      {12, true, true, enterOrMove},    {5, true, false, hold},
      {4.99, true, true, "Potwierdzenie klawiszem <Enter>."},
      {0.5, true, false, hold},         {4.99, false, true, std::nullopt},
      {0.5, false, false, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(view::ReleaseHint(c.zoom, c.hold, c.entry), c.want) << c.zoom << " " << c.hold << " " << c.entry;
}

}  // namespace
