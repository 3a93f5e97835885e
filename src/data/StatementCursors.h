#pragma once
// The statement tables' data module (TDZ): seven cursors on the four scratch tables of the
// statements folder, which the statements are computed into and their windows show. The tables
// open and close with the work tables; a copy of the templates needs them closed.
#include "platform/tables/Cursor.h"

namespace data {

class Program;

class TDZ {
 public:
  explicit TDZ(Program& program) : p_(program) {}

  // Zestaw1 (material balance), ZESTAW5 (well elements), ZESTAW3 (earthworks), ZESTAW6 (node list):
  // the shown cursor and the one each statement writes through.
  tables::Cursor Raport{"Raport"}, RaportPom{"RaportPom"}, Elementy{"Elementy"}, ElementyPom{"ElementyPom"},
      Roboty{"Roboty"}, RobotyPom{"RobotyPom"}, Wykaz{"Wykaz"};

  // Creates the statements folder with the templates' copies when it does not exist, then points
  // the cursors at it. False when the copy failed (its box is shown, the fatal close armed).
  bool SetStatementTablesFolder();
  void OpenStatementTables();
  void CloseStatementTables();

  tables::Cursor* CursorNamed(std::string_view name);

 private:
  void ApplyDisplayFormats();
  Program& p_;
  bool setUp_ = false;
};

}  // namespace data
