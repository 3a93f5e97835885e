#pragma once
// Ctrl+Enter in the descriptions window's grids: where the selected value of a project row goes,
// decided from the tab, the field and the sheets that stand open. The window reads the open sheets
// from the control registry, asks this rule, and writes the value through the sheet's edit road.

namespace shell {

enum class TextCopySheet { None, Network, Route, Segments, Objects };

// The sheets shown and the page (tab, range) each stands on; -1: not shown.
struct TOpenSheets {
  int NetworkPage = -1;    // 0 "STRUKTURA", 1 "WYLOTY", 2 "PARAMETRY"
  int RoutePage = -1;      // 0 "PRZEBIEG", 1 "WĘZŁY", 2 "WYMIARY", ...
  int SegmentsPage = -1;   // 0 "SPADEK", 1 "MATERIAŁ", 2 "WYKOPY"
  int ObjectsTab = -1;     // 0 "OBIEKT", 1 "OPIS", 2 "DODATEK"
  int ObjectsRange = -1;   // 0 "&Uzbrojenie", 1 "&Armatura", 2 "&Elementy", 3 "B&loki"
};

struct TTextCopyTarget {
  TextCopySheet Sheet = TextCopySheet::None;
  int Page = -1;   // the target sheet's page (or tab)
  int Field = -1;  // N-number written into the sheet's current row; -1: the row is posted unchanged
  // A refusal: the message's two lines (caption "Uwaga !"); null when there is none.
  const char* Line1 = nullptr;
  const char* Line2 = nullptr;
  bool Refused() const { return Line1 != nullptr; }
  bool operator==(const TTextCopyTarget&) const = default;
};

inline constexpr const char* kTextCopyCaption = "Uwaga !";

// Tab of the window, N-number of the selected field of the project row. No sheet and no refusal:
// the key does nothing on that tab.
TTextCopyTarget TextCopyTarget(int tab, int fieldNo, const TOpenSheets& open);

}  // namespace shell
