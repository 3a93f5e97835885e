#pragma once
// Qt's warnings that an object was made, filtered, timed or sent events from a thread it does not
// live on fail the running window test: such a use is undefined behaviour that crashes only now
// and then, and a warning on stderr is all that shows it.
#include <QString>

namespace qttest {

// Whether `text` is one of Qt's warnings of an object used across threads.
bool IsCrossThreadWarning(const QString& text);
// Installed once by the window tests' main: such a warning adds a failure to the test that runs
// (from whichever thread it comes) and goes on to the handler installed before.
void FailTestsOnCrossThreadWarnings();

}  // namespace qttest
