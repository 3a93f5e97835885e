// The busy panel of the running main window: a click clears a busy flag left behind, but not while
// a write is under way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include <stdlib.h>

#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/Startup.h"

namespace {

using qttest::WaitUntil;
using shell::qt::ProgramRun;

// The panel's click area covers it whole.
void Click(QWidget* busy) {
  auto* area = busy->findChild<QPushButton*>("PanelOpenClick");
  ASSERT_NE(area, nullptr);
  area->click();
}

TEST(BusyPanelTest, AClickClearsALeftOverFlagOnlyWhenNoWriteRuns) {
  const auto folder = shelltest::FreshFolder("qt");
  const auto data = folder / "dane";
  // The instance channel's socket needs a short path.
  char name[] = "/tmp/wdl-XXXXXX";
  ASSERT_NE(::mkdtemp(name), nullptr);
  const std::filesystem::path instance = name;
  shelltest::CopyTemplates(data);
  auto run = std::make_unique<ProgramRun>();
  ASSERT_EQ(run->Start(data, instance, std::nullopt), ProgramRun::Outcome::Started);
  ASSERT_TRUE(WaitUntil([&] { return run->Main()->StartFinished(); }));
  data::Program& p = *run->Program();
  auto* busy = run->Main()->findChild<QWidget*>("PanelOpen");
  ASSERT_NE(busy, nullptr);

  p.BusyFlag = true;
  run->Main()->Form().ShowBusyPanel();
  EXPECT_FALSE(busy->isHidden());
  {
    tables::Session::ActionScope writing(p.Session);
    Click(busy);
    EXPECT_TRUE(p.BusyFlag);
    EXPECT_FALSE(busy->isHidden());
  }
  Click(busy);
  EXPECT_FALSE(p.BusyFlag);
  EXPECT_TRUE(busy->isHidden());
  run->Main()->close();
  run.reset();
  std::error_code ec;
  std::filesystem::remove_all(instance, ec);
}

}  // namespace
