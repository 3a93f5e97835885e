#pragma once
// The started program over the small sample network with the plan window open, for the tests of
// its maps: scans written and added through the map list, DXF maps written and read by "Plik".
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "../../view/qt/SampleNetworkRun.h"
#include "data/Program.h"
#include "map/qt/MapPictureLayer.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtTestSupport.h"
#include "shell/sheetwindow/qt/PlanMapControls.h"
#include "shell/sheetwindow/qt/SheetWindow.h"
#include "view/FormView.h"
#include "view/qt/SheetPane.h"

namespace qttest {

inline constexpr QRgb kScanInk = qRgb(0x20, 0x90, 0x30);

class PlanMapsRun : public SampleNetworkRun {
 protected:
  explicit PlanMapsRun(std::string folderName) : SampleNetworkRun(std::move(folderName)) {}

  // The plan window, opened by its button; its map controls.
  bool OpenPlan() {
    pane = OpenSheetPane("SBPlan", 7);
    if (!pane) return false;
    window = &Main().CreateGroupWindow(7);
    auto* sheet = window->findChild<QWidget*>("PanelAll");
    if (!sheet) return false;
    maps = static_cast<shell::qt::SheetWindow*>(sheet)->Maps();
    return maps != nullptr;
  }
  template <class T>
  T* Find(const char* name) {
    return window->findChild<T*>(name);
  }
  // The window of `pane` as large as a screen of `size` lets it be, settled at that size.
  static void FitTo(view::qt::SheetPane& pane, const ScreenSize& size) {
    pane.window()->resize(size.Width, size.Height - 60);
    WaitForPaneToSettle(pane);
  }
  // A scan: a pale sheet with a grid in `ink`, 400 x 300 pixels unless `size` says otherwise,
  // written as `name` in the projects folder.
  std::filesystem::path WriteScan(const std::string& name, QSize size = {400, 300}, QRgb ink = kScanInk) {
    QImage scan(size, QImage::Format_RGB32);
    scan.fill(qRgb(0xF4, 0xEE, 0xD8));
    QPainter p(&scan);
    p.setPen(QPen(QColor(ink), 3));
    for (int x = 0; x <= size.width(); x += 50) p.drawLine(x, 0, x, size.height());
    for (int y = 0; y <= size.height(); y += 50) p.drawLine(0, y, size.width(), y);
    p.setFont(QFont("DejaVu Sans", 28, QFont::Bold));
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, "SKAN MAPY");
    p.end();
    const std::filesystem::path path = P().ProjectsFolder / name;
    scan.save(QString::fromStdString(path.string()));
    return path;
  }
  // "Lista" down with "BMP" chosen, and a file added through "Dodaj".
  bool AddMap(const std::filesystem::path& file) {
    if (auto* bmp = Find<QRadioButton>("RGMapa1"); bmp && !bmp->isChecked()) QTest::mouseClick(bmp, Qt::LeftButton);
    auto* list = Find<QPushButton>("SBMapa");
    if (!list || !list->isEnabled()) return false;
    if (!list->isChecked()) QTest::mouseClick(list, Qt::LeftButton);
    auto* add = Find<QPushButton>("SBWczytaj2");
    if (!add) return false;
    quiet.QueueFileAnswer(file);
    QTest::mouseClick(add, Qt::LeftButton);
    return qttest::WaitUntil([&] { return !maps->Layer().Loading(); }, 5000);
  }
  void TypeCell(int row, int column, const QString& text) {
    QTableWidget* grid = Find<QTableWidget>("SGridMapa");
    grid->item(row, column)->setText(text);  // as the cell editor commits it
  }
  // The scan of grid row `row`, `scanWidth` pixels wide, calibrated to lie with its lower-left
  // corner at pixel `lowLeft` of pane 1 and `widthPx` pixels wide there; its corner typed from the
  // plan's origin, as a scan's cells take it.
  void LayScan(int row, QPoint lowLeft, int widthPx, int scanWidth = 400) {
    const view::TSheetTransform& t = pane->Transform();
    const view::TSheetPoint corner = t.PixelToWorld(lowLeft.x(), lowLeft.y(), t.PanX, t.PanY);
    const view::TSheetPoint right = t.PixelToWorld(lowLeft.x() + widthPx, lowLeft.y(), t.PanX, t.PanY);
    TypeCell(row, 2, QString::number(corner.WorldX - t.OriginX, 'f', 3));
    TypeCell(row, 3, QString::number(corner.WorldY - t.OriginY, 'f', 3));
    TypeCell(row, 4, QString::number((right.WorldX - corner.WorldX) / scanWidth, 'f', 6));
  }
  // A DXF map of lines, a circle and a text over the middle of what the pane shows, in red
  // (ACI 1), written with bare group codes as `name` in the projects folder.
  std::filesystem::path WriteDxfMap(const std::string& name) {
    const view::TSheetTransform& t = pane->Transform();
    const view::TSheetPoint a = t.PixelToWorld(60, pane->height() - 60, t.PanX, t.PanY);
    const view::TSheetPoint b = t.PixelToWorld(pane->width() - 60, 60, t.PanX, t.PanY);
    std::ostringstream dxf;
    dxf.precision(12);
    auto pair = [&](int code, const auto& value) { dxf << code << "\n" << value << "\n"; };
    // The layers an entity names must stand in the layer table.
    pair(0, "SECTION");
    pair(2, "TABLES");
    pair(0, "TABLE");
    pair(2, "LAYER");
    for (const char* layer : {"ULICE", "OPISY"}) {
      pair(0, "LAYER");
      pair(2, layer);
      pair(62, 1);
      pair(6, "CONTINUOUS");
    }
    pair(0, "ENDTAB");
    pair(0, "ENDSEC");
    pair(0, "SECTION");
    pair(2, "ENTITIES");
    for (int i = 0; i <= 10; ++i) {
      const double x = a.WorldX + (b.WorldX - a.WorldX) * i / 10, y = a.WorldY + (b.WorldY - a.WorldY) * i / 10;
      for (auto [x1, y1, x2, y2] : {std::array{x, a.WorldY, x, b.WorldY}, std::array{a.WorldX, y, b.WorldX, y}}) {
        pair(0, "LINE");
        pair(8, "ULICE");
        pair(62, 1);
        pair(10, x1);
        pair(20, y1);
        pair(11, x2);
        pair(21, y2);
      }
    }
    pair(0, "CIRCLE");
    pair(8, "ULICE");
    pair(62, 1);
    pair(10, (a.WorldX + b.WorldX) / 2);
    pair(20, (a.WorldY + b.WorldY) / 2);
    pair(40, (b.WorldX - a.WorldX) / 4);
    // A hatch, which the map does not take: the report has something to say.
    pair(0, "HATCH");
    pair(8, "OPISY");
    pair(0, "TEXT");
    pair(8, "OPISY");
    pair(62, 1);
    pair(10, a.WorldX);
    pair(20, a.WorldY);
    pair(40, (b.WorldY - a.WorldY) / 20);
    pair(1, "ULICA");
    pair(0, "ENDSEC");
    pair(0, "EOF");
    const std::filesystem::path path = P().ProjectsFolder / name;
    std::ofstream(path, std::ios::binary) << dxf.str();
    return path;
  }
  // "Plik" with "DXF" chosen, the file given to its dialog.
  bool ReadDxfMap(const std::filesystem::path& file) {
    if (auto* dxf = Find<QRadioButton>("RGMapa0"); dxf && !dxf->isChecked()) QTest::mouseClick(dxf, Qt::LeftButton);
    auto* button = Find<QPushButton>("SBMapa");
    if (!button || !button->isEnabled() || button->text() != "Plik") return false;
    quiet.QueueFileAnswer(file);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    return !button->isChecked();
  }
  // A click on a check box's square (the box may be wider than its caption).
  static void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
  int Inked(QRgb colour) { return InkedIn(*pane, colour); }
  static int InkedIn(QWidget& w, QRgb colour) {
    const QImage image = w.grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) | 0xFF000000) == colour;
    return n;
  }

  QWidget* window = nullptr;
  view::qt::SheetPane* pane = nullptr;
  shell::qt::PlanMapControls* maps = nullptr;
};

}  // namespace qttest
