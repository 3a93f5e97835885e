#pragma once
// The crossing search's own cursors over the work tables (TDTK): walking every project through
// them moves neither the main nor the auxiliary set. They close and open with the work tables.
#include "platform/tables/Cursor.h"

namespace data {

class Program;

class TDTK {
 public:
  explicit TDTK(Program& program) : p_(program) {}

  tables::Cursor ProjektyPlan{"ProjektyPlan"}, ProfilePlan{"ProfilePlan"}, TrasaPlan{"TrasaPlan"};
  // On the work folder; the first call sets the cursors up.
  void SetCrossingTablesFolder();
  void OpenCrossingTables();
  void CloseCrossingTables();

 private:
  Program& p_;
  bool setUp_ = false;
};

}  // namespace data
