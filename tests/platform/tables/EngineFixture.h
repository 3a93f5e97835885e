#pragma once
// A fresh folder and session per test, with small tables shaped like the program's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/tables/Schema.h"
#include "platform/tables/Table.h"

namespace tables_test {

namespace fs = std::filesystem;
using namespace tables;

inline fs::path FreshFolder(const std::string& name) {
  fs::path p = fs::path(TEST_OUTPUT_DIR) / "engine" / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// Projects: key N0.
// A copy of a table folder as a crash would leave it: its files and journal as they stand.
inline void CopyFolder(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from)) fs::copy_file(e.path(), to / e.path().filename());
}

inline TableSchema ProjectSchema() {
  TableSchema s;
  s.fields = {Long("N0"), Long("N1"), Number("N8"), Alpha("N9", 15)};
  s.keyFieldCount = 1;
  return s;
}

// Profiles: key N0, N1, N2, N3.
inline TableSchema ProfileSchema() {
  TableSchema s;
  s.fields = {Long("N0"), Long("N1"), Long("N2"), Long("N3"), Number("N8"), Alpha("N9", 15), Long("N10")};
  s.keyFieldCount = 4;
  return s;
}

// Route rows: key N0..N7 as in the route table, then the values the tests use.
inline TableSchema RouteSchema() {
  TableSchema s;
  for (int i = 0; i <= 7; ++i) s.fields.push_back(Long("N" + std::to_string(i)));
  s.fields.push_back(Number("N8"));
  s.fields.push_back(Alpha("N9", 15));
  s.fields.push_back(AutoInc("N10"));
  s.fields.push_back(Alpha("N11", 8));
  s.fields.push_back(Number("N12"));
  s.keyFieldCount = 8;
  return s;
}

inline TableSchema LogSchema() {  // unkeyed
  TableSchema s;
  s.fields = {Alpha("Tabela", 8), Long("N0"), Number("N8"), Alpha("N9", 15)};
  return s;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    session = std::make_unique<Session>();
    db = &session->Open(folder);
  }
  void TearDown() override { session.reset(); }

  // Appends a route row (project, collector, branch, connection, version, object, PZ, ODC).
  static void AddRoute(Cursor& c, std::vector<int> key, double mb, const std::string& id,
                       const std::string& pkt = "") {
    c.Append();
    for (size_t i = 0; i < key.size(); ++i) c.Fields(static_cast<int>(i)).SetInteger(key[i]);
    c.FieldByName("N8").SetFloat(mb);
    c.FieldByName("N9").SetString(id);
    if (!pkt.empty()) c.FieldByName("N11").SetString(pkt);
    c.Post();
  }

  // The PZ keys of the visible rows, in cursor order.
  static std::vector<int> Keys(Cursor& c, const char* field = "N6") {
    std::vector<int> r;
    for (c.First(); !c.Eof(); c.Next()) r.push_back(c.FieldByName(field).AsInteger());
    return r;
  }

  fs::path folder;
  std::unique_ptr<Session> session;
  Database* db = nullptr;
};

}  // namespace tables_test
