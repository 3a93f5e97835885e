#include "cad/DxfFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "cad/DrawingFile.h"
#include "cad/DrawingOutput.h"
#include "data/NumberText.h"

namespace cad {
namespace {

constexpr uint64_t kPow10[] = {1,          10,          100,          1000,          10000,
                               100000,     1000000,     10000000,     100000000,     1000000000,
                               10000000000, 100000000000, 1000000000000};

}  // namespace

void AppendDxfHandle(std::string& out, int64_t handle, int minDigits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  char buf[16];
  int n = 0;
  auto v = static_cast<uint64_t>(handle);
  do {
    buf[n++] = kHex[v & 15];
    v >>= 4;
  } while (v);
  if (minDigits > n) out.append(static_cast<size_t>(minDigits - n), '0');
  while (n) out += buf[--n];
}

std::string DxfHandle(int64_t handle, int minDigits) {
  std::string out;
  AppendDxfHandle(out, handle, minDigits);
  return out;
}

int DxfIntWidth(int code) {
  if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 299) ||
      (code >= 370 && code <= 389) || code == 1070) {
    return 6;
  }
  if ((code >= 90 && code <= 99) || code == 1071) return 9;
  return 0;
}

void AppendFixedDot(std::string& out, double value, int decimals) {
  // Values below 10^12 in total digits are rounded here exactly as FormatFixedDot rounds them:
  // half away from zero on the exact binary value, which 128-bit integers hold in full.
  if (decimals < 0 || decimals > 12 || !(std::fabs(value) < static_cast<double>(kPow10[12 - decimals]))) {
    out += FormatFixedDot(value, decimals);  // also NaN and infinities
    return;
  }
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = bits >> 63;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  int shift = -1074;  // value = mantissa * 2^shift
  if (biased != 0) {
    mantissa |= uint64_t{1} << 52;
    shift = biased - 1075;
  }
  // Below 10^12 the shift is negative; a product of at most 93 bits shifted by 94 or more is 0.
  uint64_t n = 0;
  if (mantissa != 0 && shift > -94) {
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kPow10[decimals];
    const int s = -shift;
    n = static_cast<uint64_t>((scaled + (static_cast<unsigned __int128>(1) << (s - 1))) >> s);
  }
  char buf[48];
  char* p = buf + sizeof buf;
  uint64_t whole = n / kPow10[decimals], frac = n % kPow10[decimals];
  if (decimals > 0) {
    for (int i = 0; i < decimals; ++i, frac /= 10) *--p = static_cast<char>('0' + frac % 10);
    *--p = '.';
  }
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole);
  if (negative && n != 0) *--p = '-';
  out.append(p, static_cast<size_t>(buf + sizeof buf - p));
}

std::string FixedDot(double value, int decimals) {
  std::string s;
  AppendFixedDot(s, value, decimals);
  return s;
}

DxfSink::DxfSink(TDrawingOutput& out) : out_(out), file_(out.File()) { line_.reserve(64); }

bool DxfSink::R12() const { return out_.DxfVersion != 0; }

void DxfSink::Text(int code, std::string_view utf8) { file_.WriteGroup(code, utf8); }

// A group whose value is ASCII goes to the file as its two lines in one write: the code line
// built here, the value appended by the caller, the last line end added by the file.
void DxfSink::Begin(int code) {
  // Code lines with their line end, made once: codes below 1000 right-aligned in three places.
  static const std::array<std::string, 1072> kCodeLines = [] {
    std::array<std::string, 1072> t;
    for (int c = 0; c < static_cast<int>(t.size()); ++c) {
      std::string digits = std::to_string(c);
      t[c] = (c < 1000 ? std::string(3 - std::min<size_t>(3, digits.size()), ' ') : std::string()) + digits + "\r\n";
    }
    return t;
  }();
  if (code >= 0 && code < static_cast<int>(kCodeLines.size())) {
    line_.assign(kCodeLines[code]);
  } else {
    line_.assign(std::to_string(code));
    line_ += "\r\n";
  }
}

void DxfSink::End() { file_.WriteRawLine(line_); }

void DxfSink::Fixed(int code, std::string_view value) {
  Begin(code);
  const int width = DxfIntWidth(code);
  if (width > static_cast<int>(value.size())) line_.append(static_cast<size_t>(width) - value.size(), ' ');
  line_ += value;
  End();
}

void DxfSink::Int(int code, int64_t value) { Fixed(code, std::to_string(value)); }

void DxfSink::Count(int code, int blanks, int64_t value) {
  Begin(code);
  line_.append(static_cast<size_t>(blanks), ' ');
  line_ += std::to_string(value);
  End();
}

void DxfSink::Real(int code, double value, int decimals) {
  Begin(code);
  AppendFixedDot(line_, value, decimals);
  End();
}

void DxfSink::Handle(int code, int64_t handle) {
  Begin(code);
  AppendDxfHandle(line_, handle, 4);
  End();
}

void DxfSink::FixedHandle(int code, int64_t handle) {
  Begin(code);
  AppendDxfHandle(line_, handle, 1);
  End();
}

int64_t DxfSink::NextEntityHandle() { return ++out_.DxfEntityHandle; }
int64_t DxfSink::NextTableHandle() { return ++out_.DxfTableHandle; }

}  // namespace cad
