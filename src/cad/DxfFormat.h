#pragma once
// How one DXF group is written: the group code line and the value line, integers padded by the
// width their code asks for, handles in upper-case hexadecimal of at least four digits, reals in
// fixed notation with "." whatever the locale. DxfSink writes groups into the open drawing file
// and hands out handles from the output's DXF counters.
#include <cstdint>
#include <string>
#include <string_view>

namespace cad {

class DrawingFile;
class TDrawingOutput;

// Upper-case hexadecimal, zero-padded to at least `minDigits` digits: 1001 -> "03E9".
std::string DxfHandle(int64_t handle, int minDigits = 4);
void AppendDxfHandle(std::string& out, int64_t handle, int minDigits);

// The width a fixed integer value of a group code is right-aligned in: 6 for 16-bit integers
// and flags (60-79, 170-179, 270-299, 370-389, 1070), 9 for 32-bit integers (90-99, 1071), else 0.
int DxfIntWidth(int code);

// Appends `value` with `decimals` decimals exactly as FormatFixedDot writes it, without the
// detour over a 40-digit decimal expansion for the values a drawing holds.
void AppendFixedDot(std::string& out, double value, int decimals);
std::string FixedDot(double value, int decimals);

class DxfSink {
 public:
  explicit DxfSink(TDrawingOutput& out);

  bool R12() const;

  // A text value: UTF-8 in, code page 1250 in the file.
  void Text(int code, std::string_view utf8);
  // A fixed value as it stands; an integer of a padded code is right-aligned in its width.
  void Fixed(int code, std::string_view value);
  void Int(int code, int64_t value);
  // A computed integer after a fixed run of blanks, with no other padding.
  void Count(int code, int blanks, int64_t value);
  void Real(int code, double value, int decimals);
  // A handle from the counters (at least four digits) and a fixed handle of the templates, written
  // as the objects that refer to it write it (no leading zeros): readers match handles as texts.
  void Handle(int code, int64_t handle);
  void FixedHandle(int code, int64_t handle);

  // Takes the next handle of a counter: the counter moves first, then its value is used.
  int64_t NextEntityHandle();
  int64_t NextTableHandle();

  TDrawingOutput& Output() { return out_; }

 private:
  void Begin(int code);
  void End();

  TDrawingOutput& out_;
  DrawingFile& file_;
  std::string line_;
};

}  // namespace cad
