#include "CrossThreadWarnings.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <array>

namespace qttest {

namespace {

QtMessageHandler gPrevious = nullptr;

void FailOnCrossThreadWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtDebugMsg && type != QtInfoMsg && IsCrossThreadWarning(text))
    ADD_FAILURE() << "a Qt object used from another thread: " << text.toStdString();
  if (gPrevious) gPrevious(type, context, text);
}

}  // namespace

bool IsCrossThreadWarning(const QString& text) {
  // The wordings of QObject, QCoreApplication, the timers, socket notifiers, pixmaps and widgets;
  // one freed object read in place of a live one gives the same words.
  static const std::array<const char*, 7> kWords = {
      "different thread", "another thread", "other thread", "object's thread", "outside the gui thread",
      "threads started with qthread", "in the gui thread"};
  for (const char* w : kWords)
    if (text.contains(QLatin1String(w), Qt::CaseInsensitive)) return true;
  return false;
}

void FailTestsOnCrossThreadWarnings() { gPrevious = qInstallMessageHandler(FailOnCrossThreadWarning); }

}  // namespace qttest
