// Where Ctrl+Enter in the descriptions window sends a value: per tab, field and the sheets that
// stand open on which page, the target sheet, page and field, or the refusal's lines.
#include "shell/TextValueCopy.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using shell::TextCopySheet;
using shell::TOpenSheets;
using shell::TTextCopyTarget;
using S = TextCopySheet;

constexpr int kOzn1 = 37, kOzn2 = 38, kOOzn1 = 72, kRC1 = 27, kRC2 = 28, kRC3 = 29, kDn = 34, kID = 9,
              kOpis1 = 39, kOpis2 = 40;

TOpenSheets Network(int page) { TOpenSheets o; o.NetworkPage = page; return o; }
TOpenSheets Route(int page) { TOpenSheets o; o.RoutePage = page; return o; }
TOpenSheets Segments(int page) { TOpenSheets o; o.SegmentsPage = page; return o; }
TOpenSheets Objects(int tab, int range) { TOpenSheets o; o.ObjectsTab = tab; o.ObjectsRange = range; return o; }
TOpenSheets All(int network, int route, int segments, int objectsTab) {
  TOpenSheets o;
  o.NetworkPage = network;
  o.RoutePage = route;
  o.SegmentsPage = segments;
  o.ObjectsTab = objectsTab;
  o.ObjectsRange = 0;
  return o;
}

const char* const kNoDescription = "Przepisanie tej wartości możliwe jest tylko do pola Opis.";
const char* const kNoUtilities = "Przepisanie tej wartości możliwe jest tylko do tabeli Uzbrojenie.";
const char* const kNoFittings = "Przepisanie tej wartości możliwe jest tylko do tabeli:";

TEST(TextValueCopy, TargetPerTabFieldAndOpenSheets) {
  struct Case {
    const char* name;
    int tab, field;
    TOpenSheets open;
    S sheet;
    int page, target;
    const char* refusal;  // first line, null when copied
  };
  const Case cases[] = {
      // The dictionary: the first description field open, whichever field of the row is chosen.
      {"outlets", 0, kOpis1, Network(1), S::Network, 1, kOzn1, nullptr},
      {"route nodes", 0, kID, Route(1), S::Route, 1, kOzn1, nullptr},
      {"material", 0, kOpis2, Segments(1), S::Segments, 1, kOzn2, nullptr},
      {"trenches", 0, kOpis1, Segments(2), S::Segments, 2, kOOzn1, nullptr},
      {"object description", 0, kOpis1, Objects(1, 2), S::Objects, 1, kOzn1, nullptr},
      {"object addition", 0, kOpis1, Objects(2, 0), S::Objects, 2, kOOzn1, nullptr},
      // The order of the sheets decides when several stand on a suitable page.
      {"network before route", 0, kOpis1, All(1, 1, 1, 1), S::Network, 1, kOzn1, nullptr},
      {"route before segments", 0, kOpis1, All(0, 1, 2, 1), S::Route, 1, kOzn1, nullptr},
      {"segments before objects", 0, kOpis1, All(2, 0, 1, 2), S::Segments, 1, kOzn2, nullptr},
      {"objects last", 0, kOpis1, All(0, 2, 0, 2), S::Objects, 2, kOOzn1, nullptr},
      // Shown on another page, or not shown at all.
      {"other pages", 0, kOpis1, All(0, 0, 0, 0), S::None, -1, -1, kNoDescription},
      {"nothing open", 0, kOpis1, TOpenSheets{}, S::None, -1, -1, kNoDescription},
      {"route dimensions", 0, kOpis1, Route(2), S::None, -1, -1, kNoDescription},

      // The utilities: the objects sheet on "OBIEKT" with "&Uzbrojenie"; levels and size only.
      {"utility axis", 1, kRC1, Objects(0, 0), S::Objects, 0, kRC1, nullptr},
      {"utility bottom", 1, kRC2, Objects(0, 0), S::Objects, 0, kRC2, nullptr},
      {"utility size", 1, kDn, Objects(0, 0), S::Objects, 0, kDn, nullptr},
      {"utility text", 1, kOpis1, Objects(0, 0), S::Objects, 0, -1, nullptr},
      {"utility type word", 1, kID, Objects(0, 0), S::Objects, 0, -1, nullptr},
      {"fittings range", 1, kRC1, Objects(0, 1), S::None, -1, -1, kNoUtilities},
      {"description tab", 1, kRC1, Objects(1, 0), S::None, -1, -1, kNoUtilities},
      {"route is no target", 1, kRC1, Route(1), S::None, -1, -1, kNoUtilities},

      // The fittings: route nodes take the size, route dimensions the levels, then the objects.
      {"node size", 2, kDn, Route(1), S::Route, 1, kDn, nullptr},
      {"node level", 2, kRC1, Route(1), S::Route, 1, -1, nullptr},
      {"dimension top", 2, kRC1, Route(2), S::Route, 2, kRC1, nullptr},
      {"dimension bottom", 2, kRC2, Route(2), S::Route, 2, kRC2, nullptr},
      {"dimension size", 2, kDn, Route(2), S::Route, 2, -1, nullptr},
      {"fitting object", 2, kRC3, Objects(0, 1), S::Objects, 0, -1, nullptr},
      {"fitting object size", 2, kDn, Objects(0, 1), S::Objects, 0, kDn, nullptr},
      {"route before objects", 2, kDn, [] { TOpenSheets o = Route(1); o.ObjectsTab = 0; o.ObjectsRange = 1; return o; }(),
       S::Route, 1, kDn, nullptr},
      {"route on another page", 2, kDn, Route(0), S::None, -1, -1, kNoFittings},
      {"utilities range", 2, kDn, Objects(0, 0), S::None, -1, -1, kNoFittings},
      {"dictionary sheets", 2, kDn, Network(1), S::None, -1, -1, kNoFittings},

      // The elements and the catalogues copy nothing and refuse nothing.
      {"elements", 3, kRC1, All(1, 1, 1, 1), S::None, -1, -1, nullptr},
      {"segments catalogue", 4, kRC1, All(1, 1, 1, 1), S::None, -1, -1, nullptr},
      {"wells catalogue", 5, kRC1, TOpenSheets{}, S::None, -1, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TTextCopyTarget t = shell::TextCopyTarget(c.tab, c.field, c.open);
    EXPECT_EQ(t.Sheet, c.sheet);
    if (c.refusal) {
      ASSERT_TRUE(t.Refused());
      EXPECT_EQ(std::string(t.Line1), c.refusal);
      continue;
    }
    EXPECT_FALSE(t.Refused());
    if (c.sheet == S::None) continue;
    EXPECT_EQ(t.Page, c.page);
    EXPECT_EQ(t.Field, c.target);
  }
}

TEST(TextValueCopy, RefusalsNameTheTableToOpen) {
  const TTextCopyTarget dictionary = shell::TextCopyTarget(0, kOpis1, {});
  EXPECT_EQ(std::string(dictionary.Line2), "Należy najpierw otworzyć właściwą tabelę.");
  const TTextCopyTarget utilities = shell::TextCopyTarget(1, kRC1, {});
  EXPECT_EQ(std::string(utilities.Line2), "Należy najpierw otworzyć właściwą tabelę w grupie OBIEKTY.");
  const TTextCopyTarget fittings = shell::TextCopyTarget(2, kDn, {});
  EXPECT_EQ(std::string(fittings.Line2), "Węzły lub Armatura. Należy najpierw otworzyć właściwą tabelę.");
  EXPECT_EQ(std::string(shell::kTextCopyCaption), "Uwaga !");
}

}  // namespace
