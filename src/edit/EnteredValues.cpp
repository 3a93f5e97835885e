/*
 * Decides whether a value entered in a route row may stay there. RefuseAbsurdRouteEntry turns the
 * field's number into a rule, sends text fields to CheckEnteredText and the others to
 * CheckEnteredNumber, and on a refusal shows the box and throws. The text check strips what may
 * precede a number, lets ReadLeadingNumber classify the rest, and hands a proper number to the
 * same range checks the number fields use. An empty optional means accepted throughout.
 * CheckStoredText stands apart: it looks at length and code page, not at numbers.
 */
#include "edit/EnteredValues.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace edit {

namespace {

constexpr std::string_view kNotANumber = "Wartość należy podać liczbą dziesiętną bez wykładnika, np. 123.45";
constexpr std::string_view kTooLong = "Wartość może mieć najwyżej 10 znaków, np. 123.45";
// The readers of entry texts take the first ten characters of the number.
constexpr size_t kReaderChars = 10;

// Compares ranges directly because the text may hold bytes above 127, which std::isdigit must not
// be given as negative chars.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into the argument, so the caller's text must outlive it.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Tests a prefix, not a whole word, and folds only the ASCII capitals of `s`; `lowerWord` must
// already be lower case or it never matches.
bool StartsWithWord(std::string_view s, std::string_view lowerWord) {
  if (s.size() < lowerWord.size()) return false;
  for (size_t i = 0; i < lowerWord.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerWord[i]) return false;
  }
  return true;
}

// What the readers of entry texts (a leading number of digits, marks and minus signs) make of a
// text, told apart from what the user wrote.
struct LeadingNumber {
  // Value means something only when Kind is Number; in the other cases it stays 0.
  enum class Kind { Word, Number, Malformed, TooLong } Kind = Kind::Word;
  double Value = 0;
};

// Consumes an optional minus, digits and at most one mark, then judges the character where it
// stopped. "12,5abc" stops at "a" and gives Number 12.5; "1.2.3" stops at the second mark and is
// Malformed.
LeadingNumber ReadLeadingNumber(std::string_view t) {
  LeadingNumber out;
  // A "+" stops the readers: "+5" would be read as 0.
  if (!t.empty() && t.front() == '+') {
    out.Kind = LeadingNumber::Kind::Malformed;
    return out;
  }
  size_t i = 0;
  const bool negative = i < t.size() && t[i] == '-';
  if (negative) ++i;
  // The number is rebuilt with "." for either mark, since std::from_chars does not accept a
  // decimal comma.
  std::string canonical = negative ? "-" : "";
  size_t digits = 0, marks = 0;
  for (; i < t.size(); ++i) {
    if (IsDigit(t[i])) {
      ++digits;
      canonical += t[i];
    } else if ((t[i] == ',' || t[i] == '.') && marks == 0) {
      ++marks;
      canonical += '.';
    } else {
      break;
    }
  }
  // The readers would drop a second mark or an inner minus and join the digits around it.
  if (i < t.size() && (t[i] == ',' || t[i] == '.' || t[i] == '-')) {
    out.Kind = LeadingNumber::Kind::Malformed;
    return out;
  }
  if (digits == 0) {
    const std::string_view rest = t.substr(i);
    // A sign or a mark without digits, or a word that reads as a number elsewhere.
    const bool word = !negative && marks == 0 && !StartsWithWord(rest, "nan") && !StartsWithWord(rest, "inf");
    out.Kind = word ? LeadingNumber::Kind::Word : LeadingNumber::Kind::Malformed;
    return out;
  }
  // An exponent: the readers stop at it and take the mantissa alone ("1e9" as 1).
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    out.Kind = LeadingNumber::Kind::Malformed;
    return out;
  }
  // The readers would read the first ten characters alone ("0000000000123.5" as 0).
  if (i > kReaderChars) {
    out.Kind = LeadingNumber::Kind::TooLong;
    return out;
  }
  // At least one digit was seen by now, so `canonical` is not empty and back() is valid; "5,"
  // arrives as "5." and is parsed as "5".
  if (canonical.back() == '.') canonical.pop_back();
  const char* first = canonical.data();
  const char* last = first + canonical.size();
  const auto [end, ec] = std::from_chars(first, last, out.Value);
  if (ec != std::errc() || end != last || !std::isfinite(out.Value)) {
    out.Kind = LeadingNumber::Kind::Malformed;
    return out;
  }
  out.Kind = LeadingNumber::Kind::Number;
  return out;
}

ValueRefusal LevelRefusal(std::string line2) { return {"Podano niewłaściwą rzędną", std::move(line2)}; }
ValueRefusal DistanceRefusal(std::string line2) { return {"Podano niewłaściwą długość odcinka", std::move(line2)}; }
ValueRefusal SlopeRefusal(std::string line2) { return {"Podano niewłaściwy spadek", std::move(line2)}; }

// The finite test must come first: a NaN compares false with both limits and would pass as a good
// level. A value equal to a limit is accepted.
std::optional<ValueRefusal> CheckLevel(double v) {
  if (!std::isfinite(v)) return LevelRefusal(std::string(kNotANumber));
  if (v > kLevelLimit) return LevelRefusal("Rzędna nie może być większa od 9999.99");
  if (v < -kLevelLimit) return LevelRefusal("Rzędna nie może być mniejsza od -9999.99");
  return std::nullopt;
}

std::optional<ValueRefusal> CheckSlope(double v) {
  if (!std::isfinite(v)) return SlopeRefusal(std::string(kNotANumber));
  if (v > kSlopeLimit) return SlopeRefusal("Spadek nie może być większy od 1000 %");
  if (v < -kSlopeLimit) return SlopeRefusal("Spadek nie może być mniejszy od -1000 %");
  return std::nullopt;
}

}  // namespace

// A field not listed gets None, which leaves it unchecked; a new numeric entry needs a case here
// to be held to any bounds.
EntryRule EntryRuleOf(int field) {
  switch (field) {
    case 12: return EntryRule::Distance;
    case 41:
    case 52:
    case 53: return EntryRule::Level;
    case 27:
    case 28:
    case 62:
    case 63:
    case 65: return EntryRule::LevelText;
    case 64: return EntryRule::SlopeText;
    default: return EntryRule::None;
  }
}

// Distance includes both ends of its range: 0 and 1000 pass, 1000.5 and -0.01 are refused.
std::optional<ValueRefusal> CheckEnteredNumber(EntryRule rule, double value) {
  switch (rule) {
    case EntryRule::Level:
    case EntryRule::LevelText: return CheckLevel(value);
    case EntryRule::SlopeText: return CheckSlope(value);
    case EntryRule::Distance:
      // The Part's own box for a segment length out of its range.
      if (!std::isfinite(value)) return DistanceRefusal(std::string(kNotANumber));
      if (value > kDistanceLimit) return DistanceRefusal("Długość odcinka nie może być większa od 1000");
      if (value < 0) return DistanceRefusal("Długość odcinka nie może być mniejsza od 0.01");
      return std::nullopt;
    case EntryRule::None: break;
  }
  return std::nullopt;
}

std::optional<ValueRefusal> CheckEnteredText(EntryRule rule, std::string_view text) {
  std::string_view t = Trimmed(text);
  if (t.empty()) return std::nullopt;
  switch (rule) {
    case EntryRule::LevelText: {
      // The side letter of a well level, then the marks of relative and absolute levels.
      if (t.front() == 'L' || t.front() == 'l' || t.front() == 'P' || t.front() == 'p') t.remove_prefix(1);
      while (!t.empty() && std::string_view("@$#~^").find(t.front()) != std::string_view::npos) t.remove_prefix(1);
      // Spaces may stand between the prefix and the number, as in "P@ 12.5"; untrimmed, the reader
      // would stop at the space and take the entry for a word.
      t = Trimmed(t);
      const LeadingNumber n = ReadLeadingNumber(t);
      if (n.Kind == LeadingNumber::Kind::Malformed) return LevelRefusal(std::string(kNotANumber));
      if (n.Kind == LeadingNumber::Kind::TooLong) return LevelRefusal(std::string(kTooLong));
      if (n.Kind == LeadingNumber::Kind::Number) return CheckLevel(n.Value);
      return std::nullopt;
    }
    case EntryRule::SlopeText: {
      // Markers must be tested before the number is read: the minus of "->" has no digits after it
      // and would be Malformed.
      if (t.starts_with("->") || t.starts_with("<-")) return std::nullopt;
      const LeadingNumber n = ReadLeadingNumber(t);
      if (n.Kind == LeadingNumber::Kind::Number) return CheckSlope(n.Value);
      if (n.Kind == LeadingNumber::Kind::Malformed) return SlopeRefusal(std::string(kNotANumber));
      if (n.Kind == LeadingNumber::Kind::TooLong) return SlopeRefusal(std::string(kTooLong));
      return std::nullopt;
    }
    case EntryRule::Level:
    case EntryRule::Distance: {
      // A number field given as text: its leading number as the readers take it.
      const LeadingNumber n = ReadLeadingNumber(t);
      if (n.Kind == LeadingNumber::Kind::Number) return CheckEnteredNumber(rule, n.Value);
      // Words, malformed and overlong texts all go on as NaN, which the rule's finite test turns
      // into its own "not a number" box.
      return CheckEnteredNumber(rule, NAN);
    }
    case EntryRule::None: break;
  }
  return std::nullopt;
}

// Walks the text one UTF-8 character at a time, so `chars` counts characters, not bytes, and a
// text of exactly `chars` characters passes. The length is judged after the loop, so an unstorable
// character is reported first.
std::optional<ValueRefusal> CheckStoredText(std::string_view text, size_t chars, int codePage) {
  size_t length = 0;
  for (size_t at = 0; at < text.size(); ++length) {
    const std::string_view one = text.substr(at, text::Utf8PrefixBytes(text.substr(at), 1));
    // A character the code page lacks does not come back the same from the round trip.
    if (text::CodePageToUtf8(codePage, text::Utf8ToCodePage(codePage, one)) != one)
      return ValueRefusal{"Tekst zawiera znak, którego nie można zapisać w pliku projektu: " + std::string(one), ""};
    at += one.size();
  }
  if (length > chars)
    return ValueRefusal{"Tekst jest dłuższy niż pole", "Pole mieści najwyżej " + std::to_string(chars) + " znaków"};
  return std::nullopt;
}

// Returns normally only when the value is accepted, unchecked or null, so a caller's later steps
// do not run after a refusal.
void RefuseAbsurdRouteEntry(ui::ShellServices& shell, const tables::Field& field) {
  const EntryRule rule = EntryRuleOf(field.Index());
  if (rule == EntryRule::None || field.IsNull()) return;
  const bool text = field.Type() == tables::FieldType::Alpha;
  const std::optional<ValueRefusal> refusal =
      text ? CheckEnteredText(rule, field.AsString()) : CheckEnteredNumber(rule, field.AsFloat());
  if (!refusal) return;
  shell.ShowMessageBox("Nieodpowiednia wartość!", refusal->Line1, refusal->Line2, false);
  throw tables::SilentAbort();
}

}  // namespace edit
