// A grid's shortcut keys in Qt: the key codes the dispatchers get (top-row and keypad digits,
// exact Ctrl), and a claimed key winning over the grid's select-all and over window shortcuts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTableWidget>

#include <vector>

#include "sheets/TypeShortcuts.h"
#include "sheets/qt/TypeShortcutFilter.h"

namespace {

using sheets::qt::ShortcutKeyOf;
using sheets::qt::TShortcutKey;

TEST(TypeShortcutFilterTest, KeysAsTheDispatchersTakeThem) {
  struct Case {
    int qtKey;
    Qt::KeyboardModifiers mods;
    int key;
    uint8_t shift;
  } cases[] = {
      {Qt::Key_S, Qt::ControlModifier, 'S', sheets::kCtrlState},
      {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, 'S', sheets::kCtrlState | sheets::kShiftState},
      {Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, 'A', sheets::kCtrlState | sheets::kAltState},
      {Qt::Key_1, Qt::ControlModifier, '1', sheets::kCtrlState},
      {Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, sheets::kKeypad0 + 1, sheets::kCtrlState},
      {Qt::Key_Z, Qt::ControlModifier | Qt::MetaModifier, 'Z', sheets::kCtrlState | sheets::kAltState},
      {Qt::Key_F1, Qt::ControlModifier, 0, sheets::kCtrlState},
  };
  for (const Case& c : cases) {
    QKeyEvent e(QEvent::KeyPress, c.qtKey, c.mods);
    const TShortcutKey k = ShortcutKeyOf(e);
    EXPECT_EQ(k.Key, c.key) << c.qtKey;
    EXPECT_EQ(k.Shift, c.shift) << c.qtKey;
  }
}

TEST(TypeShortcutFilterTest, AClaimedKeyWinsOverTheGrid) {
  QTableWidget grid(3, 3);
  std::vector<int> dispatched;
  auto claims = [](const TShortcutKey& k) {
    return sheets::ResolveTypeShortcut(sheets::TypeFamily::Utility, 32, true, "", k.Key, k.Shift).has_value();
  };
  new sheets::qt::TypeShortcutFilter(
      &grid, claims, [&](const TShortcutKey& k) { return claims(k) && (dispatched.push_back(k.Key), true); });
  grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid.setCurrentCell(0, 0);

  // Ctrl+A chooses "Trawka": the grid selects nothing more.
  QKeyEvent overrideA(QEvent::ShortcutOverride, Qt::Key_A, Qt::ControlModifier);
  overrideA.ignore();
  QCoreApplication::sendEvent(&grid, &overrideA);
  EXPECT_TRUE(overrideA.isAccepted());
  QKeyEvent pressA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  QCoreApplication::sendEvent(&grid, &pressA);
  EXPECT_EQ(dispatched, std::vector<int>{'A'});
  EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 1);  // the current cell only

  // Ctrl+Shift+A is no shortcut: window shortcuts may take it.
  QKeyEvent overrideShift(QEvent::ShortcutOverride, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  overrideShift.ignore();
  QCoreApplication::sendEvent(&grid, &overrideShift);
  EXPECT_FALSE(overrideShift.isAccepted());

  // In a kind column whose type has no A, Ctrl+A stays the grid's select-all.
  QTableWidget kinds(3, 3);
  auto kanKinds = [](const TShortcutKey& k) {
    return sheets::ResolveTypeShortcut(sheets::TypeFamily::Utility, 33, true, "KAN.", k.Key, k.Shift).has_value();
  };
  new sheets::qt::TypeShortcutFilter(&kinds, kanKinds, [&](const TShortcutKey& k) {
    return kanKinds(k) && (dispatched.push_back(k.Key), true);
  });
  kinds.setSelectionMode(QAbstractItemView::ExtendedSelection);
  kinds.setCurrentCell(0, 0);
  QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  QCoreApplication::sendEvent(&kinds, &selectAll);
  EXPECT_EQ(dispatched, std::vector<int>{'A'});
  EXPECT_EQ(kinds.selectionModel()->selectedIndexes().size(), 9);
  QKeyEvent drainage(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
  QCoreApplication::sendEvent(&kinds, &drainage);
  EXPECT_EQ(dispatched, (std::vector<int>{'A', 'N'}));
}

}  // namespace
