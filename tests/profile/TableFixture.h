#pragma once
// The profile fixture with the table configuration under the test's control: every table row
// hidden until shown, styles of known sizes, and readers of the recorded calls by layer.
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "cad/DrawingOutput.h"

namespace profiletest {

class TableFixture : public ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    for (auto& row : Config().TableRows) row = data::TTableRowEntry{};
    Config().OptionWords.fill(0);
    Config().OptionFloats.fill(0);
    Config().FrameValues.fill(0);
    for (int s = 1; s <= 28; ++s) Style(s, 2.5, 1);
  }

  void ShowRow(int r, double height, std::string caption1 = "", std::string caption2 = "") {
    auto& row = Config().TableRows[static_cast<size_t>(r)];
    row.On = 1;
    row.Height = static_cast<float>(height);
    row.Caption1 = std::move(caption1);
    row.Caption2 = std::move(caption2);
  }
  void Style(int s, double height, double widthFactor) {
    Config().TextStyles[static_cast<size_t>(s)].Height = height;
    Config().TextStyles[static_cast<size_t>(s)].WidthFactor = widthFactor;
  }
  int32_t& Word(int g) { return Config().OptionWords[static_cast<size_t>(g)]; }
  float& Frame(int i) { return Config().FrameValues[static_cast<size_t>(i)]; }

  // The recorded calls of one kind made on `layer`.
  template <class T>
  std::vector<T> OnLayer(int32_t layer) const {
    std::vector<T> out;
    for (const auto& c : recorder.Calls())
      if (const T* a = std::get_if<T>(&c.Args); a && c.Layer == layer) out.push_back(*a);
    return out;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& t : Recorded<cad::rec::Text>()) out.push_back(t.Value);
    return out;
  }
  const cad::rec::Text* FindText(const std::string& value) const {
    for (const auto& c : recorder.Calls())
      if (const auto* t = std::get_if<cad::rec::Text>(&c.Args); t && t->Value == value) return t;
    return nullptr;
  }
};

}  // namespace profiletest
