/*
 * Writes a drawing in the current format to a file, reads it back and gives its lines without the
 * preamble, ready to compare as text. Use comes before Written, because the file extension, the
 * preamble length and the decoding all follow the settings then in force. The free functions cut
 * such lines into fields, pick them by prefix or read a number.
 */
#include "ScriptFixture.h"

#include <cstdlib>

#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace cadtest {

void ScriptFixture::Use(cad::TOutputFormat format, cad::TOutputVariant variant) {
  UseFormat(format, variant);
  output.Settings.EraseAll = false;
  output.Settings.OsModeText = "0";
}

std::vector<std::string> ScriptFixture::Written(const std::function<void()>& draw, bool definitions, int kind) {
  const auto& s = output.Settings;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The counter keeps the files of several calls in one test apart.
  const fs::path path = CadOutputFolder("forms") / (std::string(info->test_suite_name()) + "." + info->name() + "-" +
                                                    std::to_string(++fileCount_) +
                                                    std::string(cad::DrawingFileExtension(s.Format, s.Variant)));
  output.OpenDrawingFile(ui::Shell(), path);
  if (definitions) output.WriteDrawingDefinitions(kind);
  draw();
  output.CloseDrawingFile();
  std::vector<std::string> lines = ReadCrlfLines(path);
  // MST has no preamble line to cut; the min keeps the erase in range for an empty file.
  const size_t preamble = s.Format == cad::TOutputFormat::Mst ? 0 : 1;
  lines.erase(lines.begin(), lines.begin() + static_cast<long>(std::min(preamble, lines.size())));
  if (s.Format != cad::TOutputFormat::Cdl) {
    for (auto& l : lines) l = text::Cp1250ToUtf8(l);
  }
  return lines;
}

std::vector<std::string> Answers(const std::string& line, bool semicolons) {
  // Starting with one answer makes "a;;" give "a", "", "" and an empty line one empty answer.
  std::vector<std::string> out(1);
  for (const char c : line) {
    if (c == ' ' || (semicolons && c == ';')) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

std::vector<std::string> StartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  }
  return out;
}

double ReadReal(const std::string& field) { return std::strtod(field.c_str(), nullptr); }

}  // namespace cadtest
