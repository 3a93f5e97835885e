#pragma once
// The started data modules of DataFixture with helpers that put a project, its profiles, route
// rows and text-configuration rows into the work tables, copy a shipped default set (the
// dictionary "+Ogólny", the pipe catalogue "+Kanalizacja") into a project, and position both
// cursor sets on a profile as the computation expects them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../data/DataFixture.h"
#include "../data/RouteRowKeys.h"
#include "compute/LabelDictionary.h"
#include "data/NumberText.h"
#include "data/DrawingConfig.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/FieldCodec.h"

namespace computetest {

using tables::Cursor;
using tables::Value;
using Values = std::vector<std::pair<std::string, Value>>;

// A text value for Values (a bare literal must not become a bool).
inline Value Str(std::string_view s) { return std::string(s); }

// One row of a profile's route: a node ("PZ", "PW") or a terrain point ("punkt") at chainage mb.
struct RouteRow {
  double mb;
  std::string kind = "PZ";
  Values values = {};
};

// Each test has a fresh program, and with it a fresh label dictionary and fresh program values.
class ComputeRowsFixture : public datatest::DataFixture {
 protected:
  // Appends one row to a work table; values by field name (stored or meaning name).
  void Append(const char* table, const Values& values) {
    Cursor c("fxAppend");
    c.SetTable(P().WorkDb(), table);
    c.Open();
    datatest::Busy busy(P());
    c.Append();
    for (const auto& [name, v] : values) c.FieldByName(name).SetValue(v);
    c.Post();
    c.Close();
  }

  void AddProject(int project, const Values& extra = {}) {
    Values v{{"N0", int64_t(project)}, {"N9", "P" + std::to_string(project)}};
    if (routeModel >= 0) v.push_back({"N6", int64_t(routeModel)});
    v.insert(v.end(), extra.begin(), extra.end());
    Append("Baza1.db", v);
  }

  void AddProfile(int project, int k, int b, int t, const Values& extra = {}) {
    Values v{{"N0", int64_t(project)}, {"N1", int64_t(k)}, {"N2", int64_t(b)}, {"N3", int64_t(t)}};
    v.insert(v.end(), extra.begin(), extra.end());
    Append("Baza2.db", v);
  }

  // The route rows of a profile: a node is keyed by its chainage, a terrain point by the node that
  // ends its segment (by its own chainage beyond the last node).
  void AddRoute(int project, int k, int b, int t, const std::vector<RouteRow>& rows) {
    const std::vector<datatest::RouteRowKey> keys = datatest::KeyRouteRows(rows);
    for (size_t i = 0; i < rows.size(); ++i) {
      const RouteRow& r = rows[i];
      const datatest::RouteRowKey& key = keys[i];
      Values v{{"N0", int64_t(project)},
               {"N1", int64_t(k)},
               {"N2", int64_t(b)},
               {"N3", int64_t(t)},
               {"N4", int64_t(0)},
               {"N5", int64_t(key.FirstNode ? 0 : 1)},
               {"N6", key.PZ},
               {"N7", key.ODC},
               {"N8", r.mb},
               {"N9", r.kind}};
      v.insert(v.end(), r.values.begin(), r.values.end());
      Append("Baza3.db", v);
    }
  }

  // A text-configuration row; N2 as the text window writes it: the pipe size on the pipe
  // catalogue, the letter index of ID on the other categories.
  void AddTextRow(int project, int category, const std::string& id, const Values& extra = {}) {
    const int64_t letter =
        category == compute::kSegmentCategory ? std::llround(ParseLeadingFloat(SkipToNumber(id))) : LetterIndex(id);
    Values v{{"N0", int64_t(project)}, {"N1", int64_t(category)}, {"N2", letter}, {"N9", id}};
    v.insert(v.end(), extra.begin(), extra.end());
    Append("Baza12.db", v);
  }
  void AddTerm(int project, const std::string& id, const std::string& opis1, const std::string& opis2) {
    AddTextRow(project, compute::kDictionaryCategory, id, {{"N39", opis1}, {"N40", opis2}});
  }

  // Copies the rows of a shipped default set (settings tables of the configuration folder) into
  // a project's text configuration, as a new project takes them. Returns the number of rows.
  int CopyShippedSet(int project, const char* rowsTable, const std::string& setName) {
    Cursor rows("fxSetRows");
    rows.SetTable(P().ConfigDb(), rowsTable);
    rows.Open();
    Cursor texts("fxTexts");
    texts.SetTable(P().WorkDb(), "Baza12.db");
    texts.Open();
    datatest::Busy busy(P());
    int n = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
      if (rows.FieldByName("NrZest").AsString() != setName) continue;
      texts.Append();
      texts.FieldByName("N0").SetInteger(project);
      for (int k : {1, 2, 9, 27, 28, 29, 30, 32, 33, 34, 35, 39, 40}) {
        const std::string name = "N" + std::to_string(k);
        texts.FieldByName(name).SetValue(rows.FieldByName(name).AsValue());
      }
      texts.Post();
      ++n;
    }
    return n;
  }
  int CopyShippedDictionary(int project) { return CopyShippedSet(project, "Config3.DB", "+Ogólny"); }
  int CopyShippedPipes(int project) { return CopyShippedSet(project, "Config33.db", "+Kanalizacja"); }

  // Both cursor sets on a project and profile (after rows were added behind their back).
  void Position(int project, int k = 1, int b = 0, int t = 0) {
    KeepDrawingConfig();
    P().DM->FirstAllProjectTables();
    P().DP->RefreshAuxTables();
    P().DP->SelectProject(project);
    P().DP->LocateProject(project);
    P().DP->LocateProfile(k, b, t);
    shell.ClearCalls();  // what applying the project showed is not the test's
  }

  void SetOption(int group, int bit, bool on) {
    int32_t& word = P().DrawingConfig->OptionWords[static_cast<size_t>(group)];
    if (on)
      word |= 1 << bit;
    else
      word &= ~(1 << bit);
    KeepDrawingConfig(/*replace=*/true);  // the projects' own, as the options window stores it
  }

  Cursor& Nodes() { return P().DP->TrasaPom; }
  Cursor& AllRows() { return P().DP->TrasaAll; }
  Cursor& Texts() { return P().DP->CfgTxtPom; }

  // TrasaPom on the node at chainage mb.
  bool NodeAt(double mb) {
    for (Nodes().First(); !Nodes().Eof(); Nodes().Next())
      if (std::fabs(Nodes().FieldByName("Mb").AsFloat() - mb) < 1e-9) return true;
    return false;
  }
  // TrasaAll on the row at chainage mb.
  bool RowAt(double mb) {
    for (AllRows().First(); !AllRows().Eof(); AllRows().Next())
      if (std::fabs(AllRows().FieldByName("Mb").AsFloat() - mb) < 1e-9) return true;
    return false;
  }
};

}  // namespace computetest
