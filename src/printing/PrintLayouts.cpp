/*
 * Describes the tables that can be printed: for a query it yields a title, the source of the rows,
 * the columns with their fields and two widths, and for some tables a row filter.
 * GetPrintTableLayout is the way in: it tests the query's bit against the mask of its kind,
 * settles whether the combined text layout applies and passes an adjusted copy to that kind's
 * builder. The builders depend only on the query and keep nothing between calls; an empty result
 * means there is no table for that query. Layouts refer to fields by name, and FieldPosition turns
 * such a name into a number by rules that differ between kinds.
 */
#include "printing/PrintLayouts.h"

#include <initializer_list>

namespace printing {

namespace {

// Short form in which the tables below are written. Three values in braces leave textWidth at 0,
// and Cols replaces that 0 before the column leaves this code.
struct Col {
  const char* head;
  const char* field;
  int width;
  int textWidth = 0;  // 0: as on paper
};

// Resolves the text width, so a finished column has both widths set. {"Opis", "N37", 45, 100}
// becomes 45 on paper and 100 in text, while {"Mb", "N8", 7} becomes 7 and 7.
std::vector<TPrintColumn> Cols(std::initializer_list<Col> list) {
  std::vector<TPrintColumn> out;
  out.reserve(list.size());
  for (const Col& c : list) out.push_back({c.head, c.field, c.width, c.textWidth > 0 ? c.textWidth : c.width});
  return out;
}

// Leaves Filter at its default; Objects and Balance set it on the layout they get back.
TPrintTableLayout Make(std::string title, TPrintRows rows, std::vector<TPrintColumn> cols) {
  TPrintTableLayout l;
  l.Title = std::move(title);
  l.Rows = rows;
  l.Columns = std::move(cols);
  return l;
}

// "CAŁKOWITY BILANS " / "CZĘŚCIOWY BILANS " while the statement's window is shown over a wider
// scope, else "ZESTAWIENIE ".
std::string StatementPrefix(bool visible, int scope, const char* whole, const char* part, const char* other) {
  // Scope counts only while the window is visible. With visible set, scope 1 gives the partial
  // wording, but scope 3 gives the same neutral wording as a hidden window.
  if (visible && scope == 0) return whole;
  if (visible && (scope == 1 || scope == 2)) return part;
  return other;
}

// The combined case is tested first, so Bit plays no part in it. N2 is headed "Ls" where N4
// already takes the heading "Lp", and "Lp" in the tables without N4. N38 is listed only in the
// combined table.
std::optional<TPrintTableLayout> Network(const TLayoutQuery& q) {
  const TPrintRows r = TPrintRows::Profiles;
  if (q.TextOutput && q.Combined)
    return Make("STRUKTURA PROFILI", r,
                Cols({{"Lp", "N4", 3}, {"Ls", "N2", 8}, {"kolejność", "N31", 9}, {"Wylot", "N11", 8},
                      {"Ozn", "N9", 15}, {"Zawartość", "N39", 50}, {"Rk", "N42", 7}, {"Dk", "N44", 6},
                      {"Opis wylotu", "N37", 50}, {"Opis włączenia", "N38", 50}, {"Metraż", "N8", 7},
                      {"Odst.", "N12", 5}, {"PP", "N17", 7}, {"Skala", "N21", 5}, {"rys.", "N33", 4},
                      {"obl.", "N32", 4}, {"Imin", "N27", 5}, {"Imax", "N28", 5}, {"Zmin", "N29", 5},
                      {"Zmax", "N30", 5}, {"Str.", "N22", 5}}));
  switch (q.Bit) {
    case 1:
      return Make("STRUKTURA PROFILI", r,
                  Cols({{"Lp", "N4", 3}, {"Ls", "N2", 8}, {"kolejność", "N31", 9}, {"Wylot", "N11", 8},
                        {"Ozn", "N9", 15}, {"Zawartość", "N39", 50}}));
    case 2:
      return Make("WYLOTY PROFILI", r,
                  Cols({{"Lp", "N2", 8}, {"Wylot", "N11", 8}, {"Ozn", "N9", 10}, {"Rk", "N42", 7}, {"Dk", "N44", 6},
                        {"Opis wylotu", "N37", 55}}));
    case 4:
      return Make("PARAMETRY PROFILI", r,
                  Cols({{"Lp", "N2", 7}, {"Ozn", "N9", 10}, {"Metraż", "N8", 7}, {"Odst.", "N12", 5}, {"PP", "N17", 7},
                        {"Skala", "N21", 5}, {"rys.", "N33", 4}, {"obl.", "N32", 4}, {"Imin", "N27", 5},
                        {"Imax", "N28", 5}, {"Zmin", "N29", 5}, {"Zmax", "N30", 5}, {"Str.", "N22", 5}}));
  }
  return std::nullopt;
}

// The combined table is the union of the five single ones, with the shared Mb and Pkt listed once.
// A column added to a single table must be added there too if the combined text output is to show
// it.
std::optional<TPrintTableLayout> Route(const TLayoutQuery& q) {
  const TPrintRows r = TPrintRows::Route;
  if (q.TextOutput && q.Combined)
    return Make("TRASA SIECI, WĘZŁY, WYMIARY, WŁĄCZENIA", r,
                Cols({{"Mb", "N8", 7}, {"Pkt", "N11", 8}, {"Odc", "N12", 7}, {"RTi", "N52", 7}, {"RTp", "N53", 7},
                      {"PP", "N42", 5}, {"Kt", "N13", 7}, {"Az", "N14", 7}, {"X", "N15", 12}, {"Y", "N16", 12},
                      {"Typ", "N32", 15}, {"Rodz", "N33", 15}, {"Szer", "N34", 5}, {"Opis", "N37", 100},
                      {"RZ1", "N27", 7}, {"RZ2", "N28", 7}, {"Opis_w1", "N39", 40}, {"Opis_w2", "N40", 40},
                      {"Informacja 1", "N74", 40}, {"Informacja 2", "N75", 40}}));
  switch (q.Bit) {
    case 1:
      return Make("TRASA SIECI", r,
                  Cols({{"Mb", "N8", 7}, {"Pkt", "N11", 8}, {"Odc", "N12", 7}, {"RTi", "N52", 7}, {"RTp", "N53", 7},
                        {"PP", "N42", 5}, {"Kt", "N13", 7}, {"Az", "N14", 7}, {"X", "N15", 12}, {"Y", "N16", 12}}));
    case 2:
      // The description is cut to 45 on paper but keeps 100 in text, the same width the combined
      // table gives it.
      return Make("PUNKTY WĘZŁOWE", r,
                  Cols({{"Mb", "N8", 7}, {"Pkt", "N11", 8}, {"Typ", "N32", 15}, {"Rodz", "N33", 15},
                        {"Szer", "N34", 5}, {"Opis", "N37", 45, 100}}));
    case 4:
      return Make("WYMIARY WĘZŁÓW", r,
                  Cols({{"Mb", "N8", 7}, {"Pkt", "N11", 8}, {"Typ", "N32", 15}, {"Rodz", "N33", 15},
                        {"Szer", "N34", 5}, {"RZ1", "N27", 7}, {"RZ2", "N28", 7}}));
    case 8:
      return Make("WŁĄCZENIA NA TRASIE SIECI", r,
                  Cols({{"Mb", "N8", 7}, {"Pkt", "N11", 8}, {"Opis_w1", "N39", 40}, {"Opis_w2", "N40", 40}}));
    case 16:
      return Make("UWAGI DO TRASY SIECI", r,
                  Cols({{"Mb", "N8", 7}, {"Pkt", "N11", 8}, {"Informacja 1", "N74", 40}, {"Informacja 2", "N75", 40}}));
  }
  return std::nullopt;
}

// The combined table joins the columns of bits 1 and 2, which both read the Route rows. The trench
// table of bit 4 takes its rows from another source, so its columns are not part of that union.
std::optional<TPrintTableLayout> Segments(const TLayoutQuery& q) {
  if (q.TextOutput && q.Combined)
    return Make("ODCINKI SIECI", TPrintRows::Route,
                Cols({{"Mb", "N8", 7}, {"ODC", "N46", 15}, {"DL", "N12", 7}, {"Dn", "N69", 6}, {"Próg", "N62", 5},
                      {"Rz. pocz.", "N63", 9}, {"Spadek", "N64", 7}, {"Rz. końc.", "N65", 9}, {"Opis", "N38", 100}}));
  switch (q.Bit) {
    case 1:
      return Make("ODCINKI - SPADEK", TPrintRows::Route,
                  Cols({{"Mb", "N8", 7}, {"ODC", "N46", 15}, {"DL", "N12", 7}, {"Dn", "N69", 6}, {"Próg", "N62", 5},
                        {"Rz. pocz.", "N63", 9}, {"Spadek", "N64", 7}, {"Rz. końc.", "N65", 9}}));
    case 2:
      return Make("ODCINKI - MATERIAŁ", TPrintRows::Route,
                  Cols({{"Mb", "N8", 7}, {"ODC", "N46", 15}, {"DL", "N12", 7}, {"Dn", "N69", 6},
                        {"Opis", "N38", 30, 100}}));
    case 4:
      return Make("WYKOPY", TPrintRows::Trenches,
                  Cols({{"Mb", "N8", 7}, {"DL", "N12", 7}, {"szer.", "N70", 5}, {"Pods.", "N23", 5}, {"Obs.", "N24", 5},
                        {"[°]", "N25", 5}, {"[Tn]", "N26", 5}, {"dren.", "N58", 5}, {"prz.", "N59", 5},
                        {"Opis1", "N72", 24}, {"Opis2", "N73", 24}}));
  }
  return std::nullopt;
}

// All five tables share one column list and the same fields; the bit changes only the title, the
// row filter and the headings of N27, N28 and N34. There is no combined branch, because
// HasCombinedLayout excludes this kind.
std::optional<TPrintTableLayout> Objects(const TLayoutQuery& q) {
  const char* title = nullptr;
  std::string filter;
  const char* h9 = "RZ2";
  const char* h8 = "RZ1";
  const char* h10 = "Dn";
  switch (q.Bit) {
    // The filter stays empty here, so this table does not narrow the rows by N9. N28 keeps its
    // place in the column list with a blank heading.
    case 1: title = "OBIEKTY NA TRASIE PROFILU"; h8 = "RZ"; h9 = ""; h10 = "Wymiar"; break;
    case 2: title = "UZBROJENIE TERENU"; filter = "(N9 = 'uzbr') or (N9 = 'sk') or (N9 = 'ski')"; break;
    case 4: title = "DODATKOWA ARMATURA SIECI"; filter = "N9 = 'arm'"; break;
    case 8: title = "DODATKOWE ELEMENTY SIECI"; filter = "N9 = 'elem'"; h9 = "L"; break;
    case 16: title = "BLOKI RYSUNKOWE"; filter = "N9 = 'bloki'"; h9 = "Kąt"; break;
    // Leaving here keeps title from reaching Make as a null pointer, from which a std::string must
    // not be built.
    default: return std::nullopt;
  }
  TPrintTableLayout l = Make(title, TPrintRows::Objects,
                             Cols({{"Mb", "N8", 7}, {"Pkt", "N11", 8}, {"Odl", "N12", 7}, {"Status", "N31", 6},
                                   {"Typ", "N32", 10}, {"Rodz", "N33", 10}, {"Ozn", "N36", 6}, {h8, "N27", 7},
                                   {h9, "N28", 7}, {h10, "N34", 6}, {"Opis", "N37", 25, 100}}));
  l.Filter = filter;
  return l;
}

// The fields go by name rather than by N and a number, so each must also stand in the list for
// kind 4 in FieldPosition. The combined table is the union of the three single ones, with Mb, LR
// and OID listed once.
std::optional<TPrintTableLayout> Earthworks(const TLayoutQuery& q) {
  const std::string p1 = StatementPrefix(q.EarthworksVisible, q.Scope, "CAŁKOWITY BILANS ", "CZĘŚCIOWY BILANS ",
                                         "ZESTAWIENIE ");
  const TPrintRows r = TPrintRows::Earthworks;
  if (q.TextOutput && q.Combined)
    return Make(p1 + ": ROBOTY ZIEMNE - OPIS, WYMIARY, WYNIKI", r,
                Cols({{"Mb", "Mb", 8}, {"DL", "LR", 7}, {"Odc.", "OID", 15}, {"Szer.", "DR", 7}, {"Nach", "NP", 7},
                      {"Pods", "Pods", 7}, {"Obs", "Obs", 7}, {"S1", "S1", 7}, {"S2", "S2", 7}, {"Z1", "Z1", 7},
                      {"Z2", "Z2", 7}, {"Vodc", "Vr", 8}, {"Vc", "Vc", 10}, {"Dk", "Dzkan", 7}, {"Vk", "Vk", 7},
                      {"Vck", "Vck", 8}, {"Hp", "Hp", 5}, {"Vp", "Vp", 7}, {"Vcp", "Vcp", 8}}));
  switch (q.Bit) {
    case 1: return Make(p1 + ": ROBOTY ZIEMNE - OPIS", r, Cols({{"Mb", "Mb", 8}, {"DL", "LR", 7}, {"Odc.", "OID", 15}}));
    case 2:
      return Make(p1 + ": ROBOTY ZIEMNE - WYMIARY", r,
                  Cols({{"Mb", "Mb", 8}, {"DL", "LR", 7}, {"Odc.", "OID", 15}, {"Szer.", "DR", 7}, {"Nach", "NP", 7},
                        {"Pods", "Pods", 7}, {"Obs", "Obs", 7}, {"S1", "S1", 7}, {"S2", "S2", 7}, {"Z1", "Z1", 7},
                        {"Z2", "Z2", 7}}));
    case 4:
      return Make(p1 + ": ROBOTY ZIEMNE - WYNIKI", r,
                  Cols({{"Mb", "Mb", 8}, {"DL", "LR", 7}, {"Odc.", "OID", 15}, {"Vodc", "Vr", 8}, {"Vc", "Vc", 10},
                        {"Dk", "Dzkan", 7}, {"Vk", "Vk", 7}, {"Vck", "Vck", 8}, {"Hp", "Hp", 5}, {"Vp", "Vp", 7},
                        {"Vcp", "Vcp", 8}}));
  }
  return std::nullopt;
}

// The four tables read the same Balance rows and are told apart by the filter on N1. Bits are
// powers of two while N1 counts up by one: bit 4 selects N1 = 3 and bit 8 selects N1 = 4.
std::optional<TPrintTableLayout> Balance(const TLayoutQuery& q) {
  const std::string p1 = StatementPrefix(q.BalanceVisible, q.Scope, "CAŁKOWITY BILANS ", "CZĘŚCIOWY BILANS ",
                                         "ZESTAWIENIE ");
  const TPrintRows r = TPrintRows::Balance;
  // Stays empty when no case matches, which the caller sees as no table. The filters are set
  // through the pointer only after Make has filled it.
  std::optional<TPrintTableLayout> l;
  switch (q.Bit) {
    case 1:
      l = Make(p1 + "WĘZŁÓW", r,
               Cols({{"System", "N31", 10}, {"Typ", "N32", 15}, {"Rodz", "N33", 15}, {"Dn", "N34", 10},
                     {"Liczba", "Li", 10}}));
      l->Filter = "(N1 = 1)";
      break;
    case 2:
      l = Make(p1 + "ODCINKÓW", r,
               Cols({{"System", "N31", 10}, {"Dn", "N34", 10}, {"Liczba", "Li", 10}, {"Długość", "Dl", 10},
                     {"Opis", "N38", 50, 100}}));
      l->Filter = "(N1 = 2)";
      break;
    case 4:
      l = Make(p1 + "RUR OCHRONNYCH", r,
               Cols({{"Dn", "N34", 10}, {"Liczba", "Li", 5}, {"Długość", "Dl", 10}, {"Typ", "N32", 15},
                     {"Rodz", "N33", 15}, {"Ozn", "N31", 10}, {"Opis", "N38", 50, 100}}));
      l->Filter = "(N1 = 3)";
      break;
    case 8:
      l = Make(p1 + "UZBROJENIA", r,
               Cols({{"Stat", "N31", 10}, {"Typ", "N32", 15}, {"Rodz", "N33", 15}, {"Dn", "N34", 10},
                     {"Liczba", "Li", 10}}));
      l->Filter = "(N1 = 4)";
      break;
  }
  return l;
}

// Three groups of layouts are tried in order: paper, combined text, then single text tables.
// NodeListScope picks the wording and, for value 2, a column set of its own; the separate Scope
// affects only the title prefix.
std::optional<TPrintTableLayout> NodeList(const TLayoutQuery& q) {
  const std::string p2 = StatementPrefix(q.NodeListVisible, q.Scope, "CAŁKOWITA LISTA ", "CZĘŚCIOWA LISTA ", "LISTA ");
  const std::string s = q.NodeListScope == 2 ? "WPUSTÓW" : q.NodeListScope == 1 ? "STUDNI" : "WĘZŁÓW";
  const TPrintRows r = TPrintRows::NodeList;
  const bool selected = q.NodeListVisible && q.NodeListPrintFields;
  // The text branches use the ticked fields only on page 1, whatever the node scope. The paper
  // branch tests selected and node scope 0 instead and does not look at the page.
  const bool selectedFirstPage = selected && q.NodeListPage == 1;
  // The three leading columns identify the row, and the combined table relies on there being
  // exactly three. The text flag inserts X and Y right after them, giving 22 columns instead of
  // 20.
  const auto joins = [](bool text) {
    std::vector<TPrintColumn> c = Cols({{"Profil", "N9", 8}, {"Mb", "N8", 8}, {"Pkt", "N11", 8}});
    if (text) {
      const auto xy = Cols({{"X", "N15", 12}, {"Y", "N16", 12}});
      c.insert(c.end(), xy.begin(), xy.end());
    }
    const auto rest = Cols({{"RD1", "N22", 8}, {"D1", "N103", 5}, {"K0", "N48", 5}, {"RD2", "N112", 8},
                            {"D2", "N117", 5}, {"K1", "N122", 5}, {"RW1", "N113", 8}, {"DW1", "N118", 5},
                            {"K2", "N123", 5}, {"RW2", "N114", 8}, {"DW2", "N119", 5}, {"K3", "N124", 5},
                            {"RW3", "N115", 8}, {"DW3", "N120", 5}, {"K4", "N125", 5}, {"RW4", "N116", 8},
                            {"DW4", "N121", 5}});
    c.insert(c.end(), rest.begin(), rest.end());
    return c;
  };
  // Columns for node scope 2 in text output. The paper table for that scope has the same list
  // without X and Y, so a change here usually belongs there as well. The notes are added only for
  // the combined table.
  const auto gullies = [](bool notes) {
    std::vector<TPrintColumn> c =
        Cols({{"Profil", "N9", 8}, {"Mb", "N8", 8}, {"Pkt", "N11", 8}, {"X", "N15", 12}, {"Y", "N16", 12},
              {"Rz.kr.", "N78", 7}, {"Typ", "N32", 10}, {"Rodz", "N33", 10}, {"RZ1", "N22", 7}, {"RZ2", "N20", 7},
              {"Dł.", "N12", 7}, {"Spadek", "N83", 7}, {"Nr Studni", "N46", 10}});
    if (notes) {
      const auto n = Cols({{"Informacja 1", "N74", 40}, {"Informacja 2", "N75", 40}});
      c.insert(c.end(), n.begin(), n.end());
    }
    return c;
  };
  if (!q.TextOutput) {
    if (q.Bit == 1) {
      // Must come before the scope 2 test and the general list, since ticked fields replace the
      // standard columns altogether.
      if (selected && q.NodeListScope == 0) return Make(p2 + s, r, BuildNodeListFieldColumns(q.NodeListFields));
      if (q.NodeListScope == 2)
        return Make(p2 + s, r,
                    Cols({{"Profil", "N9", 8}, {"Mb", "N8", 8}, {"Pkt", "N11", 8}, {"Rz.kr.", "N78", 7},
                          {"Typ", "N32", 10}, {"Rodz", "N33", 10}, {"RZ1", "N22", 7}, {"RZ2", "N20", 7},
                          {"Dł.", "N12", 7}, {"Spadek", "N83", 7}, {"Nr Studni", "N46", 10}}));
      return Make(p2 + s, r,
                  Cols({{"Profil", "N9", 8}, {"Mb", "N8", 8}, {"Pkt", "N11", 8}, {"X", "N15", 10}, {"Y", "N16", 10},
                        {"RTi", "N17", 6}, {"RTp", "N18", 6}, {"Typ", "N32", 10}, {"Rodz", "N33", 10},
                        {"Dn", "N86", 5}, {"RZ1", "N78", 6}, {"RZ2", "N79", 6}, {"Gł.", "N81", 5},
                        {"H1", "SK24", 5}, {"H2", "SK26", 5}, {"Hs", "SK27", 5}, {"st", "SK30", 3}}));
    }
    // Paper has tables for bits 1 and 2 only; bits 4 and 8 give a layout just in text output.
    if (q.Bit == 2) return Make(p2 + "WŁĄCZEŃ", r, joins(false));
    return std::nullopt;
  }
  if (q.Combined) {
    const std::string title =
        p2 + (q.NodeListScope == 1 ? "STUDNI i WŁĄCZEŃ" : q.NodeListScope == 2 ? "WPUSTÓW" : "WĘZŁÓW i WŁĄCZEŃ");
    if (selectedFirstPage) return Make(title, r, BuildNodeListFieldColumns(q.NodeListFields));
    if (q.NodeListScope == 2) return Make(title, r, gullies(true));
    std::vector<TPrintColumn> c =
        Cols({{"Profil", "N9", 8}, {"Mb", "N8", 8}, {"Pkt", "N11", 8}, {"X", "N15", 12}, {"Y", "N16", 12},
              {"RTi", "N17", 7}, {"RTp", "N18", 7}, {"Typ", "N32", 15}, {"Rodz", "N33", 15}, {"Dn", "N86", 5},
              {"RZ1", "N78", 7}, {"RZ2", "N79", 7}, {"Gł.", "N81", 5}, {"H1", "SK24", 5}, {"L1", "SK15", 4},
              {"H2", "SK26", 5}, {"L2", "SK17", 4}, {"Hs", "SK27", 5}, {"st", "SK30", 3}});
    const auto j = joins(false);
    // Skips Profil, Mb and Pkt, which c already holds. This works with joins(false) only: with
    // true, X and Y would follow at positions 3 and 4 and appear twice.
    c.insert(c.end(), j.begin() + 3, j.end());
    const auto n = Cols({{"Informacja 1", "N74", 40}, {"Informacja 2", "N75", 40}});
    c.insert(c.end(), n.begin(), n.end());
    return Make(title, r, std::move(c));
  }
  switch (q.Bit) {
    case 1:
      // The order matters: on page 1 the ticked fields win even for node scope 2, which otherwise
      // gets its own columns.
      if (selectedFirstPage) return Make(p2 + s, r, BuildNodeListFieldColumns(q.NodeListFields));
      if (q.NodeListScope == 2) return Make(p2 + s, r, gullies(false));
      return Make(p2 + s, r,
                  Cols({{"Profil", "N9", 8}, {"Mb", "N8", 8}, {"Pkt", "N11", 8}, {"X", "N15", 12}, {"Y", "N16", 12},
                        {"RTi", "N17", 7}, {"RTp", "N18", 7}, {"Typ", "N32", 10}, {"Rodz", "N33", 10},
                        {"Dn", "N86", 5}, {"RZ1", "N78", 7}, {"RZ2", "N79", 7}, {"Gł.", "N81", 5},
                        {"H1", "SK24", 5}, {"H2", "SK26", 5}, {"Hs", "SK27", 5}, {"st", "SK30", 3}}));
    case 2: return Make(p2 + "WŁĄCZEŃ", r, joins(true));
    case 4:
      return Make(p2 + s, r,
                  Cols({{"Profil", "N9", 8}, {"Mb", "N8", 8}, {"Pkt", "N11", 8}, {"X", "N15", 12}, {"Y", "N16", 12},
                        {"RTi", "N17", 7}, {"RTp", "N18", 7}, {"Typ", "N32", 10}, {"Rodz", "N33", 10},
                        {"Dn", "N86", 5}, {"Informacja 1", "N74", 40}, {"Informacja 2", "N75", 40}}));
    // Bare coordinates, with no column that names the profile or the point.
    case 8: return Make(p2 + s, r, Cols({{"X", "N15", 12}, {"Y", "N16", 12}}));
  }
  return std::nullopt;
}

// The description texts are Opis1 and Opis2 of the row (N39, N40).
std::optional<TPrintTableLayout> Descriptions(const TLayoutQuery& q) {
  // The mask for this kind is fixed at 1 in GetPrintTableLayout, so 1 is the only bit that gives a
  // table.
  if (q.Bit != 1) return std::nullopt;
  return Make("ZESTAWIENIE OPISÓW", TPrintRows::Descriptions,
              Cols({{"Mb", "N8", 7}, {"Pkt", "N11", 8}, {"Odl", "N12", 7}, {"Typ", "N32", 12}, {"Odstęp", "N25", 8},
                    {"Opis1", "N39", 50}, {"Opis2", "N40", 50}}));
}

}  // namespace

// The kinds listed here must match the builders that have a combined branch. For other kinds
// GetPrintTableLayout clears the flag, and they go on being chosen by bit.
bool HasCombinedLayout(TPrintTableKind kind) { return kind == 0 || kind == 1 || kind == 2 || kind == 4 || kind == 6; }

// Columns follow the order of the boxes. Boxes 2 and 5 add two columns each, so nine ticked boxes
// give eleven columns; with none ticked the list is empty and the layout has a title but no
// columns. Profil is not among the choices.
std::vector<TPrintColumn> BuildNodeListFieldColumns(const std::array<bool, 9>& boxes) {
  std::vector<TPrintColumn> c;
  const auto add = [&](std::initializer_list<Col> cols) {
    const auto v = Cols(cols);
    c.insert(c.end(), v.begin(), v.end());
  };
  if (boxes[0]) add({{"Mb", "N8", 8}});
  if (boxes[1]) add({{"Pkt", "N11", 8}});
  if (boxes[2]) add({{"X", "N15", 12}, {"Y", "N16", 12}});
  if (boxes[3]) add({{"RTi", "N17", 7}});
  if (boxes[4]) add({{"RTp", "N18", 7}});
  if (boxes[5]) add({{"Typ", "N32", 15}, {"Rodz", "N33", 15}});
  if (boxes[6]) add({{"Dn", "N86", 5}});
  if (boxes[7]) add({{"Rz1", "N78", 7}});
  if (boxes[8]) add({{"Rz2", "N79", 7}});
  return c;
}

// A combined request skips the mask test, so it yields a table even when no bit of its kind is
// set. Otherwise the bit must be in the mask and also known to the builder: with mask 5, bit 2
// gives nothing (5 & 2 = 0), while bit 4 passes. Kind 7 has no builder and gives an empty result.
std::optional<TPrintTableLayout> GetPrintTableLayout(const TLayoutQuery& q) {
  const bool combined = q.TextOutput && q.Combined && HasCombinedLayout(q.Kind);
  // Has to precede the mask lookup, which uses the kind as an index.
  if (q.Kind < 0 || q.Kind > 8) return std::nullopt;
  // Kinds 7 and 8 do not read Masks; they act as if only bit 1 were set.
  const int32_t mask = (q.Kind == 7 || q.Kind == 8) ? 1 : q.Masks[q.Kind];
  if (!combined && (mask & q.Bit) == 0) return std::nullopt;
  // The builders look at Combined themselves, so they get a copy holding the settled value. The
  // caller's query stays as it was.
  TLayoutQuery x = q;
  x.Combined = combined;
  switch (q.Kind) {
    case 0: return Network(x);
    case 1: return Route(x);
    case 2: return Segments(x);
    case 3: return Objects(x);
    case 4: return Earthworks(x);
    case 5: return Balance(x);
    case 6: return NodeList(x);
    case 8: return Descriptions(x);
  }
  return std::nullopt;
}

// Gives the number of a field within its kind's rows, or -1 for an unknown name. Names are
// compared exactly, including case. The same name can differ by kind: N31 is 4 for kind 5 but 31
// for kinds that use the number in the name.
int FieldPosition(TPrintTableKind kind, const std::string& field) {
  if (kind == 4) {
    // The position in this list is the result, so "Mb" gives 1 and "Vr" gives 14. Inserting or
    // reordering names shifts the numbers of those after them.
    static const char* const order[] = {"Lp", "Mb", "LR", "OID", "Typ", "Rodz", "DR", "NP", "Pods", "Obs", "S1",
                                        "S2", "Z1", "Z2", "Vr", "Vc", "Dzkan", "Vk", "Vck", "Hp", "Vp", "Vcp",
                                        "Opis1", "Opis2"};
    for (int i = 0; i < static_cast<int>(std::size(order)); ++i)
      if (field == order[i]) return i;
    return -1;
  }
  if (kind == 5) {
    // Here too the place in the list counts, not the digits: N38 gives 9, "Li" 10 and "Dl" 11.
    static const char* const order[] = {"N0", "N1", "N2", "N3", "N31", "N32", "N33", "N34", "N37", "N38", "Li", "Dl"};
    for (int i = 0; i < static_cast<int>(std::size(order)); ++i)
      if (field == order[i]) return i;
    return -1;
  }
  // The length test comes first, so an empty name is rejected before its first character is read,
  // and a lone "N" is rejected too. Names with another prefix, such as SK24, also give -1.
  if (field.size() < 2 || field[0] != 'N') return -1;
  int v = 0;
  for (size_t i = 1; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return -1;
    // Builds the number digit by digit: N103 goes through 1 and 10 to 103. One character that is
    // not a digit rejects the whole name.
    v = v * 10 + (field[i] - '0');
  }
  return v;
}

}  // namespace printing
