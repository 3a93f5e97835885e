// The pickers' popups on screen: the visible items and their names, the node-only items following
// the pickers' state, a triggered item writing its words through the core, and a screenshot.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <map>
#include <memory>
#include <string>

#include "../../shell/MainFormFixture.h"
#include "shell/qt/QtTestSupport.h"
#include "data/Program.h"
#include "edit/Install.h"
#include "sheets/ObjectTypePickers.h"
#include "sheets/qt/ObjectTypeMenus.h"
#include "platform/ui/ShellServices.h"

namespace {

using sheets::TypeFamily;

// Takes the place of the plan's entry sheet: no import is under way and the table choice is fixed
// at 1, so what a pick writes depends on the picked item alone.
class Grids : public sheets::TSheetEntryGrids {
 public:
  // Keyed "grid:column:row", so "2:4:1" is grid 2, column 4, row 1. A second write to a cell
  // replaces the first: the map shows the final contents, not the order of writes.
  std::map<std::string, std::string> cells;
  bool ImportButtonDown() override { return false; }
  int TableChoice() override { return 1; }
  void SetCell(int grid, int column, int row, std::string_view text) override {
    cells[std::to_string(grid) + ":" + std::to_string(column) + ":" + std::to_string(row)] = std::string(text);
  }
  void ObjectEntryEdited() override {}
};

class ObjectTypeMenusQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt");
    program = std::make_unique<data::Program>(folder);
    edit::AttachTableEvents(*program, ui::Shell());
    // Pickers() hands out shared state, so each test points it at its own recorder before a menu
    // is built.
    sheets::Pickers().PlanGrids = &grids;
    sheets::Pickers().PickerContext = "Plan";
  }
  // Walks the menu one level per part of the path. Parts must equal the item's text exactly, the &
  // of the shortcut letter included; a missing item, or a part with no submenu below it, gives
  // null.
  QAction* Find(QMenu& menu, const QString& path) {
    QMenu* at = &menu;
    const QStringList parts = path.split('>');
    for (int i = 0; i < parts.size(); ++i) {
      QAction* found = nullptr;
      for (QAction* a : at->actions())
        if (a->text() == parts[i]) found = a;
      if (!found) return nullptr;
      // The last part returns the action itself even if it opens a submenu, so "&Studnia" gives
      // the entry whose enabled state is checked below.
      if (i + 1 == parts.size()) return found;
      at = found->menu();
      if (!at) return nullptr;
    }
    return nullptr;
  }

  std::filesystem::path folder;
  std::unique_ptr<data::Program> program;
  Grids grids;
  QWidget owner;
};

TEST_F(ObjectTypeMenusQtTest, ItemsAndTheirPicks) {
  struct Case {
    TypeFamily family;
    const char* name;
    // Compared with the size of the top level's action list, in which a separator counts as well.
    int visibleTop;
  } cases[] = {{TypeFamily::Utility, "UzbrMenu", 18}, {TypeFamily::Node, "WezlyMenu", 24}, {TypeFamily::Element, "ElementyMenu", 9}};
  for (const Case& c : cases) {
    std::unique_ptr<QMenu> menu(sheets::qt::BuildObjectTypeMenu(c.family, &owner));
    EXPECT_EQ(menu->objectName(), c.name);
    EXPECT_EQ(menu->actions().size(), c.visibleTop) << c.name;
  }

  std::unique_ptr<QMenu> uzbr(sheets::qt::BuildObjectTypeMenu(TypeFamily::Utility, &owner));
  QAction* nn = Find(*uzbr, "Kab&el>&NN");
  ASSERT_NE(nn, nullptr);
  nn->trigger();
  // Comparing the whole map also proves that no other cell was written.
  EXPECT_EQ(grids.cells, (std::map<std::string, std::string>{{"2:4:1", "Kabel"}, {"2:5:1", "NN"}}));
  grids.cells.clear();
  // The trailing '>' splits off an empty last part, so this looks inside the submenu for an action
  // with empty text.
  QAction* alone = Find(*uzbr, "&Kanalizacja>");
  ASSERT_NE(alone, nullptr);
  alone->trigger();
  // The second cell must be written as empty; leaving it untouched would fail, as its key would be
  // missing.
  EXPECT_EQ(grids.cells, (std::map<std::string, std::string>{{"2:4:1", "Kan."}, {"2:5:1", ""}}));

  std::unique_ptr<QMenu> wezly(sheets::qt::BuildObjectTypeMenu(TypeFamily::Node, &owner));
  // Null means absent, not greyed out: Find ignores the enabled state.
  EXPECT_EQ(Find(*wezly, "Studnia BS"), nullptr);
  EXPECT_EQ(Find(*wezly, "Studnia Wavin"), nullptr);
  EXPECT_EQ(Find(*wezly, "&Studnia>St&artowa"), nullptr);
  EXPECT_NE(Find(*wezly, "&Wpust>&ACO"), nullptr);
  EXPECT_EQ(Find(*wezly, "&Wpust>Typ S"), nullptr);
  // The node-only items follow the pickers' state each time the menu opens.
  sheets::Pickers().NodeOnlyItemsEnabled = false;
  // Emitted by hand, the signal runs its handlers without a popup on screen.
  emit wezly->aboutToShow();
  EXPECT_FALSE(Find(*wezly, "&Studnia")->isEnabled());
  EXPECT_FALSE(Find(*wezly, "St&udzienka")->isEnabled());
  EXPECT_FALSE(Find(*wezly, "&Podpora")->isEnabled());
  EXPECT_TRUE(Find(*wezly, "&Armatura")->isEnabled());
  EXPECT_TRUE(Find(*wezly, "Re&dukcja")->isEnabled());
  sheets::Pickers().NodeOnlyItemsEnabled = true;
  emit wezly->aboutToShow();
  EXPECT_TRUE(Find(*wezly, "&Studnia")->isEnabled());

  std::unique_ptr<QMenu> elem(sheets::qt::BuildObjectTypeMenu(TypeFamily::Element, &owner));
  EXPECT_EQ(Find(*elem, "&Podsypka"), nullptr);
  EXPECT_NE(Find(*elem, "&Rura>&AROT"), nullptr);
  // popup() returns at once, unlike exec(), so the menu is still open for the screenshot.
  wezly->popup(QPoint(0, 0));
  qttest::Screenshot(*wezly, "object-type-nodes-menu.png");
  wezly->hide();
}

}  // namespace
