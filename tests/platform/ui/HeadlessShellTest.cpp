/*
 * Drives a HeadlessShell the way program code would and then reads back what it kept: the strip
 * and notice state, the last modal answer and the list of recorded calls. Box tests first queue an
 * exit or answer, because a question is answered within the call itself. The log tests give the
 * shell a data folder, let it append entries, and then compare the file's bytes line by line.
 * Messages kept as values go through the same shell, so they are checked against the same call
 * list and log.
 */
#include "platform/ui/HeadlessShell.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/ui/MessageLog.h"

namespace {

namespace fs = std::filesystem;
using ui::BoxExit;
using ui::BoxKind;
using ui::HeadlessShell;
using ui::ShellCall;
using ui::TModalAnswer;

// ---- Hint strip -------------------------------------------------------------------------

TEST(HeadlessShellTest, HintStripShowsOnlySwitchedOnKinds) {
  HeadlessShell sh;
  const char* captions[] = {" Podpowiedź:", " Wskazówka:", " Komunikat:", " Ostrzeżenie:"};
  // Kinds count from 1 and the array from 0, so kind 4 is checked against captions[3]. The strip
  // is not hidden between rounds, so each later hint has to replace the one before.
  for (int kind = 1; kind <= 4; ++kind) {
    sh.ShowHintStrip(kind, "tekst " + std::to_string(kind));
    EXPECT_TRUE(sh.HintStripShown());
    EXPECT_EQ(sh.HintStripKind(), kind);
    EXPECT_EQ(sh.HintStripCaption(), captions[kind - 1]);
    EXPECT_EQ(sh.HintStripText(), "tekst " + std::to_string(kind));  // a later hint replaces the text
  }
  sh.HideHintStrip();
  EXPECT_FALSE(sh.HintStripShown());

  sh.SetHintKindEnabled(3, false);  // CONFIG P3 = 2
  // The strip was hidden above, so if it is still hidden after these three calls, none of them
  // opened it: neither the switched-off kind nor the numbers on either side of 1 to 4.
  sh.ShowHintStrip(3, "ukryty");
  sh.ShowHintStrip(0, "zły rodzaj");
  sh.ShowHintStrip(5, "zły rodzaj");
  EXPECT_FALSE(sh.HintStripShown());
  EXPECT_TRUE(sh.HintKindEnabled(2));
  EXPECT_FALSE(sh.HintKindEnabled(3));
  EXPECT_FALSE(sh.HintKindEnabled(5));

  // Kept-off hints are recorded too, so tests of the core see what it asked for.
  const auto& calls = sh.Calls();
  // Stops the test when there are fewer than three calls, since size() - 3 is unsigned and would
  // wrap to a huge index. The last three entries are the refused hints in call order, kinds 3, 0
  // and 5.
  ASSERT_GE(calls.size(), 3u);
  const ShellCall& off = calls[calls.size() - 3];
  EXPECT_EQ(off.kind, ShellCall::Kind::ShowHintStrip);
  EXPECT_EQ(off.hintKind, 3);
  EXPECT_EQ(off.line1, "ukryty");
  EXPECT_FALSE(off.shown);
  // This is the hint of kind 5. A number outside the known kinds is still recorded, but there is
  // no caption for it.
  EXPECT_EQ(calls.back().caption, "");
}

// ---- Wait notice ------------------------------------------------------------------------

TEST(HeadlessShellTest, WaitNoticeKeepsDashLinesAndEmptiesEmptyOnes) {
  HeadlessShell sh;
  sh.HideWaitNotice();  // nothing shown: harmless
  // A dash keeps the text the line already has, while an empty string clears it. A new notice
  // begins with "Uwaga", "Komunikat" and "Proszę czekać...", so this call keeps the first,
  // replaces the second and empties the third.
  sh.ShowWaitNotice("-", "Ustawienia startowe", "");
  EXPECT_TRUE(sh.WaitNoticeShown());
  EXPECT_EQ(sh.WaitNoticeLines(), (std::array<std::string, 3>{"Uwaga", "Ustawienia startowe", ""}));

  // The notice is still up, so the dash keeps "Ustawienia startowe" from the previous call and
  // does not bring back the starting text "Komunikat".
  sh.ShowWaitNotice("Odczyt", "-", "plik.db");
  EXPECT_EQ(sh.WaitNoticeLines(), (std::array<std::string, 3>{"Odczyt", "Ustawienia startowe", "plik.db"}));

  sh.HideWaitNotice();
  EXPECT_FALSE(sh.WaitNoticeShown());
  sh.ShowWaitNotice("-", "-", "-");  // a new window starts from its own lines
  EXPECT_EQ(sh.WaitNoticeLines(), (std::array<std::string, 3>{"Uwaga", "Komunikat", "Proszę czekać..."}));

  // Entry 0 is the hide call made while nothing was shown; it is recorded too, so the first notice
  // is entry 1.
  const ShellCall& first = sh.Calls()[1];
  EXPECT_EQ(first.kind, ShellCall::Kind::ShowWaitNotice);
  EXPECT_EQ(first.line1, "-");  // arguments as passed
  EXPECT_EQ(first.line2, "Ustawienia startowe");
}

// ---- Boxes ------------------------------------------------------------------------------

TEST(HeadlessShellTest, AnswerOfEveryWayOutOfEveryBox) {
  // A plain message answers Yes however it is left. A question that is closed gives its most
  // cautious answer: No for two buttons, Cancel for three. A third button on a two-button box
  // counts as No.
  const struct {
    BoxKind kind;
    BoxExit exit;
    TModalAnswer answer;
  } cases[] = {
      {BoxKind::Message, BoxExit::Button1, TModalAnswer::Yes},
      {BoxKind::Message, BoxExit::Closed, TModalAnswer::Yes},
      {BoxKind::YesNo, BoxExit::Button1, TModalAnswer::Yes},
      {BoxKind::YesNo, BoxExit::Button2, TModalAnswer::No},
      {BoxKind::YesNo, BoxExit::Closed, TModalAnswer::No},  // the title bar never says yes
      {BoxKind::YesNo, BoxExit::Button3, TModalAnswer::No},
      {BoxKind::YesNoCancel, BoxExit::Button1, TModalAnswer::Yes},
      {BoxKind::YesNoCancel, BoxExit::Button2, TModalAnswer::No},
      {BoxKind::YesNoCancel, BoxExit::Button3, TModalAnswer::Cancel},
      {BoxKind::YesNoCancel, BoxExit::Closed, TModalAnswer::Cancel},
  };
  for (const auto& c : cases) {
    // A new shell for each case, so the queue holds just this exit and nothing carries over from
    // the case before.
    HeadlessShell sh;
    sh.QueueExit(c.exit);
    TModalAnswer returned = TModalAnswer::Yes;
    switch (c.kind) {
      case BoxKind::Message:
        sh.ShowMessageBox("Tytuł", "a", "b", false);
        // A message box returns nothing, so its answer can only be read from the shell afterwards.
        returned = sh.ModalAnswer();
        break;
      case BoxKind::YesNo:
        returned = sh.AskYesNo("Tytuł", "a", "b");
        break;
      case BoxKind::YesNoCancel:
        returned = sh.AskYesNoCancel("Tytuł", "a", "b");
        break;
    }
    EXPECT_EQ(returned, c.answer) << static_cast<int>(c.kind) << "/" << static_cast<int>(c.exit);
    // The answer must agree in three places: the return value, the shell's last answer and the
    // recorded call.
    EXPECT_EQ(sh.ModalAnswer(), c.answer);
    EXPECT_EQ(sh.Calls().back().answer, c.answer);
  }
}

TEST(HeadlessShellTest, ScriptedAnswersThenTheDefault) {
  HeadlessShell sh;
  sh.QueueAnswer(TModalAnswer::Yes);
  sh.QueueAnswer(TModalAnswer::Cancel);
  EXPECT_EQ(sh.AskYesNo("Usunięcie", "Usunąć profil?", ""), TModalAnswer::Yes);
  sh.ShowMessageBox("Uwaga!", "x", "y", false);  // takes nothing from the script
  EXPECT_EQ(sh.ModalAnswer(), TModalAnswer::Yes);
  // Two answers were queued and only the question took one. If the message box used up the script
  // as well, the next question would get the wrong answer.
  EXPECT_EQ(sh.PendingExits(), 1u);
  EXPECT_EQ(sh.AskYesNoCancel("Zapis", "Zapisać?", ""), TModalAnswer::Cancel);
  EXPECT_EQ(sh.AskYesNo("Usunięcie", "Usunąć?", ""), TModalAnswer::No);  // empty script: Escape
  // The default exit applies once the queue is empty. Until here it acted as a closed box, which
  // gave No; with Button1 the same empty queue gives Yes.
  sh.SetDefaultExit(BoxExit::Button1);
  EXPECT_EQ(sh.AskYesNoCancel("Zapis", "Zapisać?", ""), TModalAnswer::Yes);

  const ShellCall& q = sh.Calls().front();
  EXPECT_EQ(q.kind, ShellCall::Kind::AskYesNo);
  EXPECT_EQ(q.caption, "Usunięcie");
  EXPECT_EQ(q.line1, "Usunąć profil?");
  EXPECT_EQ(sh.Calls()[1].kind, ShellCall::Kind::MessageBox);
  EXPECT_EQ(sh.Calls()[2].kind, ShellCall::Kind::AskYesNoCancel);
}

TEST(HeadlessShellTest, CheckCallConditionsReportsOnlyWithoutBusyFlag) {
  HeadlessShell sh;
  bool busy = true;
  // The flag goes in by reference. When it is already set, the call leaves it set and records
  // nothing.
  sh.CheckCallConditions("Przebieg Profilu", busy);
  EXPECT_TRUE(busy);
  EXPECT_TRUE(sh.Calls().empty());

  busy = false;
  // With the flag clear, the call raises one box and sets the flag itself, so the caller's
  // variable changes from false to true.
  sh.CheckCallConditions("Przebieg Profilu", busy);
  EXPECT_TRUE(busy);
  ASSERT_EQ(sh.Calls().size(), 1u);
  const ShellCall& c = sh.Calls()[0];
  EXPECT_EQ(c.kind, ShellCall::Kind::MessageBox);
  EXPECT_EQ(c.caption, "Wewnętrzny komunikat serwisowy:");
  EXPECT_EQ(c.line1, "Kontrolowana korekta obliczeń");
  EXPECT_EQ(c.line2, "Nieprawidłowe warunki wywołania: Przebieg Profilu");
  EXPECT_TRUE(c.logged);
}

TEST(HeadlessShellTest, GlobalShellFallsBackToAQuietStandIn) {
  // Without a shell the core still gets answers, the safe ones.
  EXPECT_EQ(ui::Shell().AskYesNo("a", "b", "c"), TModalAnswer::No);
  HeadlessShell sh;
  {
    // The scope makes sh the global shell only until the closing brace; after that ui::Shell() no
    // longer refers to it, which the check below the block confirms.
    ui::ScopedShell scoped(sh);
    EXPECT_EQ(&ui::Shell(), &sh);
    ui::Shell().ShowHintStrip(2, "wskazówka");
  }
  EXPECT_NE(&ui::Shell(), &sh);
  EXPECT_EQ(sh.HintStripText(), "wskazówka");

  sh.SetRecording(false);
  sh.ShowMessageBox("a", "b", "c", false);
  // The single call is the hint shown inside the scope. The question asked before it went to
  // another shell, and the box above came after recording was switched off.
  EXPECT_EQ(sh.Calls().size(), 1u);
}

// ---- Message log ------------------------------------------------------------------------

TEST(MessageLogTest, StampHasNoLeadingZeros) {
  // The fields run from year down to millisecond. Seconds and milliseconds follow the spaced colon
  // without padding, so 3 s and 45 ms read "3:45", not "03:045".
  EXPECT_EQ(ui::FormatLogStamp({2013, 2, 5, 9, 7, 3, 45}), "2013-2-5   9:7 : 3:45");
  EXPECT_EQ(ui::FormatLogStamp({2024, 12, 31, 0, 0, 0, 0}), "2024-12-31   0:0 : 0:0");
  EXPECT_EQ(ui::FormatLogStamp({2024, 10, 10, 23, 59, 59, 999}), "2024-10-10   23:59 : 59:999");

  // Noon in the middle of June keeps the year at 2020 under any time zone offset, and such an
  // offset never touches the milliseconds, so both checked fields hold whatever zone the machine
  // uses.
  const auto when = std::chrono::sys_days{std::chrono::year{2020} / 6 / 15} + std::chrono::hours{12} +
                    std::chrono::milliseconds{45};
  EXPECT_EQ(ui::ToLogTime(when).Millisecond, 45);
  EXPECT_EQ(ui::ToLogTime(when).Year, 2020);
}

// Gives each test its own folder, named after the process and the test, so that runs side by side
// do not append to each other's logs.
class MessageLogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("msglog-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process numbers come round again, and entries are appended, so a log left by an earlier run
    // would upset the line counts.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static std::string ReadBytes(const fs::path& p) {
    // Binary mode keeps the CR LF pairs as they were written; ReadLines looks for exactly those
    // bytes.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The log's lines in UTF-8 (a log begun in code page 1250 converted back); every line must end
  // in CR LF.
  static std::vector<std::string> ReadLines(const fs::path& p, bool cp1250 = false) {
    const std::string bytes = ReadBytes(p);
    std::vector<std::string> lines;
    size_t start = 0;
    // An empty line counts, but nothing is added after the last line end: "a\r\n\r\n" gives "a"
    // and "", and start then equals the size, 5.
    while (start < bytes.size()) {
      const size_t end = bytes.find("\r\n", start);
      EXPECT_NE(end, std::string::npos) << "line without CR LF";
      // Must leave the loop here: npos + 2 wraps to 1, and the scan would start over near the
      // beginning of the file.
      if (end == std::string::npos) break;
      const std::string line = bytes.substr(start, end - start);
      lines.push_back(cp1250 ? text::Cp1250ToUtf8(line) : line);
      start = end + 2;
    }
    return lines;
  }

  fs::path folder_;
};

TEST_F(MessageLogFileTest, LoggedBoxAppendsDatedEntriesInUtf8) {
  HeadlessShell sh;
  sh.SetDataFolder(folder_);
  bool busy = false;
  sh.CheckCallConditions("Szukaj ProfPkt", busy);
  sh.ShowMessageBox("Błąd programu", "Wystąpił następujący błąd:", "żółć", true);
  sh.ShowMessageBox("Bez wpisu", "x", "y", false);

  const fs::path log = folder_ / "Komunikaty.err";
  ASSERT_TRUE(fs::exists(log));
  EXPECT_TRUE(text::IsWellFormedUtf8(ReadBytes(log)));

  const std::vector<std::string> lines = ReadLines(log);
  // An entry is five lines: stamp, caption, two text lines and an empty one. The service box and
  // the error box make ten; the box with logging off adds none. Stopping on a mismatch protects
  // the indexing below.
  ASSERT_EQ(lines.size(), 10u);
  // Accepts numbers without leading zeros, such as "9:7 : 3:45", and refuses "09:07". It checks
  // the form only, not whether a month or an hour is in range.
  const std::regex stamp(R"([1-9]\d{3}-[1-9]\d?-[1-9]\d?   (0|[1-9]\d?):(0|[1-9]\d?) : (0|[1-9]\d?):(0|[1-9]\d{0,2}))");
  EXPECT_TRUE(std::regex_match(lines[0], stamp)) << lines[0];
  EXPECT_EQ(lines[1], "Wewnętrzny komunikat serwisowy:");
  EXPECT_EQ(lines[2], "Kontrolowana korekta obliczeń");
  EXPECT_EQ(lines[3], "Nieprawidłowe warunki wywołania: Szukaj ProfPkt");
  EXPECT_EQ(lines[4], "");
  EXPECT_TRUE(std::regex_match(lines[5], stamp)) << lines[5];
  EXPECT_EQ(lines[6], "Błąd programu");
  EXPECT_EQ(lines[7], "Wystąpił następujący błąd:");
  EXPECT_EQ(lines[8], "żółć");
  EXPECT_EQ(lines[9], "");
}

// Messages that computation and drawing keep as values reach the user as the direct calls would:
// the same box, strip or log entry, in the order kept, and a strip whose kind is off stays off.
TEST_F(MessageLogFileTest, KeptMessagesShowAsTheDirectCallsWould) {
  HeadlessShell sh;
  sh.SetDataFolder(folder_);
  sh.SetHintKindEnabled(ui::kHintTip, false);
  const ui::Messages kept = {
      ui::Message::Box("Uwaga!", "pierwsza", "druga", false),
      ui::Message::Hint(ui::kHintWarning, "ostrzeżenie"),
      ui::Message::Hint(ui::kHintTip, "wyłączona"),
      ui::Message::Log("Pominięty element rysunku", "Liczba:", "wiersz"),
      ui::Message::Box("Kontrolowane przerwanie obliczeń", "powód", "sprawdź", true),
  };
  // Goes through the Reporter base, so the order and effects are those seen by code that knows
  // only that interface.
  static_cast<ui::Reporter&>(sh).Show(kept);

  struct Seen {
    ShellCall::Kind kind;
    std::string caption, line1;
    bool shown, logged;
  };
  // Four rows for five messages, as the log entry leaves no call. The switched-off tip keeps its
  // row and caption, with shown false.
  const Seen expected[] = {
      {ShellCall::Kind::MessageBox, "Uwaga!", "pierwsza", true, false},
      {ShellCall::Kind::ShowHintStrip, " Ostrzeżenie:", "ostrzeżenie", true, false},
      {ShellCall::Kind::ShowHintStrip, " Podpowiedź:", "wyłączona", false, false},
      {ShellCall::Kind::MessageBox, "Kontrolowane przerwanie obliczeń", "powód", true, true},
  };
  ASSERT_EQ(sh.Calls().size(), std::size(expected)) << "a log entry alone opens no window";
  for (size_t i = 0; i < std::size(expected); ++i) {
    const ShellCall& c = sh.Calls()[i];
    EXPECT_EQ(c.kind, expected[i].kind) << i;
    EXPECT_EQ(c.caption, expected[i].caption) << i;
    EXPECT_EQ(c.line1, expected[i].line1) << i;
    EXPECT_EQ(c.shown, expected[i].shown) << i;
    EXPECT_EQ(c.logged, expected[i].logged) << i;
  }
  // The log holds the lone entry and then the logged box, in the order kept.
  const std::vector<std::string> lines = ReadLines(folder_ / "Komunikaty.err");
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[1], "Pominięty element rysunku");
  EXPECT_EQ(lines[3], "wiersz");
  EXPECT_EQ(lines[6], "Kontrolowane przerwanie obliczeń");
}

// The service box of a routine run without the busy flag is a value: once, and the flag is set.
TEST(ReporterTest, CallConditionsBoxOnlyWithoutBusyFlag) {
  bool busy = true;
  EXPECT_FALSE(ui::CallConditionsBox("Przebieg Trasy - 9", busy));
  busy = false;
  const std::optional<ui::Message> box = ui::CallConditionsBox("Przebieg Trasy - 9", busy);
  EXPECT_TRUE(busy);
  // Has to stop the test when the optional is empty, because the next check dereferences it.
  ASSERT_TRUE(box);
  EXPECT_EQ(*box, ui::Message::Box("Wewnętrzny komunikat serwisowy:", "Kontrolowana korekta obliczeń",
                                   "Nieprawidłowe warunki wywołania: Przebieg Trasy - 9", true));
  EXPECT_FALSE(ui::CallConditionsBox("Przebieg Trasy - 9", busy)) << "the flag it set holds";
}

TEST_F(MessageLogFileTest, ExistingLogIsFoundUnderAnyCaseAndGoesOnInItsOwnEncoding) {
  // Begun in code page 1250 ("ż" is one byte there): the new entry follows it, so a reader of the
  // file meets one encoding.
  const fs::path upper = folder_ / "KOMUNIKATY.ERR";
  { std::ofstream(upper, std::ios::binary) << "stary wpis \xbf\r\n"; }
  // The line break inside the text becomes a space; otherwise the entry would grow by a line and
  // lose its five-line form.
  ASSERT_TRUE(ui::AppendMessageLog(folder_, "Tytuł", "pierwsza\nlinia", "druga"));
  EXPECT_FALSE(fs::exists(folder_ / "Komunikaty.err"));
  const std::vector<std::string> lines = ReadLines(upper, /*cp1250=*/true);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "stary wpis ż");
  EXPECT_EQ(lines[2], "Tytuł");
  EXPECT_EQ(lines[3], "pierwsza linia");

  ASSERT_TRUE(ui::AppendServiceLog(folder_, "Serwis", "a", "b"));
  EXPECT_EQ(ReadLines(folder_ / "Serwis.err").size(), 5u);
}

TEST_F(MessageLogFileTest, ALogThatCannotBeWrittenIsSkipped) {
  fs::create_directories(folder_ / "Komunikaty.err");  // a folder where the file should be
  HeadlessShell sh;
  sh.SetDataFolder(folder_);
  EXPECT_NO_THROW(sh.ShowMessageBox("Uwaga!", "a", "b", true));
  EXPECT_EQ(sh.Calls().size(), 1u);  // the box still shows
  // The direct call reports the failure through its result, while the shell above goes on and
  // still records its box.
  EXPECT_FALSE(ui::AppendMessageLog(folder_, "a", "b", "c"));
  // A missing folder is not created for the log, and an empty path is refused as well.
  EXPECT_FALSE(ui::AppendMessageLog(folder_ / "brak" / "folderu", "a", "b", "c"));
  EXPECT_FALSE(ui::AppendMessageLog({}, "a", "b", "c"));

  HeadlessShell noFolder;  // no data folder: logging is off, nothing is written anywhere
  EXPECT_NO_THROW(noFolder.ShowMessageBox("Uwaga!", "a", "b", true));
  // The logged field tells what the caller asked for, not whether an entry was written.
  EXPECT_TRUE(noFolder.Calls().back().logged);
}

}  // namespace
