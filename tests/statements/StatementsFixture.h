#pragma once
// The data modules over the sample network with the statement tables open and every profile
// computed; with `entries`, also the node, object and project entries the balance, the node list
// and the well bill read, and the scope set to the whole project.
#include <gtest/gtest.h>

#include "../data/DataFixture.h"
#include "../sheets/qt/SampleNetwork.h"
#include "EarthworksSample.h"
#include "StatementsSample.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/SettingsModules.h"
#include "data/StatementCursors.h"
#include "platform/tables/Cursor.h"

namespace statementstest {

class StatementsFixture : public datatest::DataFixture {
 protected:
  explicit StatementsFixture(bool entries = true) : entries_(entries) {}

  void SetUp() override {
    DataFixture::SetUp();
    data::Program& p = P();
    ASSERT_TRUE(p.DZ->SetStatementTablesFolder());
    p.DZ->OpenStatementTables();
    sheetstest::FillSampleNetwork(p);
    AddEarthworksData(p);
    if (entries_) AddStatementsEntries(p);
    ComputeSampleProfiles(p);
    if (!entries_) return;
    AddStatementsAfterComputation(p);
    SetConfig("D8", 0);
    SetConfig("D9", 0);
  }

  void SetConfig(const char* name, int value) {
    tables::Cursor& c = P().DMC->Config;
    c.Edit();
    c.FieldByName(name).SetInteger(value);
    c.Post();
  }

 private:
  bool entries_;
};

}  // namespace statementstest
