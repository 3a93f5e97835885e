/*
 * Builds the content of a text file in memory by appending to one string. Row turns cells into
 * padded columns or blank-separated values, passing each text through OneLine and, where asked,
 * Delimited; HeadRow reuses it for the column heads. SafeTextFileName stands apart and reduces
 * typed input to a plain file name.
 */
#include "printing/TextExport.h"

#include <cctype>

namespace printing {

namespace {

// Padding counts characters, not bytes, so that columns with Polish letters stay aligned.
size_t CharCount(std::string_view s) {
  size_t n = 0;
  for (char ch : s)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

std::string OneLine(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\r' || ch == '\n') {
      // A CR LF pair counts as one break and gives one blank, not two.
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      s += ' ';
    } else {
      s += ch;
    }
  }
  return s;
}

// With the delimiter ', the text it's becomes 'it''s'.
std::string TextExportWriter::Delimited(std::string_view text) const {
  std::string s(1, o_.Delimiter);
  for (char ch : text) {
    s += ch;
    if (ch == o_.Delimiter) s += ch;
  }
  s += o_.Delimiter;
  return s;
}

void TextExportWriter::Line(std::string_view text) {
  out_ += OneLine(text);
  out_ += "\r\n";
}

void TextExportWriter::Row(bool endLine, const std::vector<TPrintCell>& cells, const std::vector<TPrintColumn>& columns,
                           TPrintTableKind kind) {
  for (size_t i = 0; i < cells.size(); ++i) {
    const int w = cells[i].Width;
    // One more than the column's width, so a text that fills it still has a blank before it. A
    // negative width counts as 0.
    size_t outWidth = static_cast<size_t>(w < 0 ? 0 : w) + 1;
    std::string text = OneLine(cells[i].Text);
    const bool textColumn = i < columns.size() && IsTextColumn(kind, columns[i].Field);
    if (o_.Delimit && (kind == -1 || textColumn)) {
      text = Delimited(text);
      // Two more places for the delimiters: with width 5, 'ab' gets four blanks before it to fill
      // 8.
      if (textColumn) outWidth = static_cast<size_t>(w < 0 ? 0 : w) + 3;
    }
    if (!o_.NoColumns) {
      const size_t n = CharCount(text);
      // Longer texts are not cut; they push the rest of the row to the right.
      if (n < outWidth) out_.append(outWidth - n, ' ');
      out_ += text;
    } else {
      out_ += text;
      if (i + 1 < cells.size()) out_ += ' ';
    }
  }
  out_ += endLine ? "\r\n" : ";";
}

void TextExportWriter::HeadRow(const std::vector<TPrintColumn>& columns) {
  std::vector<TPrintCell> heads;
  heads.reserve(columns.size());
  for (const TPrintColumn& c : columns) heads.push_back({c.Head, c.TextWidth});
  Row(true, heads, columns, -1);
}

std::string SafeTextFileName(std::string_view typed) {
  std::string s(typed);
  const size_t slash = s.find_last_of("/\\");
  if (slash != std::string::npos) s = s.substr(slash + 1);
  std::string out;
  for (char ch : s) {
    // Where char is signed, UTF-8 bytes would be negative and pass for control characters without
    // this cast.
    const unsigned char u = static_cast<unsigned char>(ch);
    if (u < 0x20 || ch == ':' || ch == '*' || ch == '?' || ch == '"' || ch == '<' || ch == '>' || ch == '|')
      out += '_';
    else
      out += ch;
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  while (!out.empty() && (out.front() == ' ' || out.front() == '.')) out.erase(out.begin());
  // Trailing dots and blanks are gone by now, so "raport.TXT." also ends as "raport".
  if (out.size() > 4) {
    std::string tail = out.substr(out.size() - 4);
    for (char& ch : tail) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (tail == ".txt") out.resize(out.size() - 4);
  }
  if (out.empty()) return "Dane";
  return out;
}

}  // namespace printing
