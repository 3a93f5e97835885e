// The window tests' main fails a test on Qt's warnings of an object used across threads: each of
// Qt's wordings is caught, and the everyday warnings of the offscreen screen are not.
#include <gtest/gtest.h>

#include "CrossThreadWarnings.h"

namespace {

TEST(CrossThreadWarnings, QtsWordingsAreCaughtAndOtherWarningsAreNot) {
  const struct {
    const char* text;
    bool caught;
  } cases[] = {
      {"QObject::installEventFilter(): Cannot filter events for objects in a different thread.", true},
      {"QObject: Cannot create children for a parent that is in a different thread.", true},
      {"QObject::setParent: Cannot set parent, new parent is in a different thread", true},
      {"QObject::startTimer: Timers cannot be started from another thread", true},
      {"QObject::killTimer: Timers cannot be stopped from another thread", true},
      {"QBasicTimer::start: Timers cannot be started from another thread", true},
      {"QSocketNotifier: Socket notifiers cannot be enabled or disabled from another thread", true},
      {"QObject::startTimer: Timers can only be used with threads started with QThread", true},
      {"QPixmap: It is not safe to use pixmaps outside the GUI thread", true},
      {"QCoreApplication::sendEvent: \"Cannot send events to objects owned by a different thread.\"", true},
      {"QObject::moveToThread: Current thread (0x1) is not the object's thread (0x2).\nCannot move to target "
       "thread (0x3)",
       true},
      {"This plugin does not support propagateSizeHints()", false},
      {"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", false},
      {"QAbstractItemView::closeEditor called with an editor that does not belong to this view", false},
  };
  for (const auto& c : cases) EXPECT_EQ(qttest::IsCrossThreadWarning(QString::fromUtf8(c.text)), c.caught) << c.text;
}

}  // namespace
