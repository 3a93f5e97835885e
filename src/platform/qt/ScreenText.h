#pragma once
// The program's texts carry "¤" (the currency sign of code page 1250) as the diameter sign: the
// catalogues and the generated descriptions write it, and the drawings turn it into their own
// diameter code. On screen it reads as a currency sign, so the windows show "Ø" in its place, and a
// diameter sign typed into a cell is stored as "¤" (code page 1250 has no "Ø").
#include <QString>

#include <string>
#include <string_view>

namespace qtgrid {

// A stored text as the screen shows it.
QString ScreenText(std::string_view utf8);
// A text typed on the screen as it is stored.
std::string StoredText(const QString& text);

}  // namespace qtgrid
