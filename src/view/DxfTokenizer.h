#pragma once
// The group code and value pairs of an ASCII DXF file, shared by the block reader and the map
// reader. Files come from many programs: group codes padded with blanks or not, LF or CR LF line
// ends, a byte-order mark at the start, comment groups (999). A file is read from memory or
// streamed from disk in large blocks, so a map of hundreds of megabytes is never held whole.
//
// Numbers are C-locale and may carry an exponent ("2.5E+3"); the parsers below never throw and
// refuse what is not wholly a finite number.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace view {

std::string_view DxfTrim(std::string_view s);
// A whole (trimmed) value as a finite real; false on junk, on "inf" or "nan".
bool ParseDxfReal(std::string_view s, double& v);
// A whole (trimmed) value as an integer; a real with no fraction ("1.0") is taken too.
bool ParseDxfInt(std::string_view s, int64_t& v);
// A handle (hexadecimal, up to 64 bits); 0 for anything else.
int64_t ParseDxfHandle(std::string_view s);

class DxfPairReader {
 public:
  enum Result { kPair, kEnd, kBadCode };
  // The longest line kept; a longer one is cut there (its rest is dropped).
  static constexpr size_t kMaxLine = 1 << 20;

  // Reads the bytes given (they must outlive the reader).
  explicit DxfPairReader(std::string_view bytes);
  // Streams an open file (not closed here); `size` is only for Position's callers.
  DxfPairReader(std::FILE* file, uint64_t size);

  // The next pair. The value's view stays valid until the next call. kBadCode when the code line is
  // not a number: that line is dropped, and the next call starts at the line after it.
  Result Next(int& code, std::string_view& value);
  // Drops one line, to find the pairs' step again after a bad code.
  bool SkipLine();
  // Bytes consumed so far, and the file's size.
  uint64_t Position() const { return consumed_ + pos_; }
  uint64_t Size() const { return size_; }
  // A read error of the file (not its end).
  bool Failed() const { return failed_; }

 private:
  bool Line(std::string_view& line);
  bool Fill();
  // Reads on when the file has more: true when the caller should look again (views are then stale).
  bool More();

  std::string_view b_;
  size_t pos_ = 0;
  std::FILE* file_ = nullptr;
  std::string buf_;
  uint64_t consumed_ = 0, size_ = 0;
  bool eof_ = true, failed_ = false, skipRest_ = false, first_ = true;
};

}  // namespace view
