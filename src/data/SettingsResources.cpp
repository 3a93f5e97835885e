/*
 * Fills the template settings tables from text resource files: a .record file gives one row as
 * "Field = value" lines, a .rows file gives many rows under a "columns:" line. BuildSettingsTables
 * reads the files and groups them by table, CollectTable converts and checks each group against
 * the template on disk, and WriteTable stores the result. Parsing keeps values as text with their
 * line numbers; ConvertRow turns them into field types later, so a ResourceError can still name
 * the place. Every table is collected before the first one is written, so an error in a resource
 * file leaves the templates unchanged.
 */
#include "data/SettingsResources.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>

#include "data/TableLayouts.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"

namespace fs = std::filesystem;

namespace data {

// A line of 0 means the error concerns the file as a whole, and the message then has no line
// number. The base class is initialised before the members, so it reads file and reason before
// they are moved from.
ResourceError::ResourceError(std::string file, int line, std::string reason)
    : std::runtime_error(line > 0 ? file + ":" + std::to_string(line) + ": " + reason : file + ": " + reason),
      file_(std::move(file)),
      line_(line),
      reason_(std::move(reason)) {}

namespace {

constexpr std::string_view kRecordExt = ".record";
constexpr std::string_view kRowsExt = ".rows";
constexpr std::string_view kColumnsTag = "columns:";

// Carriage return counts as blank because files are read in binary mode and lines are split at
// "\n" only.
std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Changes only A to Z, independent of the locale; the bytes of multi-byte UTF-8 characters stay as
// they are.
std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && AsciiLower(s.substr(0, prefix.size())) == AsciiLower(prefix);
}

// The size test comes first because the subtraction is unsigned and would wrap for a name shorter
// than the suffix.
bool EndsWithIgnoreCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && AsciiLower(s.substr(s.size() - suffix.size())) == AsciiLower(suffix);
}

// Only a "#" at the start of a line makes a comment; after a value it is part of the value. A row
// whose first cell begins with "#" therefore needs that cell in quotes.
bool IsComment(std::string_view line) {
  line = Trim(line);
  return !line.empty() && line.front() == '#';
}

// "\|" is the only escape; any other backslash is kept, so "C:\dir" needs no doubling.
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '|') {
      out += '|';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Cells of a line separated by "|"; "\|" stays in its cell (unescaped later, after unquoting).
std::vector<std::string_view> SplitCells(std::string_view line) {
  std::vector<std::string_view> cells;
  size_t start = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
      ++i;
    } else if (line[i] == '|') {
      cells.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  cells.push_back(line.substr(start));
  return cells;
}

// A value as written: trimmed, empty = null, "..." taken without the quotes.
ResourceValue MakeValue(std::string_view raw, int field, int line, const std::string& source,
                        const std::string& fieldName) {
  ResourceValue v;
  v.field = field;
  v.line = line;
  raw = Trim(raw);
  // The text stays unset here, which ConvertRow leaves as null. A quoted empty value is different:
  // it has text, is null for an Alpha field and an error for a number.
  if (raw.empty()) return v;
  if (raw.front() == '"') {
    // The size test catches a lone quote, which would otherwise pass as both the opening and the
    // closing one.
    if (raw.size() < 2 || raw.back() != '"')
      throw ResourceError(source, line, fieldName + ": the opening quote has no closing quote");
    v.text = Unescape(raw.substr(1, raw.size() - 2));
    v.quoted = true;
  } else {
    v.text = Unescape(raw);
  }
  return v;
}

int FieldOf(const TableLayout& layout, std::string_view name, const std::string& source, int line) {
  const int f = layout.FieldOfName(name);
  if (f < 0)
    throw ResourceError(source, line, "unknown field \"" + std::string(name) + "\" in " + layout.fileName);
  return f;
}

// Adds exactly one row, even for a file without any field, so CollectTable can take rows.front()
// without a check.
void ParseRecord(std::string_view text, ResourceFile& file) {
  const TableLayout& layout = *file.layout;
  ResourceRow row;
  std::map<int, int> seenAt;  // field -> line
  int lineNo = 0;
  size_t pos = 0;
  // The condition includes pos == size, so text without a final line break still has its last line
  // read; empty text counts as one blank line.
  while (pos <= text.size()) {
    const size_t eol = std::min(text.find('\n', pos), text.size());
    const std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    if (Trim(line).empty() || IsComment(line)) continue;
    const size_t eq = line.find('=');
    // A line without "=" gets an empty name and is refused below, so the substr(eq + 1) further
    // down always has a real position.
    const std::string_view name =
        eq == std::string_view::npos ? std::string_view() : Trim(line.substr(0, eq));
    // Only the first "=" separates, so a value may contain more of them; a blank inside the name
    // is refused.
    if (name.empty() || name.find_first_of(" \t") != std::string_view::npos)
      throw ResourceError(file.source, lineNo, "expected \"Field = value\"");
    const int f = FieldOf(layout, name, file.source, lineNo);
    const std::string& fieldName = layout.schema.fields[f].name;
    // When the field is already present, emplace keeps the first entry, which supplies the line
    // number for the message.
    if (auto [it, fresh] = seenAt.emplace(f, lineNo); !fresh)
      throw ResourceError(file.source, lineNo,
                          fieldName + " is given twice (first at line " + std::to_string(it->second) + ")");
    if (row.values.empty()) row.line = lineNo;
    row.values.push_back(MakeValue(line.substr(eq + 1), f, lineNo, file.source, fieldName));
  }
  file.rows.push_back(std::move(row));
}

// Column names may be given in any order and need not cover the whole table: fields that are not
// named stay null in every row. The "columns:" line must come before the first row.
void ParseRows(std::string_view text, ResourceFile& file) {
  const TableLayout& layout = *file.layout;
  std::vector<int> columns;
  int columnsLine = 0;
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t eol = std::min(text.find('\n', pos), text.size());
    const std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    if (Trim(line).empty() || IsComment(line)) continue;
    const std::string_view trimmed = Trim(line);
    // Tested before the line is taken as data, so an unquoted row starting with "columns:" is read
    // as a header.
    if (StartsWithIgnoreCase(trimmed, kColumnsTag)) {
      if (columnsLine > 0)
        throw ResourceError(
            file.source, lineNo,
            "a second \"columns:\" line (the first is line " + std::to_string(columnsLine) + ")");
      columnsLine = lineNo;
      for (std::string_view cell : SplitCells(trimmed.substr(kColumnsTag.size()))) {
        const std::string name = Unescape(Trim(cell));
        if (name.empty()) throw ResourceError(file.source, lineNo, "an empty column name");
        const int f = FieldOf(layout, name, file.source, lineNo);
        if (std::find(columns.begin(), columns.end(), f) != columns.end())
          throw ResourceError(file.source, lineNo,
                              "column " + layout.schema.fields[f].name + " is named twice");
        columns.push_back(f);
      }
      continue;
    }
    if (columnsLine == 0) throw ResourceError(file.source, lineNo, "a row before the \"columns:\" line");
    // The line is split untrimmed; MakeValue trims each cell, including the carriage return left
    // on the last one.
    const auto cells = SplitCells(line);
    if (cells.size() != columns.size())
      throw ResourceError(
          file.source, lineNo,
          std::to_string(cells.size()) + " values for " + std::to_string(columns.size()) + " columns");
    ResourceRow row;
    row.line = lineNo;
    for (size_t i = 0; i < cells.size(); ++i)
      row.values.push_back(
          MakeValue(cells[i], columns[i], lineNo, file.source, layout.schema.fields[columns[i]].name));
    file.rows.push_back(std::move(row));
  }
}

// ---- conversion to field values

// Whole numbers: an optional sign and digits only.
std::optional<int64_t> ParseWhole(std::string_view s) {
  // from_chars does not accept a leading "+", so it is removed here. What follows must not be a
  // second sign: "+5" gives 5, "+-5" and "++5" give nothing.
  const bool plus = s.starts_with('+');
  if (plus) s.remove_prefix(1);
  if (s.empty() || s.front() == '+' || (plus && s.front() == '-')) return std::nullopt;
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up, so "12a" is refused, as is a number too large for int64_t.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Decimal numbers with "." as the decimal mark; an exponent is allowed, infinities are not.
std::optional<double> ParseDecimal(std::string_view s) {
  const bool plus = s.starts_with('+');
  if (plus) s.remove_prefix(1);
  if (s.empty() || s.front() == '+' || (plus && s.front() == '-')) return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also reads "inf" and "nan"; the isfinite test turns both away.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string Describe(const tables::Value& v) {
  if (auto i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (auto d = std::get_if<double>(&v)) {
    // The shortest form that reads back to the same double has at most 24 characters, so the
    // buffer is large enough.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, *d);
    return std::string(buf, r.ptr);
  }
  if (auto s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
  if (auto b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  return "null";
}

// Marked noreturn so that the cases of ConvertValue which end in Fail need no return value of
// their own.
[[noreturn]] void Fail(const std::string& source, const ResourceValue& v, const tables::FieldDef& def,
                       const std::string& why) {
  throw ResourceError(source, v.line, def.name + ": " + why);
}

// The value must have text, as it is dereferenced unchecked; ConvertRow passes on only such
// values.
tables::Value ConvertValue(const tables::FieldDef& def, const ResourceValue& v, const std::string& source) {
  const std::string& text = *v.text;
  const std::string shown = "\"" + text + "\"";
  switch (def.type) {
    case tables::FieldType::Alpha: {
      if (text.empty()) return std::monostate{};
      // Converts to the code page and back: a character the page lacks, or broken UTF-8, does not
      // come back the same.
      if (text::Cp1250ToUtf8(text::Utf8ToCp1250(text)) != text)
        Fail(source, v, def, shown + " is not UTF-8 text that code page 1250 can hold");
      // The limit is in characters, since code page 1250 uses one byte for each: "łąka" is 6 bytes
      // in UTF-8 but fits a field of size 4.
      const size_t chars = text::Utf8Length(text);
      if (chars > def.size)
        Fail(source, v, def,
             "text of " + std::to_string(chars) + " characters is longer than the field's " +
                 std::to_string(def.size));
      return text;
    }
    case tables::FieldType::Short:
    case tables::FieldType::Long:
    case tables::FieldType::AutoInc: {
      const auto n = ParseWhole(text);
      if (!n) Fail(source, v, def, shown + " is not a whole number");
      // The lowest value of the type is stored as all-zero bytes, which reads back as null.
      const int64_t hi = def.type == tables::FieldType::Short ? std::numeric_limits<int16_t>::max()
                                                              : std::numeric_limits<int32_t>::max();
      // For a Short field this accepts -32767 to 32767 and refuses -32768.
      if (*n > hi || *n < -hi) Fail(source, v, def, shown + " is out of the field's range");
      return *n;
    }
    case tables::FieldType::Number:
    case tables::FieldType::Currency: {
      const auto d = ParseDecimal(text);
      if (!d) {
        // A decimal comma such as "1,5" gets its own message, which tells the writer of the file
        // to use a point.
        if (text.find(',') != std::string::npos)
          Fail(source, v, def, shown + " is not a number (the decimal mark is \".\")");
        Fail(source, v, def, shown + " is not a number");
      }
      return *d;
    }
    case tables::FieldType::Logical: {
      const std::string t = AsciiLower(text);
      if (t == "1" || t == "true") return true;
      if (t == "0" || t == "false") return false;
      Fail(source, v, def, shown + " is not 1, 0, true or false");
    }
    default:
      Fail(source, v, def,
           std::string("fields of type ") + tables::FieldTypeName(def.type) +
               " cannot be given in resource files");
  }
}

// ---- building

// The template table file of a layout, whatever the case of its name on disk.
fs::path TemplateFileOf(const fs::path& folder, const std::string& fileName) {
  // With the error code a folder that cannot be opened looks empty, and the search ends in the
  // same "no template table" error.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (text::EqualsIgnoreCase(e.path().filename().string(), fileName)) return e.path();
  throw ResourceError(folder.string(), 0, "no template table " + fileName + " (write the templates first)");
}

// Skips hidden files, editor backups and notes. Any other file in the folder must be a resource
// file, or ResourceTableOf throws.
bool IgnoredName(const std::string& name) {
  return name.empty() || name.front() == '.' || name.back() == '~' || EndsWithIgnoreCase(name, ".md");
}

// A row already in its stored byte form, kept with its origin and a readable key for the duplicate
// message.
struct EncodedRow {
  std::vector<uint8_t> record;
  std::string source;
  int line;
  std::string keyText;
};

struct TableUpdate {
  const TableLayout* layout;
  fs::path path;
  tables::ParadoxData existing;
  std::vector<EncodedRow> rows;
};

// Expects one value per schema field, in schema order; the record starts as zero bytes and each
// field is encoded at its offset.
EncodedRow Encode(const TableLayout& layout, const std::vector<tables::Value>& values, std::string source,
                  int line) {
  const auto& fields = layout.schema.fields;
  const auto offsets = layout.schema.Offsets();
  EncodedRow r{std::vector<uint8_t>(layout.schema.RecordSize(), 0), std::move(source), line, {}};
  for (size_t i = 0; i < fields.size(); ++i)
    tables::EncodeField(fields[i], r.record.data() + offsets[i], values[i]);
  // The key fields are the first ones in the schema, so the first keyFieldCount values describe
  // the key.
  for (int k = 0; k < layout.schema.keyFieldCount; ++k)
    r.keyText += (k ? ", " : "") + fields[k].name + "=" + Describe(values[k]);
  return r;
}

// The rows of one table from all its files, converted and checked.
TableUpdate CollectTable(const TableLayout& layout, const std::vector<ResourceFile>& files,
                         const fs::path& templateDir) {
  TableUpdate u{&layout, TemplateFileOf(templateDir, layout.fileName), {}, {}};
  u.existing = tables::ReadParadoxFile(u.path);
  // Records are copied as raw bytes, so a template with another layout would have its fields read
  // at wrong offsets.
  if (!u.existing.schema.SameLayout(layout.schema))
    throw ResourceError(u.path.string(), 0,
                        "the template table does not have the layout of " + layout.fileName);

  const ResourceFile* recordFile = nullptr;
  const ResourceFile* rowsFile = nullptr;
  // The conditional picks which of the two pointers to set, leaving the last file of each kind;
  // they serve as flags and name the files in the message.
  for (const auto& f : files) (f.record ? recordFile : rowsFile) = &f;
  if (recordFile && rowsFile)
    throw ResourceError(
        rowsFile->source, 0,
        layout.fileName + " is filled by the one row of " + recordFile->source + "; it takes no .rows files");

  if (recordFile && !u.existing.records.empty())
    throw ResourceError(u.path.string(), 0,
                        "the template already holds a row (write the empty templates first)");
  if (recordFile) {
    // All parts of a one-row table make that one row; a field belongs to one part only.
    std::vector<tables::Value> merged(layout.schema.fields.size());
    std::map<int, std::pair<std::string, int>> givenAt;
    std::string firstSource = files.front().source;
    int firstLine = 0;
    for (const auto& f : files) {
      const ResourceRow& row = f.rows.front();
      const auto values = ConvertRow(f, row);
      for (const auto& v : row.values) {
        if (auto [it, fresh] = givenAt.emplace(v.field, std::make_pair(f.source, v.line)); !fresh)
          throw ResourceError(f.source, v.line,
                              layout.schema.fields[v.field].name + " is given twice (first at " +
                                  it->second.first + ":" + std::to_string(it->second.second) + ")");
        merged[v.field] = values[v.field];
      }
      // The merged row is reported under the first part that sets a field; parts holding only
      // comments are passed over.
      if (firstLine == 0 && row.line > 0) firstSource = f.source, firstLine = row.line;
    }
    u.rows.push_back(Encode(layout, merged, firstSource, firstLine));
  } else {
    for (const auto& f : files)
      for (const auto& row : f.rows) u.rows.push_back(Encode(layout, ConvertRow(f, row), f.source, row.line));
  }

  if (layout.schema.keyFieldCount > 0) {
    // The key is the leading part of the record, so keys are compared as encoded bytes: names that
    // differ only in case are different keys here.
    const size_t keySize = layout.schema.KeySize();
    std::map<std::string, const EncodedRow*> keys;
    // Rows already in the template enter with a null pointer, which the message below turns into
    // "the template table". New .rows data is thus checked against old rows as well as against
    // itself.
    for (const auto& rec : u.existing.records)
      keys.emplace(std::string(rec.get(), rec.get() + keySize), nullptr);
    for (const auto& r : u.rows) {
      // The stored pointers stay valid because u.rows no longer grows at this point.
      auto [it, fresh] = keys.emplace(std::string(r.record.begin(), r.record.begin() + keySize), &r);
      if (fresh) continue;
      const std::string first =
          it->second ? it->second->source + ":" + std::to_string(it->second->line) : "the template table";
      throw ResourceError(r.source, r.line, "duplicate key " + r.keyText + " (first at " + first + ")");
    }
  }
  return u;
}

// Loads the old records with their auto-increment value first, then adds the new rows and writes
// over the template file. It moves the records out of u, so it can run only once for each update.
void WriteTable(TableUpdate& u) {
  tables::Table t(u.layout->fileName, u.layout->schema, nullptr);
  t.Load(std::move(u.existing.records), u.existing.info.autoIncValue);
  for (auto& r : u.rows) t.Insert(r.record.data());
  t.WriteFile(u.path);
}

}  // namespace

const TableLayout& ResourceTableOf(std::string_view fileName, const std::string& source) {
  if (!EndsWithIgnoreCase(fileName, kRecordExt) && !EndsWithIgnoreCase(fileName, kRowsExt))
    throw ResourceError(source, 0, "not a resource file (the name must end in .record or .rows)");
  // The table name ends at the first "-" or ".", so several files can feed one table: "Abc-1.rows"
  // and "Abc-2.rows" both belong to Abc.db. The extension check above guarantees that a "." is
  // found.
  const std::string table(fileName.substr(0, fileName.find_first_of("-.")));
  const TableLayout* layout = table.empty() ? nullptr : FindTableLayout(table + ".db");
  if (!layout) throw ResourceError(source, 0, "no table named \"" + table + "\"");
  if (layout->folder != TableFolder::Config)
    throw ResourceError(source, 0, layout->fileName + " is not a settings table");
  return *layout;
}

ResourceFile ParseResource(std::string_view text, std::string_view fileName, std::string source) {
  ResourceFile file;
  file.source = source.empty() ? std::string(fileName) : std::move(source);
  // Set before parsing, because both parsers look up field names through the layout.
  file.layout = &ResourceTableOf(fileName, file.source);
  file.record = EndsWithIgnoreCase(fileName, kRecordExt);
  // Removes a UTF-8 byte order mark, which would otherwise become part of the first field name or
  // hide the "columns:" tag.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (file.record)
    ParseRecord(text, file);
  else
    ParseRows(text, file);
  return file;
}

ResourceFile ReadResourceFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ResourceError(path.string(), 0, "cannot be read");
  std::ostringstream content;
  content << in.rdbuf();
  return ParseResource(content.str(), path.filename().string(), path.string());
}

// Returns one value per schema field in schema order; fields the row does not name, or leaves
// empty, stay null.
std::vector<tables::Value> ConvertRow(const ResourceFile& file, const ResourceRow& row) {
  const auto& fields = file.layout->schema.fields;
  std::vector<tables::Value> out(fields.size());
  for (const auto& v : row.values)
    if (v.text) out[v.field] = ConvertValue(fields[v.field], v, file.source);
  return out;
}

void BuildSettingsTables(const fs::path& resourceDir, const fs::path& templateDir) {
  std::error_code ec;
  if (!fs::is_directory(resourceDir, ec)) throw ResourceError(resourceDir.string(), 0, "no such folder");
  std::vector<fs::path> paths;
  for (const auto& e : fs::directory_iterator(resourceDir))
    if (e.is_regular_file() && !IgnoredName(e.path().filename().string())) paths.push_back(e.path());
  // Directory order is not specified, so sorting makes row order, and which of two duplicates
  // counts as the first, the same on every run.
  std::sort(paths.begin(), paths.end());

  // Files grouped by table, in name order within a table.
  std::map<std::string, std::vector<ResourceFile>> byTable;
  for (const auto& p : paths) {
    ResourceFile f = ReadResourceFile(p);
    byTable[f.layout->fileName].push_back(std::move(f));
  }
  // This loop does all the checking and the one below does the writing; keep them apart, or a late
  // error would leave some tables already changed.
  std::vector<TableUpdate> updates;
  for (const auto& [name, files] : byTable)
    updates.push_back(CollectTable(*files.front().layout, files, templateDir));
  for (auto& u : updates) WriteTable(u);
}

}  // namespace data
