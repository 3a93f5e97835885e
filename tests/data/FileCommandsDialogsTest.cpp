// The file dialogs of the headless shell that the file command tests script, and the default
// extension a chosen name gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/ui/HeadlessShell.h"
#include "platform/ui/ShellServices.h"

namespace {

namespace fs = std::filesystem;
using ui::HeadlessShell;
using ui::ShellCall;

// Queues answers for a headless shell's file dialogs, opens the dialogs, then reads back what was
// returned and recorded. Open and save dialogs draw on one queue, so the order of the calls
// decides which answer each gets. A second test runs a table of paths through the default
// extension helper, with no shell involved.
TEST(FileCommandsDialogsTest, ScriptedAnswersAreTakenInOrderAndRecorded) {
  HeadlessShell sh;
  sh.QueueFileAnswer(fs::path("/p/a.db"));
  sh.QueueFileAnswer(std::nullopt);
  sh.QueueFileAnswer(fs::path("/p/c"));
  EXPECT_EQ(sh.AskOpenFile("Otwarcie tematu", "Pliki baz danych (*.db)|*.db", "/p"), fs::path("/p/a.db"));
  EXPECT_EQ(sh.AskSaveFile("Zapisanie tematu", "Pliki baz danych (*.db)|*.db", "/q", "*.db"), std::nullopt);
  EXPECT_EQ(sh.AskSaveFile("Zapisanie tematu", "f", "/q", "x.db"), fs::path("/p/c"));
  // An empty script cancels.
  EXPECT_EQ(sh.AskOpenFile("Otwarcie tematu", "f", "/p"), std::nullopt);
  EXPECT_EQ(sh.PendingFileAnswers(), 0u);

  const auto& calls = sh.Calls();
  // Four, because the dialog that found the script empty is recorded too. The assert stops the
  // test before the indexing below could run past the end.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].kind, ShellCall::Kind::OpenFileDialog);
  EXPECT_EQ(calls[0].caption, "Otwarcie tematu");
  EXPECT_EQ(calls[0].line1, "Pliki baz danych (*.db)|*.db");
  EXPECT_EQ(calls[0].line2, "/p");
  EXPECT_EQ(calls[0].chosen, "/p/a.db");
  EXPECT_EQ(calls[1].kind, ShellCall::Kind::SaveFileDialog);
  EXPECT_EQ(calls[1].line2, "/q");
  EXPECT_EQ(calls[1].line3, "*.db");
  EXPECT_EQ(calls[1].chosen, "");
  EXPECT_EQ(calls[1].answer, ui::TModalAnswer::Cancel);
  // File dialogs take nothing from the question script.
  sh.QueueAnswer(ui::TModalAnswer::Yes);
  // The file script is used up by now, so the queued Yes is the one answer left to take; the count
  // of 1 shows it stayed.
  sh.AskOpenFile("t", "f", "/p");
  EXPECT_EQ(sh.PendingExits(), 1u);
}

// Any extension already there is kept, whatever its case; a dot in a directory name, as in
// "/p.d/osiedle", does not count as one, and an empty name stays empty.
TEST(FileCommandsDialogsTest, DefaultExtensionOnlyForANameWithout) {
  const struct {
    const char* chosen;
    const char* expected;
  } cases[] = {
      {"/p/osiedle", "/p/osiedle.db"},
      {"/p/osiedle.db", "/p/osiedle.db"},
      {"/p/osiedle.DB", "/p/osiedle.DB"},
      {"/p/stary.bak", "/p/stary.bak"},
      {"/p.d/osiedle", "/p.d/osiedle.db"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::WithDefaultExtension(c.chosen, "db"), fs::path(c.expected)) << c.chosen;
}

}  // namespace
