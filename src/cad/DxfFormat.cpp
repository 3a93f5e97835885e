#include "cad/DxfFormat.h"

#include <cmath>

#include "cad/DrawingFile.h"
#include "cad/DrawingOutput.h"
#include "data/DataTool.h"

namespace cad {
namespace {

constexpr uint64_t kPow10[] = {1,          10,          100,          1000,          10000,
                               100000,     1000000,     10000000,     100000000,     1000000000,
                               10000000000, 100000000000, 1000000000000};

void AppendDecimal(std::string& out, uint64_t v) {
  char buf[24];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (n) out += buf[--n];
}

}  // namespace

std::string DxfHandle(int64_t handle, int minDigits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  char buf[20];
  int n = 0;
  auto v = static_cast<uint64_t>(handle);
  do {
    buf[n++] = kHex[v & 15];
    v >>= 4;
  } while (v);
  std::string out;
  out.reserve(16);
  for (int i = n; i < minDigits; ++i) out += '0';
  while (n) out += buf[--n];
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
  if (decimals < 0 || decimals > 12 || !std::isfinite(value) ||
      !(std::fabs(value) < static_cast<double>(kPow10[12 - decimals]))) {
    out += FormatFixedDot(value, decimals);
    return;
  }
  const double m = std::fabs(value);
  uint64_t n = 0;
  if (m != 0) {
    int exp2 = 0;
    const double f = std::frexp(m, &exp2);  // m = f * 2^exp2, f in [0.5, 1)
    const auto mantissa = static_cast<uint64_t>(std::ldexp(f, 53));
    const int shift = exp2 - 53;
    unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kPow10[decimals];
    if (shift >= 0) {
      n = static_cast<uint64_t>(scaled << shift);
    } else if (-shift < 128) {
      const int s = -shift;
      scaled += static_cast<unsigned __int128>(1) << (s - 1);
      n = static_cast<uint64_t>(scaled >> s);
    }
  }
  if (n != 0 && std::signbit(value)) out += '-';
  AppendDecimal(out, n / kPow10[decimals]);
  if (decimals > 0) {
    out += '.';
    const uint64_t frac = n % kPow10[decimals];
    for (int i = decimals - 1; i >= 0; --i) out += static_cast<char>('0' + frac / kPow10[i] % 10);
  }
}

std::string FixedDot(double value, int decimals) {
  std::string s;
  AppendFixedDot(s, value, decimals);
  return s;
}

DxfSink::DxfSink(TDrawingOutput& out) : out_(out), file_(out.File()) { line_.reserve(64); }

bool DxfSink::R12() const { return out_.DxfVersion != 0; }

void DxfSink::Text(int code, std::string_view utf8) { file_.WriteGroup(code, utf8); }

void DxfSink::Raw(int code, std::string_view ascii) { file_.WriteGroup(code, ascii); }

void DxfSink::Fixed(int code, std::string_view value) {
  const int width = DxfIntWidth(code);
  if (width == 0 || static_cast<int>(value.size()) >= width) {
    Raw(code, value);
    return;
  }
  line_.assign(static_cast<size_t>(width) - value.size(), ' ');
  line_ += value;
  Raw(code, line_);
}

void DxfSink::Int(int code, int64_t value) { Fixed(code, std::to_string(value)); }

void DxfSink::Count(int code, int blanks, int64_t value) {
  line_.assign(static_cast<size_t>(blanks), ' ');
  line_ += std::to_string(value);
  Raw(code, line_);
}

void DxfSink::Real(int code, double value, int decimals) {
  line_.clear();
  AppendFixedDot(line_, value, decimals);
  Raw(code, line_);
}

void DxfSink::Handle(int code, int64_t handle) { Raw(code, DxfHandle(handle)); }
void DxfSink::FixedHandle(int code, int64_t handle) { Raw(code, DxfHandle(handle, 1)); }

int64_t DxfSink::NextEntityHandle() { return ++out_.DxfEntityHandle; }
int64_t DxfSink::NextTableHandle() { return ++out_.DxfTableHandle; }

}  // namespace cad
