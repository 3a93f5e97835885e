#include "platform/qt/ScreenText.h"

namespace qtgrid {

namespace {
constexpr char16_t kStoredSign = u'\u00A4';  // ¤
constexpr char16_t kShownSign = u'\u00D8';   // Ø
// The diameter signs a user may type: Ø, ø and the technical diameter sign.
constexpr char16_t kTypedSigns[] = {u'\u00D8', u'\u00F8', u'\u2300'};
}  // namespace

QString ScreenText(std::string_view utf8) {
  QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  s.replace(QChar(kStoredSign), QChar(kShownSign));
  return s;
}

std::string StoredText(const QString& text) {
  QString s = text;
  for (char16_t c : kTypedSigns) s.replace(QChar(c), QChar(kStoredSign));
  return s.toStdString();
}

}  // namespace qtgrid
