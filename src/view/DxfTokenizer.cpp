/*
 * Cuts DXF bytes into lines, joins them in twos as group code and value, and turns their text into
 * numbers. Next asks Line for each line; when Line runs out of bytes it asks More, which has Fill
 * drop the used bytes, read another block and point b_ at the moved buffer. Position stays right
 * because Fill adds the dropped bytes to consumed_ as it sets pos_ back to 0.
 */
#include "view/DxfTokenizer.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace view {

namespace {
constexpr size_t kBlock = size_t(4) << 20;
}

std::string_view DxfTrim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool ParseDxfReal(std::string_view s, double& v) {
  s = DxfTrim(s);
  // from_chars takes no leading plus, so it is removed first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  double r = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), r);
  // from_chars reads "inf" and "nan" as numbers, hence the finite check; on failure v keeps its
  // old value.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(r)) return false;
  v = r;
  return true;
}

bool ParseDxfInt(std::string_view s, int64_t& v) {
  s = DxfTrim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  int64_t n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec == std::errc() && end == s.data() + s.size()) {
    v = n;
    return true;
  }
  double r = 0;
  // "1e3" stops the integer parse at the "e" and arrives here as 1000; "2.5" is refused. Below
  // 9e15 a double holds each whole number exactly, so the cast loses nothing.
  if (!ParseDxfReal(s, r) || r != std::trunc(r) || std::fabs(r) > 9e15) return false;
  v = static_cast<int64_t>(r);
  return true;
}

int64_t ParseDxfHandle(std::string_view s) {
  s = DxfTrim(s);
  if (s.empty()) return 0;
  uint64_t n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n, 16);
  if (ec != std::errc() || end != s.data() + s.size()) return 0;
  // Handles with the top bit set come out negative, but stay distinct.
  return static_cast<int64_t>(n);
}

DxfPairReader::DxfPairReader(std::string_view bytes) : b_(bytes), size_(bytes.size()) {}

DxfPairReader::DxfPairReader(std::FILE* file, uint64_t size) : file_(file), size_(size), eof_(false) {}

bool DxfPairReader::Fill() {
  if (eof_ || !file_) return false;
  // Lines before pos_ are done with: keep only the part line being read.
  buf_.erase(0, pos_);
  consumed_ += pos_;
  pos_ = 0;
  const size_t had = buf_.size();
  buf_.resize(had + kBlock);
  const size_t got = std::fread(buf_.data() + had, 1, kBlock, file_);
  buf_.resize(had + got);
  if (got < kBlock) {
    eof_ = true;
    failed_ = std::ferror(file_) != 0;
  }
  b_ = buf_;
  return got > 0;
}

bool DxfPairReader::More() {
  if (eof_ || !file_) return false;
  // True even if nothing was read: the caller must take its pointers again, and eof_ then ends the
  // retries.
  Fill();
  return true;
}

bool DxfPairReader::Line(std::string_view& line) {
  for (;;) {
    if (first_) {
      // The mark may be split by a short first read, so three bytes are gathered before looking.
      if (b_.size() - pos_ < 3 && More()) continue;
      first_ = false;
      if (b_.substr(pos_).starts_with("\xEF\xBB\xBF")) pos_ += 3;
    }
    const char* base = b_.data() + pos_;
    const size_t left = b_.size() - pos_;
    const void* nl = left ? std::memchr(base, '\n', left) : nullptr;
    if (skipRest_) {
      if (!nl) {
        pos_ = b_.size();
        if (!More()) return false;
        continue;
      }
      pos_ += static_cast<const char*>(nl) - base + 1;
      skipRest_ = false;
      continue;
    }
    size_t len = 0;
    if (nl) {
      len = static_cast<const char*>(nl) - base;
    } else if (left >= kMaxLine) {
      len = kMaxLine;
    } else if (More()) {
      continue;
    } else if (left == 0) {
      return false;
    } else {
      len = left;  // the last line without its end
    }
    if (len > kMaxLine) {
      line = std::string_view(base, kMaxLine);
      pos_ += len + 1;
    } else {
      line = std::string_view(base, len);
      pos_ += nl ? len + 1 : len;
      // No line end was seen yet, so the next call first drops bytes up to and including it.
      if (!nl && len == kMaxLine) skipRest_ = true;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  }
}

DxfPairReader::Result DxfPairReader::Next(int& code, std::string_view& value) {
  std::string_view codeLine;
  if (!Line(codeLine)) return kEnd;
  int64_t n = 0;
  const std::string_view t = DxfTrim(codeLine);
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || n < -32768 || n > 32767) return kBadCode;
  // The code is stored before the second Line call, which may refill the buffer and leave codeLine
  // stale.
  code = static_cast<int>(n);
  if (!Line(value)) return kEnd;
  return kPair;
}

bool DxfPairReader::SkipLine() {
  std::string_view line;
  return Line(line);
}

}  // namespace view
