// Posts edits to a route-shaped table forever, one action at a time, and prints the number of each
// action once it has been made durable. Used by the crash test, which kills it.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"

using namespace tables;

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::filesystem::path dir = argv[1];
  Session s;
  Database& db = s.Open(dir);
  if (!db.Exists("Route.db")) {
    TableSchema sch;
    for (int i = 0; i <= 7; ++i) sch.fields.push_back(Long("N" + std::to_string(i)));
    sch.fields.push_back(Number("N8"));
    sch.fields.push_back(Alpha("N9", 15));
    sch.fields.push_back(AutoInc("N10"));
    sch.fields.push_back(Alpha("N11", 8));
    sch.fields.push_back(Number("N12"));
    sch.keyFieldCount = 8;
    db.CreateTable("Route.db", sch);
  }
  Cursor c("Trasa");
  c.SetTable(db, "Route.db");
  c.Open();
  for (int i = 0;; ++i) {
    {
      Session::ActionScope act(s);
      // Each action: insert a row with a placeholder, then complete it; then touch an older row,
      // and checkpoint now and then so that crashes also hit the file replacement.
      c.Append();
      c.FieldByName("N0").SetInteger(1);
      c.FieldByName("N6").SetInteger(i);
      c.FieldByName("N9").SetString("PZ");
      c.FieldByName("N12").SetFloat(-1);
      c.Post();
      c.Edit();
      c.FieldByName("N12").SetFloat(i * 2.0);
      c.Post();
      if (i > 3 && c.FindKey({int64_t(1), int64_t(0), int64_t(0), int64_t(0), int64_t(0), int64_t(0),
                              int64_t(i - 3)})) {
        c.Edit();
        c.FieldByName("N11").SetString("x" + std::to_string(i));
        c.Post();
      }
    }
    if (i % 50 == 49) s.Checkpoint();
    std::printf("%d\n", i);
    std::fflush(stdout);
  }
}
