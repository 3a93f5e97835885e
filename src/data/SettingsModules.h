#pragma once
// Unit DataCFG.
// The settings data modules: CONFIG.DB (program and workstation settings) and the default-value
// sets with the window layout.
#include <cstdint>
#include <string_view>

#include "platform/tables/Cursor.h"

namespace data {

class Program;

class TDMC {
 public:
  explicit TDMC(Program& program);
  ~TDMC();
  tables::Cursor Config{"Config"};
  // One field of the settings record written and posted; nothing while the record is not there.
  void StoreInteger(const char* field, int64_t value);
  void StoreText(const char* field, std::string_view value);
  // The configuration folder under the data folder; created from the templates when missing.
  void SetConfigTableFolder();

 private:
  Program& p_;
  bool cursorsSetUp_ = false;
};

class TDMT {
 public:
  explicit TDMT(Program& program);
  ~TDMT();
  tables::Cursor Zestaw{"Zestaw"}, Dane{"Dane"}, Wymiary{"Wymiary"};
  // The folder of the three cursors: the configuration folder (nothing is created). A set's rows
  // follow the set's renaming and deletion in every pair of set tables there.
  void SetDefaultSetTableFolder();

 private:
  // Guards and change events of the default-value sets (installed on the cursors).
  void DaneBeforeInsert(tables::Cursor& c);
  void DaneBeforeEdit(tables::Cursor& c);
  void DaneBeforeDelete(tables::Cursor& c);
  void DaneIDChange(tables::Field& f);
  void ZestawBeforeDelete(tables::Cursor& c);
  void ZestawNrZestChange(tables::Field& f);
  // Shows the current set's name in the default-sets window (the data source's change event).
  void DSZestawDataChange();
  Program& p_;
  bool cursorsSetUp_ = false;
};

}  // namespace data
