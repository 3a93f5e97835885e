/*
 * Keeps a position among a table's rows, narrowed by a master link and a filter, and edits one row
 * at a time in a buffer that reaches the table at a post. Navigation asks EnsureRange for the
 * half-open range lo_ to hi_, then PassesFilter or the kept row set for the rows inside it. Field
 * writes go to the buffer and end in Changed, which runs the field's handler and tells listeners
 * and details. The table reports its changes to attached cursors, which shift their stored
 * indexes. A handler may destroy the cursor, so many steps test a Lives object before they touch a
 * member again.
 */
#include "platform/tables/Cursor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"
#include "platform/text/DecimalMark.h"
#include "platform/text/ShownNumber.h"

namespace tables {

namespace {

// Stands for no row. npos - 1 is a second marker, used by insertReturn_ for an append and by
// calcRow_ for the edit buffer, so index arithmetic has to leave both out.
constexpr size_t npos = static_cast<size_t>(-1);

// Folds ASCII letters only. The bytes of letters such as "Ł" pass unchanged, so names that differ
// in the case of such a letter stay different.
std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// Must fold exactly as Lower does: FindField hashes a name as given and meets slots filled from
// names that Lower made.
char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// FNV-1a over the lower-cased name.
uint64_t NameHash(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  // The cast keeps bytes above 127 from being sign-extended into the upper bits. Folding here
  // makes a name and its lowered form hash alike.
  for (char c : s) h = (h ^ static_cast<unsigned char>(LowerChar(c))) * 1099511628211ull;
  return h;
}

// Only `name` is folded. `lowered` must have gone through Lower already, as a capital letter left
// in it would never match.
bool SameLowered(std::string_view name, const std::string& lowered) {
  if (name.size() != lowered.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (LowerChar(name[i]) != lowered[i]) return false;
  return true;
}

[[noreturn]] void NotEditing() {
  throw DatabaseError(DbErrorKind::InvalidOperation,
                      "Zbiór danych nie jest w trybie edycji ani wstawiania.");
}

// `what` is an adjective in the instrumental case that the Polish sentence needs, as in "'12a' nie
// jest poprawną wartością całkowitą."
[[noreturn]] void BadNumber(std::string_view s, const char* what) {
  throw DatabaseError(DbErrorKind::ConversionError,
                      "'" + std::string(s) + "' nie jest poprawną wartością " + what + ".");
}

// Takes off spaces and tabs only. A line break stays, so "12" followed by one is refused by
// ParseInteger.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

// Number text with the program's decimal mark (a "." is accepted too).
double ParseNumber(std::string_view s) {
  // Text that is no number throws. Callers that read blank text as zero or null test for it before
  // they come here.
  const std::optional<double> d = text::ReadDecimalNumber(s);
  if (!d) BadNumber(s, "zmiennoprzecinkową");
  return *d;
}

// Reads into 64 bits so that a value past the 32-bit range is seen and refused instead of wrapped:
// "3000000000" throws, while " +12 " gives 12.
int32_t ParseInteger(std::string_view s) {
  std::string t = Trim(s);
  // std::from_chars takes a minus sign but no plus sign, so a leading plus has to go first.
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  int64_t v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() ||
      v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    BadNumber(s, "całkowitą");
  return static_cast<int32_t>(v);
}

int32_t RoundToInt(double d) {
  double r = std::nearbyint(d);  // the default rounding mode: halves to even
  // The test is negated so that NaN, for which both comparisons are false, is refused as well. Of
  // the values let through, 2.5 gives 2 and 3.5 gives 4.
  if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
    throw DatabaseError(DbErrorKind::ConversionError, "Wartość poza zakresem liczby całkowitej.");
  return static_cast<int32_t>(r);
}

// Fifteen significant digits, general format, like the usual float-to-text of the screen.
std::string FloatText(double d) {
  // Locale-independent: the program's decimal mark is put in below.
  char b[64];
  // Fifteen digits hide the binary rounding, so 0.1 + 0.2 reads 0.3. That many digits with a sign,
  // a point and an exponent fit well within the 64 bytes, so r.ec needs no test.
  auto r = std::to_chars(b, b + sizeof b, d, std::chars_format::general, 15);
  std::string s(b, r.ptr);
  size_t e = s.find('e');
  // The exponent loses its plus sign and its leading zeros but keeps a minus: 1e+20 becomes 1E20,
  // and 1.5e-07 becomes 1.5E-7 before the decimal mark is put in.
  if (e != std::string::npos) {
    std::string mant = s.substr(0, e);
    std::string ex = s.substr(e + 1);
    bool neg = !ex.empty() && ex[0] == '-';
    if (!ex.empty() && (ex[0] == '-' || ex[0] == '+')) ex.erase(0, 1);
    while (ex.size() > 1 && ex[0] == '0') ex.erase(0, 1);
    s = mant + "E" + (neg ? "-" : "") + ex;
  }
  for (char& c : s)
    if (c == '.') c = text::DecimalSeparator;
  return s;
}

}  // namespace

// ---------------------------------------------------------------- Field

uint8_t* Field::WritableData() {
  // A calculated field lives in calcBuf_ and may be written only while CalcRecord runs
  // OnCalcFields. A stored field lives in buf_ and needs the Edit or Insert state. Otherwise this
  // throws, so a setter never writes into the table's own row.
  Cursor& c = *owner_;
  if (calculated_) {
    if (!c.inCalc_) NotEditing();
    return c.calcBuf_.data() + offset_;
  }
  if (c.state_ != DataSetState::Edit && c.state_ != DataSetState::Insert) NotEditing();
  return c.buf_.data() + offset_;
}

// A calculated field belongs to no file, so its text is held in page 1250 whatever page the table
// uses.
uint16_t Field::CodePage() const {
  return calculated_ || !owner_->table_ ? uint16_t(1250) : owner_->table_->CodePage();
}

// A null pointer from Data gives the empty Value, which MasterPrefix passes on as the link value.
Value Field::AsValue() const {
  const uint8_t* p = Data();
  if (!p) return std::monostate{};
  return DecodeField(def_, p, CodePage());
}

// A null and blank text both read as 0, while other text must be a whole number or ParseInteger
// throws. Floating types are rounded with halves to even, so 2.5 reads as 2.
int32_t Field::IntegerOf(const uint8_t* p) const {
  if (IsNullField(p, def_.size)) return 0;
  switch (def_.type) {
    case FieldType::Short: return DecodeShort(p);
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time: return DecodeLong(p);
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Timestamp: return RoundToInt(DecodeNumber(p));
    case FieldType::Logical: return DecodeLogical(p) ? 1 : 0;
    case FieldType::Alpha: {
      std::string s = text::CodePageToUtf8(CodePage(), DecodeAlphaRaw(p, def_.size));
      return Trim(s).empty() ? 0 : ParseInteger(s);
    }
    default: return 0;
  }
}

double Field::FloatOf(const uint8_t* p) const {
  // This return comes before the null test, so StoredLong alone decides what a null in a four-byte
  // field reads as.
  if (def_.type == FieldType::Long && def_.size == 4) return StoredLong(p);
  if (IsNullField(p, def_.size)) return 0;
  switch (def_.type) {
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Timestamp: return DecodeNumber(p);
    case FieldType::Alpha: {
      std::string s = text::CodePageToUtf8(CodePage(), DecodeAlphaRaw(p, def_.size));
      return Trim(s).empty() ? 0 : ParseNumber(s);
    }
    default: return AsInteger();
  }
}

// A null gives empty text where IntegerOf gives 0, so the text form tells a null from a stored
// zero. Date and Time come out as their stored whole number, not as a calendar text.
std::string Field::AsString() const {
  const uint8_t* p = Data();
  if (!p) return {};
  // Text ends at its first zero byte: an empty one needs no look at the rest of a null field.
  if (def_.type == FieldType::Alpha) {
    if (!p[0]) return {};
    const AlphaBytes text = ScanAlpha(p, def_.size);
    return text.Ascii ? std::string(text.Bytes) : text::CodePageToUtf8(CodePage(), text.Bytes);
  }
  if (IsNullField(p, def_.size)) return {};
  switch (def_.type) {
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Timestamp: return FloatText(DecodeNumber(p));
    case FieldType::Logical: return DecodeLogical(p) ? "True" : "False";
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time: return std::to_string(AsInteger());
    default: return {};
  }
}

// Gives the same answer as comparing AsString, but an ASCII text field is compared in place
// without building a string. A null or empty field equals empty text only.
bool Field::TextEquals(std::string_view utf8) const {
  if (def_.type != FieldType::Alpha) return AsString() == utf8;
  const uint8_t* p = Data();
  if (!p || !p[0]) return utf8.empty();
  const AlphaBytes text = ScanAlpha(p, def_.size);
  return text.Ascii ? text.Bytes == utf8 : text::CodePageToUtf8(CodePage(), text.Bytes) == utf8;
}

// A negative DisplayDecimals means no fixed number of decimals. The setting acts on Number and
// Currency alone, and a null stays empty text instead of showing as zero.
std::string Field::DisplayText() const {
  if (DisplayDecimals < 0 || IsNull()) return AsString();
  switch (def_.type) {
    case FieldType::Number:
    case FieldType::Currency: return text::ShownNumber(AsFloat(), DisplayDecimals, text::DecimalSeparator);
    default: return AsString();
  }
}

// Text is true for "TRUE", "T" and "1" in either letter case. It is not trimmed here, so " T" is
// false. A number is true when it is not zero, and a null is false.
bool Field::AsBoolean() const {
  const uint8_t* p = Data();
  if (!p || IsNullField(p, def_.size)) return false;
  if (def_.type == FieldType::Logical) return DecodeLogical(p);
  if (def_.type == FieldType::Alpha) {
    std::string s = text::PolishUpper(AsString());
    return s == "TRUE" || s == "T" || s == "1";
  }
  return AsFloat() != 0;
}

// Runs with the new bytes already in the buffer; `before` must hold the def_.size old ones.
// bufGen_ goes up before the handler runs, so a calculated field read inside OnChange is computed
// from the new value.
void Field::Changed(const uint8_t* before) {
  Cursor& c = *owner_;
  if (calculated_) return;
  c.modified_ = true;
  ++c.bufGen_;
  if (OnChange) {
    try {
      // An OwnEditEvents object in force takes the call in place of OnChange, but only for a field
      // that has an OnChange at all.
      if (c.ownEditEvents_)
        c.ownEditEvents_->fieldChanged_(*this);
      else
        OnChange(*this);
    } catch (...) {
      // A guard refused the value: the buffer keeps the old one.
      if (c.state_ == DataSetState::Edit || c.state_ == DataSetState::Insert)
        std::memcpy(c.buf_.data() + offset_, before, def_.size);
      throw;
    }
  }
  // False means that a listener destroyed the cursor, and then its details must not be touched.
  if (!c.Notify(CursorEvent::RecordChanged)) return;
  // Not forced, so a detail whose link values stay the same is not reset by each change to some
  // other field of its master.
  if (!c.details_.empty()) c.NotifyDetails(false);
}

void Field::EncodeText(uint8_t* p, std::string_view utf8) const {
  // Every page holds ASCII as UTF-8 does: most texts written are names and numbers.
  if (text::IsAscii(utf8)) EncodeAlphaRaw(p, def_.size, utf8);
  else EncodeAlphaRaw(p, def_.size, text::Utf8ToCodePage(CodePage(), utf8));
}

// `p` need not be the edit buffer, as Assign may pass a scratch copy. Number conversions throw
// before `p` is written. That order has to stay: Assign puts nothing back when the encoding itself
// throws, so the old bytes must still be there.
void Field::Encode(uint8_t* p, const Value& v) const {
  if (std::holds_alternative<std::monostate>(v)) {
    ClearField(p, def_.size);
  } else {
    switch (def_.type) {
      case FieldType::Alpha:
        if (auto s = std::get_if<std::string>(&v)) {
          EncodeText(p, *s);
        } else if (auto i = std::get_if<int64_t>(&v)) EncodeAlphaRaw(p, def_.size, std::to_string(*i));
        else if (auto d = std::get_if<double>(&v))
          EncodeAlphaRaw(p, def_.size, text::Utf8ToCodePage(CodePage(), FloatText(*d)));
        else if (auto b = std::get_if<bool>(&v)) EncodeAlphaRaw(p, def_.size, *b ? "True" : "False");
        break;
      case FieldType::Short:
      case FieldType::Long:
      case FieldType::AutoInc:
      case FieldType::Date:
      case FieldType::Time: {
        int32_t iv = 0;
        if (auto i = std::get_if<int64_t>(&v)) {
          // Tested before the cast, which would keep only the low 32 bits of a larger number.
          if (*i < std::numeric_limits<int32_t>::min() || *i > std::numeric_limits<int32_t>::max())
            throw DatabaseError(DbErrorKind::ConversionError, "Wartość poza zakresem liczby całkowitej.");
          iv = static_cast<int32_t>(*i);
        } else if (auto d = std::get_if<double>(&v)) {
          iv = RoundToInt(*d);
        } else if (auto s = std::get_if<std::string>(&v)) {
          // Blank text makes the field null instead of storing 0, so emptying a cell clears it;
          // the text "0" still stores a zero. The Number and Logical cases below treat blank text
          // alike.
          if (Trim(*s).empty()) {
            ClearField(p, def_.size);
            break;
          }
          iv = ParseInteger(*s);
        } else if (auto b = std::get_if<bool>(&v)) {
          iv = *b ? 1 : 0;
        }
        if (def_.type == FieldType::Short) {
          // A short field is narrower than `iv`: 40000 passes the tests above and is refused here
          // instead of being cut to 16 bits.
          if (iv < -32768 || iv > 32767)
            throw DatabaseError(DbErrorKind::ConversionError, "Wartość poza zakresem liczby krótkiej.");
          EncodeShort(p, static_cast<int16_t>(iv));
        } else {
          EncodeLong(p, iv);
        }
        break;
      }
      case FieldType::Number:
      case FieldType::Currency:
      case FieldType::Timestamp: {
        double dv = 0;
        if (auto d = std::get_if<double>(&v)) dv = *d;
        else if (auto i = std::get_if<int64_t>(&v)) dv = static_cast<double>(*i);
        else if (auto b = std::get_if<bool>(&v)) dv = *b ? 1 : 0;
        else if (auto s = std::get_if<std::string>(&v)) {
          if (Trim(*s).empty()) {
            ClearField(p, def_.size);
            break;
          }
          dv = ParseNumber(*s);
        }
        EncodeNumber(p, dv);
        break;
      }
      case FieldType::Logical:
        if (auto b = std::get_if<bool>(&v)) EncodeLogical(p, *b);
        else if (auto i = std::get_if<int64_t>(&v)) EncodeLogical(p, *i != 0);
        else if (auto d = std::get_if<double>(&v)) EncodeLogical(p, *d != 0);
        else if (auto s = std::get_if<std::string>(&v)) {
          // Text that is neither blank nor one of the three true words stores false, so "yes"
          // gives false and not an error.
          std::string u = text::PolishUpper(Trim(*s));
          if (u.empty()) ClearField(p, def_.size);
          else EncodeLogical(p, u == "TRUE" || u == "T" || u == "1");
        }
        break;
      default:
        EncodeField(def_, p, v, CodePage());
        break;
    }
  }
}

// The common path of the setters: keep the old bytes, encode the new ones, then report through
// Changed. With `onlyDifferent` the stored bytes are compared, so the text "1" and the number 1
// are equal for a Long field holding 1. In that case nothing is marked modified, no handler runs
// and the result is false; otherwise it is true.
template <class Encoder>
bool Field::Assign(Encoder encode, bool onlyDifferent) {
  uint8_t* p = WritableData();
  // The old bytes, for a guard that refuses the value, and the new ones, for the comparison; on
  // the stack for all but the widest fields (code assigns fields of every row of a profile,
  // several passes per edit).
  uint8_t inPlace[2][256];
  std::vector<uint8_t> wide;
  uint8_t* before = inPlace[0];
  uint8_t* after = inPlace[1];
  // One allocation serves both copies: a field of 300 bytes gets 600, with the old value at 0 and
  // the new one at 300. The pointers lead into it, so it must not be resized afterwards.
  if (def_.size > sizeof inPlace[0]) {
    wide.resize(2 * size_t(def_.size));
    before = wide.data();
    after = wide.data() + def_.size;
  }
  if (onlyDifferent) {
    // The encoder works on a copy of the present bytes, so the ones it leaves alone compare equal
    // and the buffer is not touched until a difference is found.
    std::memcpy(after, p, def_.size);
    encode(after);
    if (std::memcmp(after, p, def_.size) == 0) return false;
    std::memcpy(before, p, def_.size);
    std::memcpy(p, after, def_.size);
  } else {
    std::memcpy(before, p, def_.size);
    encode(p);
  }
  Changed(before);
  return true;
}

void Field::SetValue(const Value& v) {
  Assign([&](uint8_t* p) { Encode(p, v); }, false);
}

void Field::SetInteger(int32_t v) {
  // A shortcut past the Value variant that writes the same bytes Encode would. The other setters
  // do likewise, SetFloat for Number and SetString for Alpha, so a change to one of those cases in
  // Encode belongs here too.
  if (def_.type == FieldType::Long) {
    Assign([&](uint8_t* p) { EncodeLong(p, v); }, false);
    return;
  }
  SetValue(int64_t(v));
}
void Field::SetFloat(double v) {
  if (def_.type == FieldType::Number) {
    Assign([&](uint8_t* p) { EncodeNumber(p, v); }, false);
    return;
  }
  SetValue(v);
}
void Field::SetString(std::string_view utf8) {
  if (def_.type == FieldType::Alpha) {
    Assign([&](uint8_t* p) { EncodeText(p, utf8); }, false);
    return;
  }
  SetValue(std::string(utf8));
}
void Field::SetBoolean(bool v) { SetValue(v); }
void Field::Clear() { SetValue(std::monostate{}); }

bool Field::SetStringIfDifferent(std::string_view utf8) {
  if (def_.type == FieldType::Alpha) return Assign([&](uint8_t* p) { EncodeText(p, utf8); }, true);
  const Value v = std::string(utf8);
  return Assign([&](uint8_t* p) { Encode(p, v); }, true);
}
bool Field::SetFloatIfDifferent(double v) {
  if (def_.type == FieldType::Number) return Assign([&](uint8_t* p) { EncodeNumber(p, v); }, true);
  return Assign([&](uint8_t* p) { Encode(p, v); }, true);
}
bool Field::SetIntegerIfDifferent(int32_t v) {
  if (def_.type == FieldType::Long) return Assign([&](uint8_t* p) { EncodeLong(p, v); }, true);
  return Assign([&](uint8_t* p) { Encode(p, int64_t(v)); }, true);
}
bool Field::ClearIfDifferent() {
  return Assign([&](uint8_t* p) { ClearField(p, def_.size); }, true);
}

// ---------------------------------------------------------------- Cursor: life cycle

Cursor::Cursor(std::string name) : name_(std::move(name)) {}

// Takes the cursor out of everything that points at it: Lives objects see null and stop their
// callers, details lose their master, and the master and the table forget it. No event is fired.
Cursor::~Cursor() {
  for (Lives* l = lives_; l; l = l->next_) l->c_ = nullptr;
  for (Cursor* d : details_) {
    d->master_ = nullptr;
    d->rangeVersion_ = 0;
  }
  if (master_) std::erase(master_->details_, this);
  if (table_) table_->Detach(this);
}

// Only notes what to open; Open loads the table. Field objects of an earlier table are kept, since
// Open compares the layouts and rebuilds them only when they differ.
void Cursor::SetTable(Database& db, std::string_view fileName) {
  if (Active()) throw DatabaseError(DbErrorKind::InvalidOperation, "Nie można zmienić tabeli otwartego kursora.");
  db_ = &db;
  fileName_ = std::string(fileName);
  table_ = nullptr;
  DropVisibleRows();
}

void Cursor::AddCalcField(const FieldDef& def) {
  if (Active()) throw DatabaseError(DbErrorKind::InvalidOperation, "Pola obliczane dodaje się przed otwarciem.");
  calcDefs_.push_back(def);
  // With no fields left the next Open rebuilds them all, so references to Field objects taken
  // earlier are no longer good.
  fields_.clear();
  fieldsId_ = 0;
}

void Cursor::AddFieldAlias(std::string_view alias, int index) {
  aliases_.emplace_back(Lower(alias), index);
  // aliases_ serves the rebuild in Open; with fields already built the lookup is extended at once.
  // The stable sort leaves the new alias behind an equal name that was there before, so a field's
  // own name wins over it.
  if (!fields_.empty()) {
    nameIndex_.emplace_back(Lower(alias), index);
    std::stable_sort(nameIndex_.begin(), nameIndex_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    HashNames();
  }
}

// Code looks fields up by name all the time (a route row has some 500 names with its aliases): a
// hash finds one without a copy of the name or a string comparison per step of a search. Among
// equal names the first in nameIndex_ wins, as the sorted search found it.
void Cursor::HashNames() {
  // The slot count is a power of two and at least twice the number of names, so 500 names get 1024
  // slots. Half of them or more stay free, which is what ends each probe in FindField, and `mask`
  // can stand in for a division.
  size_t capacity = 16;
  while (capacity < nameIndex_.size() * 2) capacity <<= 1;
  nameSlots_.assign(capacity, -1);
  const size_t mask = capacity - 1;
  for (size_t i = 0; i < nameIndex_.size(); ++i) {
    for (size_t s = NameHash(nameIndex_[i].first) & mask;; s = (s + 1) & mask) {
      const int32_t k = nameSlots_[s];
      if (k < 0) {
        nameSlots_[s] = static_cast<int32_t>(i);
        break;
      }
      // The name has a slot already. The earlier entry keeps it and this one gets none.
      if (nameIndex_[static_cast<size_t>(k)].first == nameIndex_[i].first) break;
    }
  }
}

// The range and the first row are found with the scroll handlers set aside. AfterOpen,
// AfterScroll, the StateChanged notice and the forced update of the details follow in that order.
// A cursor that is open already returns at once, without events.
void Cursor::Open() {
  if (Active()) return;
  if (!db_) throw DatabaseError(DbErrorKind::InvalidOperation, "Kursor " + name_ + " nie ma tabeli.");
  Lives lives(*this);
  if (BeforeOpen) BeforeOpen(*this);
  if (!lives) return;
  Table& t = db_->OpenTable(fileName_);
  DropVisibleRows();
  // Field objects outlive a close and reopen of the same layout, so references to them stay good.
  bool rebuild = fields_.empty() || !fieldsSchema_.SameLayout(t.Schema());
  table_ = &t;
  if (rebuild) {
    // One counter serves all cursors, so no two rebuilt field lists share an id. 0 is left for a
    // cursor whose fields were dropped.
    static uint64_t lastFieldsId = 0;
    fieldsId_ = ++lastFieldsId;
    fieldsSchema_ = t.Schema();
    fields_.clear();
    nameIndex_.clear();
    const auto& sch = t.Schema();
    const auto& off = t.Offsets();
    for (size_t i = 0; i < sch.fields.size(); ++i)
      fields_.emplace_back(new Field(this, sch.fields[i], static_cast<int>(i), off[i], false));
    // Calculated fields lie one after another in a buffer of their own, and their indexes follow
    // the table's: after ten table fields the first calculated one has index 10 and offset 0.
    uint32_t co = 0;
    calcOffsets_.clear();
    for (size_t k = 0; k < calcDefs_.size(); ++k) {
      calcOffsets_.push_back(co);
      fields_.emplace_back(new Field(this, calcDefs_[k], static_cast<int>(sch.fields.size() + k), co, true));
      co += calcDefs_[k].size;
    }
    calcBuf_.assign(co, 0);
    for (const auto& f : fields_) nameIndex_.emplace_back(Lower(f->Name()), f->Index());
    for (const auto& a : aliases_) nameIndex_.push_back(a);
    std::stable_sort(nameIndex_.begin(), nameIndex_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    HashNames();
  }
  // Parsed anew at each open, because the parsed form is bound to the schema and the code page of
  // the table opened now.
  if (!filterText_.empty()) filter_ = FilterExpr::Parse(filterText_, t.Schema(), t.CodePage());
  ResolveLink();
  t.Attach(this);
  state_ = DataSetState::Browse;
  calcValid_ = false;
  rangeVersion_ = 0;
  // The range and the first row, without scroll events: those follow the open event.
  Handler beforeScroll = std::move(BeforeScroll), afterScroll = std::move(AfterScroll);
  BeforeScroll = nullptr;
  AfterScroll = nullptr;
  try {
    // False means the cursor was destroyed on the way, so there is nothing to put the two handlers
    // back on.
    if (!MasterChanged(true)) return;
  } catch (...) {
    if (lives) {
      BeforeScroll = std::move(beforeScroll);
      AfterScroll = std::move(afterScroll);
    }
    throw;
  }
  BeforeScroll = std::move(beforeScroll);
  AfterScroll = std::move(afterScroll);
  if (AfterOpen) AfterOpen(*this);
  if (!lives) return;
  if (AfterScroll) AfterScroll(*this);
  if (!lives || !Notify(CursorEvent::StateChanged)) return;
  NotifyDetails(true);
}

void Cursor::Close() {
  if (!Active()) return;
  Lives lives(*this);
  if (BeforeClose) BeforeClose(*this);
  if (!lives) return;
  // An edit still open after BeforeClose is thrown away here, unposted and without the cancel
  // handlers.
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) state_ = DataSetState::Browse;
  table_->Detach(this);
  table_ = nullptr;  // the table may be unloaded while this cursor is closed
  DropVisibleRows();
  state_ = DataSetState::Inactive;
  idx_ = npos;
  eof_ = bof_ = true;
  if (!NotifyRows(RowNotice::Kind::Reset)) return;
  if (AfterClose) AfterClose(*this);
  if (!lives || !Notify(CursorEvent::StateChanged)) return;
  // The details read their master again and find it closed. MasterPrefix takes that as no link, so
  // they are no longer limited to its rows.
  NotifyDetails(true);
}

void Cursor::RequireActive() const {
  if (!Active())
    throw DatabaseError(DbErrorKind::ClosedCursor, "Operacja na zamkniętym kursorze " + name_ + ".");
}

void Cursor::NoSuchField(int index) const {
  throw DatabaseError(DbErrorKind::NotFound, "Kursor " + name_ + " nie ma pola nr " + std::to_string(index) + ".");
}

// Gives null for an unknown name and before the first open, when there are no slots yet;
// FieldByName throws in both cases. A slot of another name is stepped over, and the first free one
// ends the search.
Field* Cursor::FindField(std::string_view name) {
  if (nameSlots_.empty()) return nullptr;
  const size_t mask = nameSlots_.size() - 1;
  for (size_t s = NameHash(name) & mask;; s = (s + 1) & mask) {
    const int32_t k = nameSlots_[s];
    if (k < 0) return nullptr;
    const auto& [lowered, index] = nameIndex_[static_cast<size_t>(k)];
    if (SameLowered(name, lowered)) return fields_[static_cast<size_t>(index)].get();
  }
}

Field& Cursor::FieldByName(std::string_view name) {
  if (Field* f = FindField(name)) return *f;
  throw DatabaseError(DbErrorKind::NotFound, "Kursor " + name_ + ": nie znaleziono pola '" +
                                                 std::string(name) + "'.");
}

// ---------------------------------------------------------------- records and range

const uint8_t* Cursor::CalcRecord() {
  if (calcBuf_.empty()) return calcBuf_.data();
  // A calculated field read inside OnCalcFields gets the buffer as filled so far, as a new
  // computation would call the handler again without end.
  if (inCalc_) return calcBuf_.data();
  bool editing = state_ == DataSetState::Edit || state_ == DataSetState::Insert;
  ResolvePosition();
  // Row and version together tell whether the buffer is current. During an edit they are the
  // marker npos - 1 and bufGen_, which each assignment raises; otherwise they are the row and the
  // table's DataVersion, so a change to another row also has the values computed again.
  size_t row = editing ? npos - 1 : idx_;
  uint64_t ver = editing ? bufGen_ : (table_ ? table_->DataVersion() : 0);
  if (calcValid_ && calcRow_ == row && calcVersion_ == ver) return calcBuf_.data();
  // Values of the row computed before must not remain in fields that the handler leaves unset.
  std::fill(calcBuf_.begin(), calcBuf_.end(), 0);
  if (OnCalcFields && ActiveRecord()) {
    inCalc_ = true;
    try {
      OnCalcFields(*this);
    } catch (...) {
      inCalc_ = false;
      throw;
    }
    inCalc_ = false;
  }
  calcValid_ = true;
  calcRow_ = row;
  calcVersion_ = ver;
  return calcBuf_.data();
}

// Encodes values for the leading key fields, from one up to the whole key, and throws for a table
// without a key. The buffer has the full key size, but `*len` counts only the bytes filled, and
// searches compare just those: of key fields of 4, 4 and 8 bytes, two values give 8.
std::vector<uint8_t> Cursor::BuildPrefix(const std::vector<Value>& values, size_t* len) const {
  const auto& sch = table_->Schema();
  if (!table_->Keyed())
    throw DatabaseError(DbErrorKind::InvalidOperation, "Tabela " + table_->FileName() + " nie ma klucza.");
  if (values.empty() || static_cast<int>(values.size()) > sch.keyFieldCount)
    throw DatabaseError(DbErrorKind::InvalidOperation, "Niewłaściwa liczba wartości klucza.");
  std::vector<uint8_t> p(table_->KeySize(), 0);
  size_t off = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    Value v = values[i];
    const FieldDef& f = sch.fields[i];
    // Numbers given for integer fields and the reverse are converted as assignments would.
    if (f.type == FieldType::Long || f.type == FieldType::AutoInc || f.type == FieldType::Short) {
      if (auto d = std::get_if<double>(&v)) v = int64_t(RoundToInt(*d));
    } else if (f.type == FieldType::Number) {
      if (auto n = std::get_if<int64_t>(&v)) v = double(*n);
    }
    EncodeField(f, p.data() + off, v, table_->CodePage());
    off += f.size;
  }
  *len = off;
  return p;
}

// Encodes the master's link values as they would stand in a row of this table. `*linked` stays
// false without an open master or link fields. For a link on the leading key fields `*len` gives
// the prefix length. For another link it stays 0 and the result is a whole record, of which
// PassesFilter compares the linked fields.
std::vector<uint8_t> Cursor::MasterPrefix(size_t* len, bool* linked) const {
  *len = 0;
  *linked = false;
  std::vector<uint8_t> p;
  if (!master_ || !table_ || linkFields_.empty()) return p;
  if (!master_->Active()) return p;  // a closed master does not restrict
  *linked = true;
  const auto& sch = table_->Schema();
  const auto& off = table_->Offsets();
  // A link on the leading key fields needs their bytes only; any other link's fields are compared
  // where they lie in a row. Zero-filled either way.
  p.resize(rangeByKey_ ? off[linkFields_.size()] : table_->RecordSize());
  for (size_t k = 0; k < linkFields_.size(); ++k) {
    int fi = linkFields_[k];
    Field* mf = master_->FindField(masterFieldNames_[k]);
    // A field the master lacks links by an empty value, while ResolveLink throws for one missing
    // in this table.
    Value v = mf ? mf->AsValue() : Value{};
    const FieldDef& f = sch.fields[fi];
    // The two sides may differ in type. A master Number of 3.0 becomes the whole number 3 here, so
    // that its bytes match those of a Long field.
    if (f.type == FieldType::Long || f.type == FieldType::AutoInc || f.type == FieldType::Short) {
      if (auto d = std::get_if<double>(&v)) v = int64_t(RoundToInt(*d));
    } else if (f.type == FieldType::Number) {
      if (auto n = std::get_if<int64_t>(&v)) v = double(*n);
    }
    EncodeField(f, p.data() + off[fi], v, table_->CodePage());
  }
  if (rangeByKey_) *len = p.size();
  return p;
}

// Finds the half-open range lo_ to hi_ again unless it was found at the table's present
// StructureVersion. Setting rangeVersion_ to 0 forces a new search. Code that reads lo_ or hi_
// directly must call this first, or it may see old bounds.
void Cursor::EnsureRange() {
  if (!table_) return;
  if (rangeVersion_ == table_->StructureVersion()) return;
  // A filter that requires the key fields after the master's to hold whole numbers ("(N1 = 3) and
  // (N2 = 7)" under a link on N0) narrows the range to the rows holding them: rows outside it
  // would fail the filter anyway, which the rows inside still pass through.
  const bool byKey = rangeLinked_ && rangeByKey_;
  std::vector<uint8_t> prefix;
  size_t len = 0;
  if (byKey) {
    prefix.assign(rangePrefix_.begin(), rangePrefix_.begin() + static_cast<std::ptrdiff_t>(rangeLen_));
    len = rangeLen_;
  }
  if (filtered_ && !filter_.Empty() && table_->Keyed()) {
    const auto& sch = table_->Schema();
    const auto& off = table_->Offsets();
    // Key fields are added in order up to the first one the filter does not fix, as a prefix
    // cannot have a gap. With the key N0, N1, N2, a link on N0 and a filter that fixes only N2,
    // the range stays that of N0.
    for (size_t k = byKey ? linkFields_.size() : 0; static_cast<int>(k) < sch.keyFieldCount; ++k) {
      const std::optional<int64_t> v = filter_.RequiredInteger(off[k]);
      if (!v) break;
      prefix.resize(off[k + 1]);
      EncodeField(sch.fields[k], prefix.data() + off[k], *v);
      len = off[k + 1];
    }
  }
  if (len > 0) {
    lo_ = table_->LowerBound(prefix.data(), len);
    hi_ = table_->UpperBound(prefix.data(), len);
  } else {
    lo_ = 0;
    hi_ = table_->RowCount();
  }
  prefix.resize(len);
  // Kept so that KeepRangeOverKeyChange can place a changed row against the range without a
  // search. An empty key stands for the whole table.
  rangeKey_ = std::move(prefix);
  rangeVersion_ = table_->StructureVersion();
}

// A recomputation re-keys runs of rows in order (chainages shifted along a route): each row's key
// changes where it stands, and finding the range again for every one of them cost every cursor on
// the table two searches of it per row.
void Cursor::KeepRangeOverKeyChange(size_t at) {
  // The shortcut holds only when the range was current exactly one version ago, so that this key
  // change is the single thing it has missed.
  if (rangeVersion_ == 0 || rangeVersion_ + 1 != table_->StructureVersion()) return;  // not current before
  const auto sideOf = [](int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; };
  // `was` places the row by its index and `is` by its new key: before, in or after the range. The
  // same side leaves both bounds right. If row 19, the last of a range 10 to 20, gets a key past
  // the range, the two are 0 and 1, so the version stays behind and EnsureRange searches again.
  const int was = at < lo_ ? -1 : at < hi_ ? 0 : 1;
  const int is = rangeKey_.empty() ? 0 : sideOf(std::memcmp(table_->Row(at), rangeKey_.data(), rangeKey_.size()));
  if (was == is) rangeVersion_ = table_->StructureVersion();
}

// Tests a row against a link outside the key, then the parsed filter, then the handler. The link
// holds even with filtering off. The key range is not looked at, so callers test it themselves.
bool Cursor::PassesFilter(size_t i) {
  const uint8_t* r = table_->Row(i);
  if (rangeLinked_ && !rangeByKey_) {
    const auto& off = table_->Offsets();
    for (int fi : linkFields_)
      if (std::memcmp(r + off[fi], rangePrefix_.data() + off[fi], off[fi + 1] - off[fi]) != 0) return false;
  }
  if (!filtered_) return true;
  if (!filter_.Empty() && !filter_.Matches(r)) return false;
  if (OnFilterRecord) {
    // filterRec_ points at the row under test while the handler runs. The former pointer comes
    // back even after a throw, so a test made inside another test does not disturb the outer one.
    const uint8_t* saved = filterRec_;
    filterRec_ = r;
    bool ok;
    try {
      ok = OnFilterRecord(*this);
    } catch (...) {
      filterRec_ = saved;
      throw;
    }
    filterRec_ = saved;
    return ok;
  }
  return true;
}

bool Cursor::Visible(size_t i) {
  EnsureRange();
  return i != npos && i >= lo_ && i < hi_ && PassesFilter(i);
}

// Rows a search asks one by one before it turns to the kept visible rows.
constexpr size_t kRowsAskedBeforeTheSet = 64;

// Gives the first visible row at or after `i`, or npos. When rows need checks, up to 64 are asked
// singly and only a longer search has the whole set built, so a step to a near row in a large
// table does not pay for filtering all of it.
size_t Cursor::FirstVisibleFrom(size_t i) {
  EnsureRange();
  size_t k = std::max(i, lo_);
  if (k >= hi_) return npos;
  if (!RowChecks()) return k;
  const RowSet* rows = KeptRows(false);
  for (const size_t stop = std::min(hi_, k + kRowsAskedBeforeTheSet); !rows && k < stop; ++k)
    if (PassesFilter(k)) return k;
  if (!rows && k < hi_) rows = KeptRows(true);
  if (rows) {
    // Rank counts the visible rows before `k`, which is also the zero-based number of the next
    // one. With rows 3, 7 and 9 visible and k = 5, Rank gives 1 and Select(1) gives 7.
    const size_t before = rows->Rank(k);
    const size_t n = before < rows->Count() ? rows->Select(before) : npos;
    return n < hi_ ? n : npos;
  }
  // Reached when KeptRows has no set to give, as with a filter handler. The search goes on from
  // where the first loop stopped.
  for (; k < hi_; ++k)
    if (PassesFilter(k)) return k;
  return npos;
}

// The mirror of FirstVisibleFrom, except that `i` itself is left out. Prior passes idx_ to skip
// the current row, and Last passes hi_, one past the end, to take in the last row.
size_t Cursor::LastVisibleUpTo(size_t i) {
  EnsureRange();
  size_t k = std::min(i, hi_);
  if (k <= lo_) return npos;
  if (!RowChecks()) return k - 1;
  const RowSet* rows = KeptRows(false);
  // The inner minimum keeps the unsigned subtraction from going below lo_: with k = 10 and lo_ = 3
  // the loop stops at 3.
  for (const size_t stop = k - std::min(k - lo_, kRowsAskedBeforeTheSet); !rows && k > stop;)
    if (PassesFilter(--k)) return k;
  if (!rows && k > lo_) rows = KeptRows(true);
  if (rows) {
    const size_t before = rows->Rank(k);
    const size_t n = before > 0 ? rows->Select(before - 1) : npos;
    return n != npos && n >= lo_ ? n : npos;
  }
  while (k > lo_)
    if (PassesFilter(--k)) return k;
  return npos;
}

// Gives the kept set only when it is current. With `make` it may build one, though not for a
// filter handler, whose set is built by the methods that count rows. A handler not declared to
// read the table alone gets no set, as its answers may change without a new DataVersion.
const RowSet* Cursor::KeptRows(bool make) {
  const bool callback = filtered_ && static_cast<bool>(OnFilterRecord);
  if (callback && !FilterRecordReadsTableOnly) return nullptr;
  if (visValid_ && visVersion_ == table_->DataVersion() && visCallback_ == callback &&
      vis_.Size() == table_->RowCount())
    return &vis_;
  return make && !callback ? VisibleRows() : nullptr;
}

// Tests each row of the range once and keeps the answers, so that counts and record numbers turn
// into lookups until the table changes.
const RowSet* Cursor::VisibleRows() {
  const bool callback = filtered_ && static_cast<bool>(OnFilterRecord);
  if (callback && !FilterRecordReadsTableOnly) return nullptr;
  EnsureRange();
  if (visValid_ && visVersion_ == table_->DataVersion() && visCallback_ == callback &&
      vis_.Size() == table_->RowCount())
    return &vis_;
  // Marked invalid while it is filled, so that a throw from PassesFilter cannot leave half a set
  // that looks current.
  visValid_ = false;
  const uint64_t version = table_->DataVersion();  // a handler that writes to the table outdates the set
  vis_.Reset(table_->RowCount());
  for (size_t k = lo_; k < hi_; ++k)
    if (PassesFilter(k)) vis_.Set(k, true);
  visValid_ = true;
  visVersion_ = version;
  visCallback_ = callback;
  return &vis_;
}

// A table change has arrived that added `rows` rows: true when the visible rows were current just
// before it and the filter looks at the row alone, so they can follow it; otherwise they are dropped.
bool Cursor::FollowChange(int rows) {
  if (!visValid_) return false;
  // The set may follow only an unbroken chain of changes: its version must be exactly one behind,
  // and its size plus `rows` must be the table's new count. After true the version has already
  // moved on, so the caller has to apply the change to vis_ itself.
  if (table_ && visVersion_ + 1 == table_->DataVersion() && !(filtered_ && OnFilterRecord) &&
      vis_.Size() + rows == table_->RowCount()) {
    visVersion_ = table_->DataVersion();
    return true;
  }
  visValid_ = false;
  return false;
}

bool Cursor::InKeyRange(size_t i) const {
  // Compares the row's own bytes instead of asking lo_ and hi_, which may be out of date while a
  // table change is being reported.
  return !(rangeLinked_ && rangeByKey_) || std::memcmp(table_->Row(i), rangePrefix_.data(), rangeLen_) == 0;
}

// This and the next two may run only after FollowChange has returned true for the same change.
void Cursor::VisibleRowCame(size_t at) { vis_.InsertAt(at, InKeyRange(at) && PassesFilter(at)); }
void Cursor::VisibleRowWent(size_t at) { vis_.EraseAt(at); }
void Cursor::VisibleRowChanged(size_t at) { vis_.Set(at, InKeyRange(at) && PassesFilter(at)); }

void Cursor::ResolvePosition() {
  // RowDeleted merely sets the flag, and the move waits until the position is needed. By then idx_
  // names the row that followed the deleted one, so the search starts there and falls back to the
  // rows before it. With none left, both end flags are set.
  if (!rowGone_ || !table_) return;
  rowGone_ = false;
  if (idx_ == npos) return;
  size_t n = FirstVisibleFrom(idx_);
  if (n == npos) n = LastVisibleUpTo(idx_);
  idx_ = n;
  if (idx_ == npos) eof_ = bof_ = true;
}

// False means that a listener destroyed the cursor, and the caller must return without touching a
// member. While controls are disabled nothing is sent, and EnableControls later makes up for it
// with one DataSetChanged.
bool Cursor::Notify(CursorEvent e) {
  if (disableCount_ > 0) {
    pendingDataSetChanged_ = true;
    return true;
  }
  if (!listeners_) return true;
  const auto list = listeners_;  // kept whatever the listeners do to the cursor's list or the cursor
  Lives lives(*this);
  for (const auto& [id, l] : *list) {
    l(*this, e);
    if (!lives) return false;
  }
  return true;
}

bool Cursor::SetState(DataSetState s) {
  if (state_ == s) return true;
  state_ = s;
  return Notify(CursorEvent::StateChanged);
}

// Has each open detail look at the master's row again. `force` resets a detail even when its link
// values are unchanged. The result is false once this cursor is gone.
bool Cursor::NotifyDetails(bool force) {
  if (details_.empty()) return true;
  auto copy = details_;
  Lives lives(*this);
  for (Cursor* d : copy) {
    // One that a listener destroyed or let go meanwhile has left the list.
    if (std::find(details_.begin(), details_.end(), d) == details_.end()) continue;
    if (d->Active()) d->MasterChanged(force);
    if (!lives) return false;
  }
  return true;
}

// Ends a pending edit before the cursor moves. If the post is refused, its exception passes
// through here, so the move does not take place and the edit stays open.
bool Cursor::LeaveEdit() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return true;
  Lives lives(*this);
  CheckBrowseMode();
  return static_cast<bool>(lives);
}

// When the link values differ, or with `force`, this ends the cursor's own edit, finds the range
// again and goes to its first visible row. Its own details are told in turn, so a change runs down
// a chain of cursors. False means the cursor was destroyed.
bool Cursor::MasterChanged(bool force) {
  if (!Active()) return true;
  size_t len = 0;
  bool linked = false;
  std::vector<uint8_t> p = MasterPrefix(&len, &linked);
  if (!force && linked == rangeLinked_ && p == rangePrefix_) {
    // Same master values; rows may have arrived under them since (a master post that carried its
    // detail rows along), so a cursor without a current row takes the first one.
    ResolvePosition();
    if (idx_ == npos && state_ == DataSetState::Browse) {
      // The range may have been found before the detail rows arrived, so it has to be searched
      // again.
      rangeVersion_ = 0;
      idx_ = FirstVisibleFrom(0);
      bof_ = true;
      eof_ = idx_ == npos;
      if (idx_ != npos) {
        calcValid_ = false;
        Lives lives(*this);
        if (AfterScroll) AfterScroll(*this);
        return lives && Notify(CursorEvent::Scrolled);
      }
    }
    return true;
  }
  Lives lives(*this);
  // The edit ends while rangePrefix_ still holds the old master values, so a posted row is judged
  // against the range it was edited under.
  CheckBrowseMode();
  if (!lives) return false;
  rangePrefix_ = std::move(p);
  rangeLen_ = len;
  rangeLinked_ = linked;
  rangeVersion_ = 0;
  DropVisibleRows();
  if (BeforeScroll) BeforeScroll(*this);
  if (!lives) return false;
  rowGone_ = false;
  idx_ = FirstVisibleFrom(0);
  bof_ = true;
  eof_ = idx_ == npos;
  calcValid_ = false;
  if (!NotifyRows(RowNotice::Kind::Reset)) return false;
  if (AfterScroll) AfterScroll(*this);
  if (!lives || !NotifyDetails(false)) return false;
  return Notify(CursorEvent::DataSetChanged);
}

// A null `master` takes the link away. An empty `masterFields` means that the master's fields bear
// the names in `fields`.
void Cursor::SetMaster(Cursor* master, const std::vector<std::string>& fields,
                       const std::vector<std::string>& masterFields) {
  if (master && (masterFields.empty() ? fields.size() : masterFields.size()) != fields.size())
    throw DatabaseError(DbErrorKind::InvalidOperation, "Niezgodne pola powiązania kursora " + name_ + ".");
  // The cursor leaves its former master's list first, so two masters never both drive it.
  if (master_) std::erase(master_->details_, this);
  master_ = master;
  linkFieldNames_.clear();
  masterFieldNames_.clear();
  linkFields_.clear();
  rangeByKey_ = true;
  DropVisibleRows();
  if (master_) {
    master_->details_.push_back(this);
    linkFieldNames_ = fields;
    masterFieldNames_ = masterFields.empty() ? fields : masterFields;
  }
  // The link's fields are found in the table when the cursor opens (the file may not exist yet).
  if (Active()) {
    ResolveLink();
    MasterChanged(true);
  }
}

// Turns the link's names into field indexes, or leaves the list empty while no table is open.
// Fields 0 and 1 of the key in that order make a key range; field 1 alone, or 1 before 0, does not
// and is compared row by row.
void Cursor::ResolveLink() {
  linkFields_.clear();
  rangeByKey_ = true;
  DropVisibleRows();
  if (!master_ || !table_) return;
  const auto& sch = table_->Schema();
  for (size_t k = 0; k < linkFieldNames_.size(); ++k) {
    int fi = sch.FieldIndex(linkFieldNames_[k]);
    if (fi < 0)
      throw DatabaseError(DbErrorKind::NotFound,
                          "Kursor " + name_ + ": nie znaleziono pola '" + linkFieldNames_[k] + "'.");
    linkFields_.push_back(fi);
    // A link on the leading key fields is a key range; any other is checked row by row.
    if (fi != static_cast<int>(k) || static_cast<int>(k) >= sch.keyFieldCount) rangeByKey_ = false;
  }
}

// ---------------------------------------------------------------- navigation

void Cursor::MoveTo(size_t index, bool fireScroll) {
  (void)fireScroll;
  // Sets the position alone; the end flags and the events are the caller's work. rowGone_ is
  // cleared because it spoke of the position just left.
  idx_ = index;
  rowGone_ = false;
  calcValid_ = false;
}

bool Cursor::AfterPositionChange() {
  Lives lives(*this);
  if (AfterScroll) AfterScroll(*this);
  // Details follow their master before anyone hears of the move: a listener reads them.
  if (!lives || !NotifyDetails(false)) return false;
  return Notify(CursorEvent::Scrolled);
}

void Cursor::First() {
  RequireActive();
  if (!LeaveEdit()) return;
  if (BeforeScroll) BeforeScroll(*this);
  MoveTo(FirstVisibleFrom(0), true);
  // bof_ is set even when there are rows, while eof_ here means that there are none. A loop that
  // runs from First until the end flag is set therefore skips an empty set.
  bof_ = true;
  eof_ = idx_ == npos;
  AfterPositionChange();
}

void Cursor::Last() {
  RequireActive();
  if (!LeaveEdit()) return;
  if (BeforeScroll) BeforeScroll(*this);
  // hi_ is passed as an argument below, so it must be current before the call; the check inside
  // LastVisibleUpTo would come too late for it.
  EnsureRange();
  MoveTo(LastVisibleUpTo(hi_), true);
  eof_ = true;
  bof_ = idx_ == npos;
  AfterPositionChange();
}

void Cursor::Next() {
  RequireActive();
  if (!LeaveEdit()) return;
  ResolvePosition();
  if (idx_ == npos) {
    eof_ = true;
    return;
  }
  if (BeforeScroll) BeforeScroll(*this);
  size_t n = FirstVisibleFrom(idx_ + 1);
  // Past the last row the cursor stays where it is and only the flag rises, yet both scroll
  // handlers and the listeners are still called. Prior does the same at the start.
  if (n == npos) {
    eof_ = true;
  } else {
    MoveTo(n, true);
    eof_ = bof_ = false;
  }
  AfterPositionChange();
}

void Cursor::Prior() {
  RequireActive();
  if (!LeaveEdit()) return;
  ResolvePosition();
  if (idx_ == npos) {
    bof_ = true;
    return;
  }
  if (BeforeScroll) BeforeScroll(*this);
  size_t n = LastVisibleUpTo(idx_);
  if (n == npos) {
    bof_ = true;
  } else {
    MoveTo(n, true);
    eof_ = bof_ = false;
  }
  AfterPositionChange();
}

// Gives the signed number of rows passed, cut short at an end. From the second of five rows,
// MoveBy(10) gives 3 and sets eof_, and MoveBy(-4) gives -1 and sets bof_.
int Cursor::MoveBy(int distance) {
  RequireActive();
  if (!LeaveEdit()) return 0;
  ResolvePosition();
  if (distance == 0 || idx_ == npos) return 0;
  if (BeforeScroll) BeforeScroll(*this);
  int moved = 0;
  size_t cur = idx_;
  while (moved != distance) {
    size_t n = distance > 0 ? FirstVisibleFrom(cur + 1) : LastVisibleUpTo(cur);
    if (n == npos) {
      if (distance > 0) eof_ = true;
      else bof_ = true;
      break;
    }
    cur = n;
    moved += distance > 0 ? 1 : -1;
  }
  if (moved != 0) {
    MoveTo(cur, true);
    if (moved == distance) eof_ = bof_ = false;
  }
  AfterPositionChange();
  return moved;
}

bool Cursor::IsEmpty() {
  RequireActive();
  // A row being inserted counts here although the table does not hold it yet. RecordCount leaves
  // it out.
  if (state_ == DataSetState::Insert) return false;
  return FirstVisibleFrom(0) == npos;
}

int Cursor::RecordCount() {
  RequireActive();
  EnsureRange();
  // With no checks per row the width of the range is the count. Otherwise the kept set answers,
  // and the loop below remains for filter handlers that get no set.
  if (!RowChecks()) return static_cast<int>(hi_ - lo_);
  if (const RowSet* rows = VisibleRows()) return static_cast<int>(rows->Count());
  int n = 0;
  for (size_t k = lo_; k < hi_; ++k)
    if (PassesFilter(k)) ++n;
  return n;
}

// The one-based place among the visible rows, or 0 when there is no current row or it is hidden.
// With rows 3, 7 and 9 visible and the cursor on 7, Rank gives 1 and the result is 2.
int Cursor::RecNo() {
  RequireActive();
  ResolvePosition();
  if (idx_ == npos) return 0;
  EnsureRange();
  if (!RowChecks()) return idx_ >= lo_ && idx_ < hi_ ? static_cast<int>(idx_ - lo_ + 1) : 0;
  if (const RowSet* rows = VisibleRows())
    return idx_ < rows->Size() && rows->Test(idx_) ? static_cast<int>(rows->Rank(idx_) + 1) : 0;
  if (!Visible(idx_)) return 0;
  int n = 0;
  for (size_t k = lo_; k <= idx_; ++k)
    if (PassesFilter(k)) ++n;
  return n;
}

void Cursor::SetRecNo(int recNo) {
  RequireActive();
  if (!LeaveEdit()) return;
  EnsureRange();
  size_t at = npos;
  if (recNo >= 1) {
    const auto k = static_cast<size_t>(recNo);
    if (!RowChecks()) {
      // Record 1 is lo_ itself: with lo_ = 40, record 3 is row 42.
      if (k <= hi_ - lo_) at = lo_ + k - 1;
    } else if (const RowSet* rows = VisibleRows()) {
      if (k <= rows->Count()) at = rows->Select(k - 1);
    } else {
      size_t n = 0;
      for (size_t i = lo_; i < hi_ && at == npos; ++i)
        if (PassesFilter(i) && ++n == k) at = i;
    }
  }
  // A number below 1 or past the last row leaves the position alone and fires no scroll event,
  // though a pending edit has been ended by then.
  if (at == npos) return;
  if (BeforeScroll) BeforeScroll(*this);
  MoveTo(at, true);
  eof_ = bof_ = false;
  AfterPositionChange();
}

size_t Cursor::RowIndex() {
  ResolvePosition();
  return idx_;
}

// Goes to the first visible row whose key begins with `values`. Hidden matches are stepped over,
// and the first row with other leading bytes ends the search. On a miss the position stays.
bool Cursor::FindKey(const std::vector<Value>& values) {
  RequireActive();
  if (!LeaveEdit()) return false;
  size_t len = 0;
  std::vector<uint8_t> p = BuildPrefix(values, &len);
  size_t i = table_->LowerBound(p.data(), len);
  for (; i < table_->RowCount(); ++i) {
    if (std::memcmp(table_->Row(i), p.data(), len) != 0) return false;
    if (Visible(i)) {
      if (BeforeScroll) BeforeScroll(*this);
      MoveTo(i, true);
      eof_ = bof_ = false;
      AfterPositionChange();
      return true;
    }
  }
  return false;
}

// Takes the first visible row at or past the key, or the last visible one when none lies there.
// The cursor is left without a row only when nothing is visible.
void Cursor::FindNearest(const std::vector<Value>& values) {
  RequireActive();
  if (!LeaveEdit()) return;
  size_t len = 0;
  std::vector<uint8_t> p = BuildPrefix(values, &len);
  size_t i = FirstVisibleFrom(table_->LowerBound(p.data(), len));
  if (BeforeScroll) BeforeScroll(*this);
  if (i == npos) {
    EnsureRange();
    i = LastVisibleUpTo(hi_);
  }
  MoveTo(i, true);
  eof_ = bof_ = i == npos;
  AfterPositionChange();
}

// Encodes the value as the field stores it and asks the table for the rows holding those bytes;
// the first one inside the range that passes the filter is taken. When there is none the position
// stays.
bool Cursor::Locate(std::string_view fieldName, const Value& value) {
  RequireActive();
  if (!LeaveEdit()) return false;
  Field& f = FieldByName(fieldName);
  if (f.Calculated())
    throw DatabaseError(DbErrorKind::InvalidOperation, "Kursor " + name_ + ": pole obliczane '" +
                                                           std::string(fieldName) + "' nie jest w tabeli.");
  const FieldDef& def = table_->Schema().fields[f.Index()];
  Value v = value;
  // Numbers given for integer fields and the reverse are converted as assignments would.
  if (def.type == FieldType::Long || def.type == FieldType::AutoInc || def.type == FieldType::Short) {
    if (auto d = std::get_if<double>(&v)) v = int64_t(RoundToInt(*d));
  } else if (def.type == FieldType::Number) {
    if (auto n = std::get_if<int64_t>(&v)) v = double(*n);
  }
  std::vector<uint8_t> bytes(def.size, 0);
  EncodeField(def, bytes.data(), v, table_->CodePage());
  EnsureRange();
  size_t at = npos;
  for (size_t i : table_->RowsWithValue(f.Index(), bytes.data()))
    if (i >= lo_ && i < hi_ && PassesFilter(i)) {
      at = i;
      break;
    }
  if (at == npos) return false;
  if (BeforeScroll) BeforeScroll(*this);
  MoveTo(at, true);
  eof_ = bof_ = false;
  AfterPositionChange();
  return true;
}

void Cursor::GotoCurrent(Cursor& other) {
  RequireActive();
  if (other.table_ != table_)
    throw DatabaseError(DbErrorKind::InvalidOperation, "Kursory " + name_ + " i " + other.name_ + " dotyczą różnych tabel.");
  // Ending this cursor's edit runs handlers that may destroy `other`, so both cursors are checked
  // before going on.
  Lives otherLives(other);
  if (!LeaveEdit() || !otherLives) return;
  other.ResolvePosition();
  if (BeforeScroll) BeforeScroll(*this);
  MoveTo(other.idx_, true);
  eof_ = bof_ = idx_ == npos;
  AfterPositionChange();
}

void Cursor::Refresh() {
  RequireActive();
  if (!LeaveEdit()) return;
  // The range is read again. Without a filter handler (which a refresh asks again) the visible
  // rows stay while the range is the same: they follow every change of the table. Rows the
  // listeners were told had gone with an emptying come back whatever the range.
  const size_t lo = lo_, hi = hi_;
  rangeVersion_ = 0;
  EnsureRange();
  const bool rangeChanged = lo_ != lo || hi_ != hi || (filtered_ && OnFilterRecord) || rowsDropped_;
  if (rangeChanged) DropVisibleRows();
  ResolvePosition();
  // The current row is kept if it is still visible. Otherwise the next visible row is taken, or
  // failing that the one before, so a refresh moves the cursor as little as it can.
  if (idx_ != npos && !Visible(idx_)) {
    size_t n = FirstVisibleFrom(idx_);
    if (n == npos) n = LastVisibleUpTo(idx_);
    idx_ = n;
  }
  if (idx_ == npos) idx_ = FirstVisibleFrom(0);
  eof_ = bof_ = idx_ == npos;
  calcValid_ = false;
  // Row listeners get a reset only when the set of rows may differ. DataSetChanged below does not
  // depend on that, as values may have changed inside the same rows.
  if (rangeChanged && !NotifyRows(RowNotice::Kind::Reset)) return;
  if (!NotifyDetails(false)) return;
  Notify(CursorEvent::DataSetChanged);
}

// ---------------------------------------------------------------- editing

void Cursor::CheckBrowseMode() {
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
    // modified_ is set by assignments, those made in OnNewRecord among them. An insert in which no
    // field was assigned is therefore dropped here and never reaches the table.
    if (modified_) Post();
    else Cancel();
  }
}

// Builds the new row in buf_; the table gets it at the post. insertReturn_ remembers the row it
// was begun at, for its place in the table and for a cancel, or the marker npos - 1 for an append.
void Cursor::Insert() {
  RequireActive();
  if (!LeaveEdit()) return;
  Lives lives(*this);
  // A table in another code page is recoded before the buffer takes text, so that what is typed
  // keeps every letter of 1250.
  table_->RecodeTo1250();
  if (!lives) return;
  if (BeforeInsert) BeforeInsert(*this);
  if (!lives) return;
  if (BeforeScroll) BeforeScroll(*this);
  if (!lives) return;
  ResolvePosition();
  // Kept for the catch below, as insertReturn_ may hold the append marker, which is no row to
  // return to.
  const size_t here = idx_;
  // An append is marked before anyone is told of the new row, so that it shows at the end.
  insertReturn_ = std::exchange(appendNext_, false) ? npos - 1 : idx_;
  buf_.assign(table_->RecordSize(), 0);
  editRowGone_ = false;
  // A detail's new row belongs to the master's current row.
  if (rangeLinked_) {
    // For a key link rangePrefix_ is the start of a row, for another link a whole record. The
    // field offsets are the same in both, so one loop serves either kind.
    const auto& off = table_->Offsets();
    for (int fi : linkFields_)
      std::memcpy(buf_.data() + off[fi], rangePrefix_.data() + off[fi], off[fi + 1] - off[fi]);
  }
  // Cleared after the link fields are copied, so filling those in does not count as a change by
  // itself.
  modified_ = false;
  ++bufGen_;
  state_ = DataSetState::Insert;
  try {
    // Runs in the Insert state, without which WritableData would refuse the default values. If the
    // handler throws, the insert is undone with no cancel event.
    if (OnNewRecord) OnNewRecord(*this);
  } catch (...) {
    if (lives) {
      state_ = DataSetState::Browse;
      idx_ = here;
    }
    throw;
  }
  if (!lives || !Notify(CursorEvent::StateChanged)) return;
  if (AfterInsert) AfterInsert(*this);
  if (!lives) return;
  if (AfterScroll) AfterScroll(*this);
}

void Cursor::Append() {
  // Marks an append: unkeyed tables put the row at the end.
  appendNext_ = true;
  Lives lives(*this);
  try {
    Insert();
  } catch (...) {
    // A failure before Insert has used the mark must not turn the next plain Insert into an
    // append.
    if (lives) appendNext_ = false;
    throw;
  }
}

// Does nothing when an edit or an insert is already open, and starts an insert when no row is
// visible.
void Cursor::Edit() {
  RequireActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  if (IsEmpty()) {
    Insert();
    return;
  }
  ResolvePosition();
  if (idx_ == npos) throw DatabaseError(DbErrorKind::InvalidOperation, "Brak bieżącego rekordu.");
  Lives lives(*this);
  table_->RecodeTo1250();  // as Insert does; the current row moves with its row
  if (!lives) return;
  if (BeforeEdit) {
    if (ownEditEvents_)
      ownEditEvents_->beforeEdit_(*this);
    else
      BeforeEdit(*this);
    if (!lives) return;
  }
  // Fetched only now, as the recoding and BeforeEdit may have changed the table. The edit works on
  // a copy, so the table keeps its own row until the post, and a cancel has only to leave the copy
  // behind.
  const uint8_t* r = table_->Row(idx_);
  buf_.assign(r, r + table_->RecordSize());
  modified_ = false;
  editRowGone_ = false;
  ++bufGen_;
  if (!SetState(DataSetState::Edit)) return;
  if (AfterEdit) AfterEdit(*this);
}

// While this object lives, its two handlers stand in for BeforeEdit and the fields' OnChange where
// those are set. The object in force before it is kept in outer_, so they may nest but have to end
// in reverse order.
Cursor::OwnEditEvents::OwnEditEvents(Cursor& c, Handler beforeEdit, std::function<void(Field&)> fieldChanged)
    : c_(c), lives_(c), beforeEdit_(std::move(beforeEdit)), fieldChanged_(std::move(fieldChanged)),
      outer_(c.ownEditEvents_) {
  c_.ownEditEvents_ = this;
}

Cursor::OwnEditEvents::~OwnEditEvents() {
  // The cursor may have gone first, and then there is nothing to restore.
  if (lives_) c_.ownEditEvents_ = outer_;
}

// Does nothing outside Edit and Insert. When BeforePost or the table throws, the state and the
// buffer stay as they are, so the row can be corrected and posted again.
void Cursor::Post() {
  RequireActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  Lives lives(*this);
  if (BeforePost) BeforePost(*this);
  if (!lives) return;
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;  // the handler ended it
  if (editRowGone_)
    throw DatabaseError(DbErrorKind::RecordDeleted, "Edytowany rekord został usunięty.");
  size_t at;
  // The table reports the change to this cursor too. With selfOp_ set, RowInserted and RowMoved
  // tell the row listeners but leave idx_ alone, as it is set below from the index the table
  // returned.
  selfOp_ = true;
  try {
    if (state_ == DataSetState::Insert) {
      // The cursor's append marker is not a row index and is turned into the value the table knows
      // for no given place.
      size_t where = insertReturn_ == npos - 1 ? Table::npos : insertReturn_;
      at = table_->Insert(buf_.data(), where);
    } else {
      // A changed key may move the row, so the position is taken from the result and not left at
      // idx_.
      at = table_->Update(idx_, buf_.data());
    }
  } catch (...) {
    if (lives) selfOp_ = false;
    throw;
  }
  // Every cursor on the table has heard of the change, this one's own listeners too.
  if (!lives) return;
  selfOp_ = false;
  state_ = DataSetState::Browse;
  modified_ = false;
  rowGone_ = false;
  idx_ = at;
  if (!Visible(idx_)) {
    // The posted row falls outside this cursor's range or filter.
    size_t n = FirstVisibleFrom(at);
    if (n == npos) n = LastVisibleUpTo(at);
    idx_ = n;
  }
  eof_ = bof_ = idx_ == npos;
  calcValid_ = false;
  if (AfterPost) AfterPost(*this);
  if (!lives || !Notify(CursorEvent::StateChanged) || !NotifyDetails(false)) return;
  Notify(CursorEvent::DataSetChanged);
}

void Cursor::Cancel() {
  RequireActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  Lives lives(*this);
  if (BeforeCancel) BeforeCancel(*this);
  if (!lives) return;
  // Read before the state changes: an edit never left its row, and only an insert needs its
  // position worked out again.
  bool wasInsert = state_ == DataSetState::Insert;
  state_ = DataSetState::Browse;
  modified_ = false;
  if (wasInsert) {
    // A plain insert goes back to the row it was begun at, or to the first visible one if that row
    // is gone or hidden. An append has no such row and goes to the last visible one.
    idx_ = insertReturn_ == npos - 1 ? npos : insertReturn_;
    if (idx_ == npos || idx_ >= table_->RowCount() || !Visible(idx_)) {
      EnsureRange();
      idx_ = insertReturn_ == npos - 1 ? LastVisibleUpTo(hi_) : FirstVisibleFrom(0);
    }
    eof_ = bof_ = idx_ == npos;
  }
  calcValid_ = false;
  if (AfterCancel) AfterCancel(*this);
  // RecordChanged goes out besides StateChanged because the fields now read the table's row again
  // and not the buffer.
  if (!lives || !Notify(CursorEvent::StateChanged) || !Notify(CursorEvent::RecordChanged)) return;
  NotifyDetails(false);
}

void Cursor::Delete() {
  RequireActive();
  // A row being inserted is not in the table yet, so dropping it is a cancel; the delete handlers
  // do not run.
  if (state_ == DataSetState::Insert) {
    Cancel();
    return;
  }
  // An edit with changes is posted before its row is deleted, so BeforeDelete sees those changes,
  // and a refused post stops the delete.
  if (!LeaveEdit()) return;
  Lives lives(*this);
  table_->RecodeTo1250();
  if (!lives) return;
  ResolvePosition();
  if (idx_ == npos || !Visible(idx_))
    throw DatabaseError(DbErrorKind::EmptyDataSet, "Nie można usunąć rekordu z pustego zbioru danych.");
  if (BeforeDelete) BeforeDelete(*this);
  if (!lives) return;
  if (BeforeScroll) BeforeScroll(*this);
  if (!lives) return;
  // After the deletion this index belongs to the next row: with row 2 gone, the former row 3 is
  // row 2. The search below starts there and turns back only at the end.
  size_t at = idx_;
  selfOp_ = true;
  try {
    table_->Delete(at);
  } catch (...) {
    if (lives) selfOp_ = false;
    throw;
  }
  if (!lives) return;
  selfOp_ = false;
  size_t n = FirstVisibleFrom(at);
  if (n == npos) n = LastVisibleUpTo(at);
  idx_ = n;
  eof_ = bof_ = idx_ == npos;
  calcValid_ = false;
  if (AfterDelete) AfterDelete(*this);
  if (!lives) return;
  if (AfterScroll) AfterScroll(*this);
  if (!lives || !NotifyDetails(false)) return;
  Notify(CursorEvent::DataSetChanged);
}

// Values go to the table's fields by position. Extra ones are ignored, and an empty one leaves the
// field as the link or OnNewRecord set it. If an assignment or the post fails, the started row is
// cancelled and the error passes on.
void Cursor::AppendRecord(const std::vector<Value>& values) {
  Lives lives(*this);
  Append();
  if (!lives) return;
  try {
    for (size_t i = 0; i < values.size() && i < table_->Schema().fields.size(); ++i) {
      if (!std::holds_alternative<std::monostate>(values[i])) fields_[i]->SetValue(values[i]);
      if (!lives) return;
    }
    Post();
  } catch (...) {
    if (lives && state_ == DataSetState::Insert) Cancel();
    throw;
  }
}

void Cursor::EmptyTable() {
  RequireActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
    Lives lives(*this);
    // The edit is dropped and not posted, as its row is about to go with all the others.
    Cancel();
    if (!lives) return;
  }
  table_->Empty();
}

// ---------------------------------------------------------------- filter and listeners

void Cursor::SetFilter(std::string_view expression) {
  if (Active() && !LeaveEdit()) return;
  filterText_ = std::string(expression);
  // A closed cursor that has a database opens the table just to get a schema to parse against.
  // Without one only the text is kept, and Open parses it.
  const Table* t = table_ ? table_ : db_ ? &db_->OpenTable(fileName_) : nullptr;
  if (t) filter_ = FilterExpr::Parse(filterText_, t->Schema(), t->CodePage());
  DropVisibleRows();
  rangeVersion_ = 0;  // the filter may narrow the key range
  // With filtering off the new expression hides nothing, so no reset is sent and the position
  // stays.
  if (Active() && filtered_) {
    if (!NotifyRows(RowNotice::Kind::Reset)) return;
    First();
  }
}

void Cursor::SetFiltered(bool on) {
  if (Active() && !LeaveEdit()) return;
  // The reset and the move to the first row follow even when `on` is the value already set.
  filtered_ = on;
  DropVisibleRows();
  rangeVersion_ = 0;
  if (Active()) {
    if (!NotifyRows(RowNotice::Kind::Reset)) return;
    First();
  }
}

// Calls nest, and each needs its own EnableControls. The last of those sends what was held back,
// at most one row reset and one DataSetChanged.
void Cursor::DisableControls() { ++disableCount_; }

void Cursor::EnableControls() {
  if (disableCount_ == 1 && pendingRowReset_) {
    // NotifyRows holds back at any count above 0, so the count is lowered for this one call and
    // raised again for the common path below. Row listeners thus hear of the reset before
    // DataSetChanged goes out.
    --disableCount_;
    pendingRowReset_ = false;
    if (!NotifyRows(RowNotice::Kind::Reset)) return;
    ++disableCount_;
  }
  if (disableCount_ > 0 && --disableCount_ == 0 && pendingDataSetChanged_) {
    pendingDataSetChanged_ = false;
    Notify(CursorEvent::DataSetChanged);
  }
}

namespace {

// Makes a new list and leaves the old one as it was, since Notify walks the list it started with.
// A listener may therefore add or remove others during a call: one removed is still called in that
// round, and one added is not.
template <class L>
void AddTo(std::shared_ptr<const std::vector<std::pair<int, L>>>& list, int id, L l) {
  auto next = list ? std::make_shared<std::vector<std::pair<int, L>>>(*list)
                   : std::make_shared<std::vector<std::pair<int, L>>>();
  next->emplace_back(id, std::move(l));
  list = std::move(next);
}

template <class L>
void RemoveFrom(std::shared_ptr<const std::vector<std::pair<int, L>>>& list, int id) {
  if (!list) return;
  auto next = std::make_shared<std::vector<std::pair<int, L>>>(*list);
  std::erase_if(*next, [id](const auto& p) { return p.first == id; });
  // An empty list turns into null, so Notify and NotifyRows return at once when nobody listens.
  if (next->empty()) list.reset();
  else list = std::move(next);
}

}  // namespace

int Cursor::AddListener(Listener l) {
  // Both kinds of listener draw their ids from this counter, so an id given to the wrong remove
  // call finds no entry.
  int id = nextListener_++;
  AddTo(listeners_, id, std::move(l));
  return id;
}

void Cursor::RemoveListener(int id) { RemoveFrom(listeners_, id); }

int Cursor::AddRowListener(RowListener l) {
  int id = nextListener_++;
  AddTo(rowListeners_, id, std::move(l));
  return id;
}

void Cursor::RemoveRowListener(int id) { RemoveFrom(rowListeners_, id); }

bool Cursor::NotifyRows(RowNotice::Kind kind, size_t at, size_t to) {
  // rowsDropped_ notes that an emptying was the last such news, which makes Refresh send a reset
  // even over an unchanged range. It is kept up before the early returns, so also with no listener
  // or with controls disabled.
  if (kind == RowNotice::Kind::Reset) rowsDropped_ = false;
  if (kind == RowNotice::Kind::Emptied) rowsDropped_ = true;
  if (!rowListeners_) return true;
  if (disableCount_ > 0) {
    // Single notices are not queued; whatever they were, one reset replaces them when the controls
    // come back.
    pendingRowReset_ = true;
    return true;
  }
  const RowNotice n{kind, at, to};
  const auto list = rowListeners_;
  Lives lives(*this);
  for (const auto& [id, l] : *list) {
    l(*this, n);
    if (!lives) return false;
  }
  return true;
}

bool Cursor::RowVisible(size_t index) {
  return Active() && table_ && index < table_->RowCount() && Visible(index);
}

// Gives table row indexes in rising order, not record numbers: a range that starts at row 40
// yields 40 first. A closed cursor gives an empty list.
std::vector<uint32_t> Cursor::VisibleRowIndexes() {
  std::vector<uint32_t> rows;
  if (!Active() || !table_) return rows;
  for (size_t i = FirstVisibleFrom(0); i != npos && i < table_->RowCount(); i = FirstVisibleFrom(i + 1))
    rows.push_back(static_cast<uint32_t>(i));
  return rows;
}

// Gives npos without an insert, for an append and for an insert begun with no current row.
// Otherwise it is the row the new one was begun at.
size_t Cursor::PendingInsertRow() const {
  if (state_ != DataSetState::Insert || insertReturn_ == npos - 1) return npos;
  return insertReturn_;
}

void Cursor::GotoRowIndex(size_t index) {
  RequireActive();
  if (!LeaveEdit()) return;
  // Tested after LeaveEdit, as a post may move or hide the row that `index` names.
  if (!RowVisible(index))
    throw DatabaseError(DbErrorKind::InvalidOperation, "Kursor " + name_ + ": wiersz poza zakresem.");
  if (BeforeScroll) BeforeScroll(*this);
  MoveTo(index, true);
  eof_ = bof_ = false;
  AfterPositionChange();
}

// Points readRec_ at a row without moving the cursor or firing an event, or at nothing when the
// index is out of range. The former pointer is kept in saved_.
Cursor::RowRead::RowRead(Cursor& c, size_t index) : c_(c), saved_(c.readRec_) {
  c_.readRec_ = c.table_ && index < c.table_->RowCount() ? c.table_->Row(index) : nullptr;
}

// ---------------------------------------------------------------- table notifications

void Cursor::RowInserted(size_t at) {
  // The kept set is brought up to date before anyone is told, as a listener may ask for the
  // visible rows. The other row callbacks keep the same order.
  if (FollowChange(1)) VisibleRowCame(at);
  if (selfOp_) {
    NotifyRows(RowNotice::Kind::Inserted, at);
    return;
  }
  // A row put at or before the current one pushes it down, so the cursor stays on its row: with
  // idx_ at 5, an insert at 3 or at 5 makes it 6.
  if (idx_ != npos && idx_ >= at) ++idx_;
  // The comparison with npos - 1 leaves both markers out; adding 1 to the append marker would turn
  // it into npos.
  if (state_ == DataSetState::Insert && insertReturn_ < npos - 1 && insertReturn_ >= at) ++insertReturn_;
  calcValid_ = false;
  if (!NotifyRows(RowNotice::Kind::Inserted, at)) return;
  Notify(CursorEvent::DataSetChanged);
}

void Cursor::RowDeleted(size_t at) {
  if (FollowChange(-1)) VisibleRowWent(at);
  if (selfOp_) {
    NotifyRows(RowNotice::Kind::Deleted, at);
    return;
  }
  // Strictly greater: when the very row the insert was begun at goes, the next one takes its index
  // and the place stays the same.
  if (state_ == DataSetState::Insert && insertReturn_ < npos - 1 && insertReturn_ > at) --insertReturn_;
  if (idx_ != npos) {
    if (idx_ > at) {
      --idx_;
    } else if (idx_ == at) {
      // The buffer no longer has a row to go back to, and Post will throw because of it. idx_
      // itself stays until ResolvePosition moves it.
      if (state_ == DataSetState::Edit) editRowGone_ = true;
      rowGone_ = true;
    }
  }
  calcValid_ = false;
  if (!NotifyRows(RowNotice::Kind::Deleted, at)) return;
  Notify(CursorEvent::DataSetChanged);
}

void Cursor::RowMoved(size_t from, size_t to) {
  // A row that kept its place has moved no other, so the range can be kept as well if its key is
  // still on the same side.
  if (from == to && table_) KeepRangeOverKeyChange(to);
  if (FollowChange(0)) vis_.Move(from, to, InKeyRange(to) && PassesFilter(to));
  if (selfOp_) {
    NotifyRows(RowNotice::Kind::Moved, from, to);
    return;
  }
  if (idx_ != npos) {
    if (idx_ == from) {
      idx_ = to;
    } else {
      // `to` is the index after the row has been taken out. With idx_ at 5, a move from 2 to 7
      // gives 4, and a move from 8 to 5 gives 6.
      if (from < idx_) --idx_;
      if (to <= idx_) ++idx_;
    }
  }
  calcValid_ = false;
  if (!NotifyRows(RowNotice::Kind::Moved, from, to)) return;
  Notify(CursorEvent::DataSetChanged);
}

void Cursor::RowsMoved(size_t lo, size_t hi, size_t to) {
  const size_t n = hi - lo;
  // `to` counts in the list without the block. With lo 2, hi 4 and to 5, row 2 goes to 5, row 6
  // becomes 4 and stays there, and row 8 becomes 6 and then 8 again.
  auto follow = [&](size_t i) {
    if (i >= lo && i < hi) return to + (i - lo);
    const size_t without = i < lo ? i : i - n;
    return without >= to ? without + n : without;
  };
  if (idx_ != npos) idx_ = follow(idx_);
  if (state_ == DataSetState::Insert && insertReturn_ < npos - 1) insertReturn_ = follow(insertReturn_);
  // The kept set is not carried through a block move, so it and the range are found anew, and
  // listeners get one reset in place of a notice per row.
  rangeVersion_ = 0;
  DropVisibleRows();
  calcValid_ = false;
  if (!NotifyRows(RowNotice::Kind::Reset)) return;
  if (!selfOp_) Notify(CursorEvent::DataSetChanged);
}

void Cursor::RowChanged(size_t at) {
  if (FollowChange(0)) VisibleRowChanged(at);
  // Row listeners hear of this cursor's own writes too. The general notices are left to Post,
  // which sends them when its state is in order.
  if (!NotifyRows(RowNotice::Kind::Changed, at) || selfOp_) return;
  calcValid_ = false;
  Notify(idx_ == at ? CursorEvent::RecordChanged : CursorEvent::DataSetChanged);
}

// `position` gives the new index for each old one. An idx_ of npos fails the size test below and
// so stays as it is.
void Cursor::TableRecoded(const std::vector<size_t>& position) {
  // Positions follow their rows; bytes made in the old page are made again in the new one. No
  // cursor edits meanwhile: entering the edit or insert state recodes the table first.
  if (idx_ < position.size()) idx_ = position[idx_];
  if (!filterText_.empty()) filter_ = FilterExpr::Parse(filterText_, table_->Schema(), table_->CodePage());
  if (rangeLinked_) {
    size_t len = 0;
    bool linked = false;
    std::vector<uint8_t> prefix = MasterPrefix(&len, &linked);
    // Only the bytes of the prefix differ in the new page. Its length comes from the field sizes,
    // so rangeLen_ stays right.
    if (linked) rangePrefix_ = std::move(prefix);
  }
  rangeVersion_ = 0;
  DropVisibleRows();
  calcValid_ = false;
  if (!NotifyRows(RowNotice::Kind::Reset)) return;
  if (!selfOp_) Notify(CursorEvent::DataSetChanged);
}

// No handler such as BeforeClose runs, but listeners still get a row reset and StateChanged. An
// edit in progress is lost.
void Cursor::TableDestroyed() {
  // Its folder was closed under it: the cursor ends up closed, without events.
  table_ = nullptr;
  DropVisibleRows();
  state_ = DataSetState::Inactive;
  idx_ = npos;
  eof_ = bof_ = true;
  if (!NotifyRows(RowNotice::Kind::Reset)) return;
  Notify(CursorEvent::StateChanged);
}

void Cursor::TableEmptied() {
  DropVisibleRows();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) state_ = DataSetState::Browse;
  idx_ = npos;
  // With no row left there is no deletion to resolve, and an old flag must not act on the next
  // position.
  rowGone_ = false;
  eof_ = bof_ = true;
  calcValid_ = false;
  if (!NotifyRows(RowNotice::Kind::Emptied) || !NotifyDetails(false)) return;
  Notify(CursorEvent::DataSetChanged);
}

}  // namespace tables
