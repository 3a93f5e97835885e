#include "platform/tables/ParadoxFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <ctime>
#include <optional>

#include "platform/files/FileServices.h"
#include "platform/tables/Errors.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/RowBlocks.h"
#include "platform/text/CodePage.h"

namespace tables {

namespace {

// Fixed part of every header; level 4.0 and later data files continue it up to 0x78.
constexpr size_t kBaseHeaderSize = 0x58;
constexpr size_t kExtendedHeaderSize = 0x78;
constexpr size_t kBlockHeaderSize = 6;
constexpr uint8_t kFileTypeKeyed = 0;
constexpr uint8_t kFileTypeUnkeyed = 2;
constexpr uint8_t kVersionLevel7 = 12;
// Older headers say "encrypted" in encryption1; from level 4.0 on encryption1 holds this marker and
// the real value sits in encryption2.
constexpr uint32_t kEncryptionMarker = 0xFF00FF00u;
constexpr int kMaxFields = 255;

// Header offsets.
constexpr size_t kOffRecordSize = 0x00;
constexpr size_t kOffHeaderSize = 0x02;
constexpr size_t kOffFileType = 0x04;
constexpr size_t kOffMaxTableSize = 0x05;
constexpr size_t kOffNumRecords = 0x06;
constexpr size_t kOffNextBlock = 0x0A;
constexpr size_t kOffFileBlocks = 0x0C;
constexpr size_t kOffFirstBlock = 0x0E;
constexpr size_t kOffLastBlock = 0x10;
constexpr size_t kOffUnknown12 = 0x12;
constexpr size_t kOffNumFields = 0x21;
constexpr size_t kOffPrimaryKeyFields = 0x23;
constexpr size_t kOffEncryption1 = 0x25;
constexpr size_t kOffSortOrder = 0x29;
constexpr size_t kOffChangeCount1 = 0x2D;
constexpr size_t kOffChangeCount2 = 0x2E;
constexpr size_t kOffFileVersion = 0x39;
constexpr size_t kOffMaxBlocks = 0x3A;
constexpr size_t kOffUnknown3E = 0x3E;
constexpr size_t kOffAutoInc = 0x49;
constexpr size_t kOffRealHeaderSize = 0x51;
constexpr size_t kOffUnknown56 = 0x56;
constexpr size_t kOffFileVerId3 = 0x58;
constexpr size_t kOffFileVerId4 = 0x5A;
constexpr size_t kOffEncryption2 = 0x5C;
constexpr size_t kOffUpdateTime = 0x60;
constexpr size_t kOffHiFieldId = 0x64;
constexpr size_t kOffHiFieldIdInfo = 0x66;
constexpr size_t kOffCodePage = 0x6A;
constexpr size_t kOffUnknown6C = 0x6C;
constexpr size_t kOffChangeCount4 = 0x70;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = v & 0xFF;
  p[1] = v >> 8;
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}

size_t TableNameLength(uint8_t version) { return version >= kVersionLevel7 ? 261 : 79; }

bool IsBlobType(FieldType t) {
  return t == FieldType::Memo || t == FieldType::Blob || t == FieldType::FmtMemo ||
         t == FieldType::Ole || t == FieldType::Graphic;
}

bool IsKnownType(uint8_t code) {
  switch (static_cast<FieldType>(code)) {
    case FieldType::Alpha:
    case FieldType::Date:
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Logical:
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FmtMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
    case FieldType::Time:
    case FieldType::Timestamp:
    case FieldType::AutoInc:
    case FieldType::Bcd:
    case FieldType::Bytes: return true;
  }
  return false;
}

// Types whose in-record size is fixed; the descriptor states that size (BCD states its digits).
bool HasFixedSize(FieldType t) {
  return t != FieldType::Alpha && t != FieldType::Bytes && t != FieldType::Bcd && !IsBlobType(t);
}

const char* PolishBlobTypeName(FieldType t) {
  switch (t) {
    case FieldType::Memo: return "memo";
    case FieldType::FmtMemo: return "memo formatowane";
    case FieldType::Blob: return "BLOB";
    case FieldType::Ole: return "OLE";
    case FieldType::Graphic: return "grafika";
    default: return FieldTypeName(t);
  }
}

// Names in the header's code page; a page we do not know reads as 1250.
std::string ToUtf8(std::string_view raw, uint16_t codePage) { return text::CodePageToUtf8(codePage, raw); }
std::string FromUtf8(std::string_view utf8, uint16_t codePage) { return text::Utf8ToCodePage(codePage, utf8); }

[[noreturn]] void Damaged(const std::string& name, const std::string& what) {
  throw DatabaseError(DbErrorKind::DamagedTable,
                      "Tabela " + name + " jest uszkodzona: " + what + ". Nie można jej otworzyć.");
}

// Where the reader takes a table's bytes from. Every range asked for lies inside Size(), which the
// reader checks first; the pointer returned is valid until the next call.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  size_t Size() const { return size_; }
  virtual const uint8_t* At(size_t offset, size_t length) = 0;
  // The whole file read into a row block for its rows to stay in (RowBlocks.h); nullptr when it
  // is not.
  uint8_t* Block() const { return block_; }

 protected:
  size_t size_ = 0;
  uint8_t* block_ = nullptr;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : p_(reinterpret_cast<const uint8_t*>(bytes.data())) {
    size_ = bytes.size();
  }
  const uint8_t* At(size_t offset, size_t) override { return p_ + offset; }

 private:
  const uint8_t* p_;
};

// The messages of a table file that cannot be read at all, as the file services word them.
[[noreturn]] void CannotRead(const std::string& name, const std::string& what, int err) {
  throw DatabaseError(DbErrorKind::FileAccess,
                      "Nie można odczytać tabeli " + name + " (" + what + " '" + name + "': " + std::strerror(err) + ").");
}

// A file read through a window of a few megabytes: the records are the only copy of the data the
// reader makes, so no buffer the size of the file is zero-filled, faulted in and dropped again.
// A file that shrinks while it is read reads as a truncated table, never past its end. A large
// table file read in place is read whole into a row block instead, where its records stay
// (RowBlocks.h).
class FileSource : public ByteSource {
 public:
  static constexpr size_t kWindow = size_t{4} << 20;

  // The file open at `fd` (the caller's), measured at `size` bytes.
  FileSource(int fd, size_t size, const std::string& name) : fd_(fd), name_(name) { size_ = size; }
  ~FileSource() override {
    if (block_) ReleaseRowBlock(block_);
  }
  // Reads the whole file into a row block, whose bytes the reader then checks and the rows stay
  // in. This is the one copy of the file the rows are made of: they never look at the file again,
  // so neither another program's writes nor a file cut short or gone with its medium reach them.
  // A file that shrank since it was measured reads as what is left of it (a truncated table), one
  // that grew as the bytes measured. Without a block the file is read through the window.
  void ReadIntoBlock() {
    uint8_t* const block = AllocateRowBlock(size_);
    if (!block) return;
    size_t filled = 0;
    while (filled < size_) {
      const ssize_t n = ::pread(fd_, block + filled, size_ - filled, static_cast<off_t>(filled));
      if (n < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ReleaseRowBlock(block);
        CannotRead(name_, "Cannot read", err);
      }
      if (n == 0) break;
      filled += static_cast<size_t>(n);
    }
    block_ = block;
    size_ = filled;
  }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  const uint8_t* At(size_t offset, size_t length) override {
    if (block_) return block_ + offset;
    if (offset >= start_ && offset + length <= start_ + filled_) return window_.get() + (offset - start_);
    // Block chains mostly run forward: a read that goes on from the last one fills the window from
    // there; one that jumps reads what it asks for, so that a chain running backwards or all over
    // the file still reads each byte about once.
    const bool onwards = offset == start_ + filled_;
    const size_t want = std::min(onwards ? std::max(length, kWindow) : length, size_ - offset);
    if (want > capacity_) {
      window_.reset(new uint8_t[want]);
      capacity_ = want;
    }
    start_ = offset;
    filled_ = 0;
    while (filled_ < want) {
      const ssize_t n = ::pread(fd_, window_.get() + filled_, want - filled_, static_cast<off_t>(offset + filled_));
      if (n < 0) {
        if (errno == EINTR) continue;
        CannotRead(name_, "Cannot read", errno);
      }
      if (n == 0) break;
      filled_ += static_cast<size_t>(n);
    }
    if (filled_ < length) Damaged(name_, "dane tabeli są obcięte");
    return window_.get();
  }

 private:
  int fd_;
  const std::string& name_;
  std::unique_ptr<uint8_t[]> window_;
  size_t capacity_ = 0;
  size_t start_ = 0;
  size_t filled_ = 0;
};

// From this size a table file read in place is read into a row block and its rows stay there;
// smaller tables' rows are copied one by one, where a block would cost more than it spares.
constexpr size_t kBlockTableBytes = size_t{4} << 20;

// Parses the header and the block chain of a table.
class Reader {
 public:
  Reader(ByteSource& source, const std::string& name) : source_(source), size_(source.Size()), name_(name) {
    // The header is at most 64 KB (its size is a 16-bit number): it stays at hand while it is parsed.
    p_ = source_.At(0, std::min<size_t>(size_, 0x10000));
  }

  ParadoxData Read() {
    ReadFixedHeader();
    ReadFieldDescriptors();
    ReadNames();
    RefuseBlobFields();
    CheckRecordLayout();
    keySize_ = data_.schema.keyFieldCount > 0 ? data_.schema.KeySize() : 0;
    ReadBlocks();
    PutKeysInOrder();
    return std::move(data_);
  }

 private:
  void ReadFixedHeader() {
    if (size_ < kBaseHeaderSize) Damaged(name_, "nagłówek pliku jest obcięty");
    recordSize_ = Get16(p_ + kOffRecordSize);
    headerSize_ = Get16(p_ + kOffHeaderSize);
    const uint8_t fileType = p_[kOffFileType];
    const uint8_t maxTableSize = p_[kOffMaxTableSize];
    numRecords_ = Get32(p_ + kOffNumRecords);
    firstBlock_ = Get16(p_ + kOffFirstBlock);
    const auto numFields = static_cast<int16_t>(Get16(p_ + kOffNumFields));
    const auto keyFields = static_cast<int16_t>(Get16(p_ + kOffPrimaryKeyFields));
    const uint8_t version = p_[kOffFileVersion];

    if (version < 3 || version > kVersionLevel7)
      Damaged(name_, "nieznana wersja pliku (" + std::to_string(version) + ")");
    if (fileType != kFileTypeKeyed && fileType != kFileTypeUnkeyed)
      Damaged(name_, "plik nie jest plikiem danych tabeli (typ " + std::to_string(fileType) + ")");
    extended_ = version >= 5;
    fieldInfoStart_ = extended_ ? kExtendedHeaderSize : kBaseHeaderSize;
    if (size_ < fieldInfoStart_) Damaged(name_, "nagłówek pliku jest obcięty");
    if (headerSize_ < fieldInfoStart_)
      Damaged(name_, "rozmiar nagłówka (" + std::to_string(headerSize_) + ") jest za mały");
    if (headerSize_ > size_)
      Damaged(name_, "nagłówek (" + std::to_string(headerSize_) + " B) jest dłuższy niż plik (" +
                         std::to_string(size_) + " B)");

    const uint32_t enc1 = Get32(p_ + kOffEncryption1);
    const uint32_t enc2 = extended_ ? Get32(p_ + kOffEncryption2) : 0;
    if ((enc1 != 0 && enc1 != kEncryptionMarker) || enc2 != 0)
      throw DatabaseError(DbErrorKind::UnsupportedTable,
                          "Tabela " + name_ +
                              " jest zaszyfrowana (chroniona hasłem); program nie obsługuje "
                              "zaszyfrowanych tabel.");

    if (maxTableSize < 1 || maxTableSize > 32)
      Damaged(name_, "nieprawidłowy rozmiar bloku (" + std::to_string(maxTableSize) + " KB)");
    blockSize_ = uint32_t(maxTableSize) * 1024;
    if (numFields < 1 || numFields > kMaxFields)
      Damaged(name_, "nieprawidłowa liczba pól (" + std::to_string(numFields) + ")");
    numFields_ = numFields;
    if (fileType == kFileTypeKeyed) {
      if (keyFields < 1 || keyFields > numFields)
        Damaged(name_, "nieprawidłowa liczba pól klucza (" + std::to_string(keyFields) + ")");
      data_.schema.keyFieldCount = keyFields;
    }

    auto& info = data_.info;
    info.fileType = fileType;
    info.fileVersion = version;
    info.blockSize = static_cast<uint16_t>(blockSize_);
    info.codePage = extended_ ? Get16(p_ + kOffCodePage) : 0;
    info.autoIncValue = static_cast<int32_t>(Get32(p_ + kOffAutoInc));
  }

  void ReadFieldDescriptors() {
    if (fieldInfoStart_ + 2 * size_t(numFields_) > headerSize_)
      Damaged(name_, "opisy pól wykraczają poza nagłówek");
    auto& fields = data_.schema.fields;
    fields.resize(numFields_);
    for (int i = 0; i < numFields_; ++i) {
      const uint8_t code = p_[fieldInfoStart_ + 2 * i];
      const uint8_t size = p_[fieldInfoStart_ + 2 * i + 1];
      const std::string which = "pole nr " + std::to_string(i + 1);
      if (!IsKnownType(code))
        Damaged(name_, which + " ma nieznany typ (" + std::to_string(code) + ")");
      const auto type = static_cast<FieldType>(code);
      uint16_t storage = size;
      if (type == FieldType::Bcd) {
        if (size > 32) Damaged(name_, which + " ma nieprawidłowy rozmiar");
        storage = FieldStorageSize(type, size);
      } else if (HasFixedSize(type) ? size != FieldStorageSize(type, size) : size == 0) {
        Damaged(name_, which + " ma nieprawidłowy rozmiar (" + std::to_string(size) + ")");
      }
      fields[i].type = type;
      fields[i].size = storage;
    }
  }

  void ReadNames() {
    // Field descriptors, the table name pointer and one name pointer per field come first.
    size_t pos = fieldInfoStart_ + 2 * size_t(numFields_) + 4 + 4 * size_t(numFields_);
    const size_t nameLength = TableNameLength(data_.info.fileVersion);
    if (pos + nameLength > headerSize_) Damaged(name_, "nazwa tabeli wykracza poza nagłówek");
    const uint16_t cp = data_.info.codePage;
    data_.info.tableName = ToUtf8(CString(pos, pos + nameLength), cp);
    pos += nameLength;
    for (auto& f : data_.schema.fields) {
      const void* end = std::memchr(p_ + pos, 0, headerSize_ - pos);
      if (!end) Damaged(name_, "nazwy pól wykraczają poza nagłówek");
      const size_t length = static_cast<const uint8_t*>(end) - (p_ + pos);
      f.name = ToUtf8({reinterpret_cast<const char*>(p_ + pos), length}, cp);
      pos += length + 1;
    }
  }

  std::string_view CString(size_t from, size_t to) const {
    const void* end = std::memchr(p_ + from, 0, to - from);
    const size_t length = end ? static_cast<const uint8_t*>(end) - (p_ + from) : to - from;
    return {reinterpret_cast<const char*>(p_ + from), length};
  }

  void RefuseBlobFields() const {
    for (const auto& f : data_.schema.fields)
      if (IsBlobType(f.type))
        throw DatabaseError(DbErrorKind::UnsupportedTable,
                            "Tabela " + name_ + " zawiera pole typu " + PolishBlobTypeName(f.type) +
                                " (" + f.name + "), którego program nie obsługuje.");
  }

  void CheckRecordLayout() const {
    const uint32_t sum = data_.schema.RecordSize();
    if (recordSize_ != sum)
      Damaged(name_, "rozmiar rekordu (" + std::to_string(recordSize_) +
                         ") nie zgadza się z sumą rozmiarów pól (" + std::to_string(sum) + ")");
    if (recordSize_ + kBlockHeaderSize > blockSize_)
      Damaged(name_, "rekord nie mieści się w bloku danych");
  }

  void ReadBlocks() {
    // Block numbers are 16-bit; the file's real size bounds them further.
    const size_t dataBytes = size_ - headerSize_;
    const size_t blocksInFile = (dataBytes + blockSize_ - 1) / blockSize_;
    const size_t maxBlock = blocksInFile < 0xFFFF ? blocksInFile : 0xFFFF;
    std::vector<bool> visited(maxBlock + 1, false);
    const size_t mostRecords = dataBytes / recordSize_;
    data_.records.reserve(numRecords_ < mostRecords ? numRecords_ : mostRecords);

    std::vector<uint8_t> previousKey(keySize_);
    std::vector<uint32_t> autoIncAt;
    {
      const std::vector<uint32_t> offsets = data_.schema.Offsets();
      for (size_t f = 0; f < data_.schema.fields.size(); ++f)
        if (data_.schema.fields[f].type == FieldType::AutoInc) autoIncAt.push_back(offsets[f]);
    }
    int32_t& largestAutoInc = data_.largestAutoInc;
    uint32_t block = firstBlock_;
    uint32_t previous = 0;
    uint64_t total = 0;
    while (block != 0) {
      if (block > maxBlock)
        Damaged(name_, "łańcuch bloków wskazuje blok " + std::to_string(block) + " poza plikiem");
      if (visited[block]) Damaged(name_, "łańcuch bloków zawiera pętlę");
      visited[block] = true;
      const size_t offset = headerSize_ + size_t(block - 1) * blockSize_;
      if (offset + kBlockHeaderSize > size_) Damaged(name_, "dane tabeli są obcięte");
      // The whole block where the file holds it, else what there is of it.
      const uint8_t* b = source_.At(offset, std::min<size_t>(blockSize_, size_ - offset));
      const uint16_t next = Get16(b);
      const uint16_t prev = Get16(b + 2);
      const auto addDataSize = static_cast<int16_t>(Get16(b + 4));
      if (prev != previous)
        Damaged(name_, "łańcuch bloków jest niespójny (blok " + std::to_string(block) + ")");
      // addDataSize is (records - 1) * recordSize; minus one record marks an emptied block.
      size_t count = 0;
      if (addDataSize == -static_cast<int32_t>(recordSize_)) {
        count = 0;
      } else if (addDataSize < 0 || uint32_t(addDataSize) % recordSize_ != 0) {
        Damaged(name_, "nieprawidłowa długość danych w bloku " + std::to_string(block));
      } else {
        count = uint32_t(addDataSize) / recordSize_ + 1;
      }
      if (kBlockHeaderSize + count * recordSize_ > blockSize_)
        Damaged(name_, "blok " + std::to_string(block) + " zawiera więcej danych, niż mieści");
      if (offset + kBlockHeaderSize + count * recordSize_ > size_)
        Damaged(name_, "dane tabeli są obcięte");
      total += count;
      if (total > numRecords_)
        Damaged(name_, "bloki zawierają więcej rekordów, niż podaje nagłówek (" +
                           std::to_string(numRecords_) + ")");
      const uint8_t* record = b + kBlockHeaderSize;
      // Rows of a file read into a row block stay where the block holds them.
      uint8_t* const rowBlock = source_.Block();
      uint8_t* placed = rowBlock ? rowBlock + offset + kBlockHeaderSize : nullptr;
      if (rowBlock) HoldBlockRows(rowBlock, count);
      for (size_t i = 0; i < count; ++i, record += recordSize_) {
        RecordPtr r;
        if (rowBlock) {
          r.reset(placed);
          placed += recordSize_;
        } else {
          r.reset(new uint8_t[recordSize_]);
          std::memcpy(r.get(), record, recordSize_);
        }
        // The key order is checked against the previous row's key, kept aside.
        if (keySize_ > 0) {
          if (!data_.records.empty()) {
            const int order = std::memcmp(previousKey.data(), record, keySize_);
            keysUnordered_ = keysUnordered_ || order > 0;
            keysRepeated_ = keysRepeated_ || order == 0;
          }
          std::memcpy(previousKey.data(), record, keySize_);
        }
        for (const uint32_t at : autoIncAt)
          if (!IsNullField(record + at, 4)) largestAutoInc = std::max(largestAutoInc, DecodeLong(record + at));
        data_.records.push_back(std::move(r));
      }
      previous = block;
      block = next;
    }
    if (total != numRecords_)
      Damaged(name_, "nagłówek podaje " + std::to_string(numRecords_) +
                         " rekordów, a bloki zawierają " + std::to_string(total));
  }

  // The engine finds keys by comparing their bytes, so a keyed table's rows must come in that
  // order. Ours always do; another program's may follow its own sort order for the page.
  void PutKeysInOrder() {
    if (keysUnordered_) {
      const size_t keySize = keySize_;
      auto& rows = data_.records;
      std::stable_sort(rows.begin(), rows.end(), [keySize](const RecordPtr& a, const RecordPtr& b) {
        return std::memcmp(a.get(), b.get(), keySize) < 0;
      });
      keysRepeated_ = std::adjacent_find(rows.begin(), rows.end(), [keySize](const RecordPtr& a, const RecordPtr& b) {
                        return std::memcmp(a.get(), b.get(), keySize) == 0;
                      }) != rows.end();
    }
    if (keysRepeated_) Damaged(name_, "dwa rekordy mają ten sam klucz");
  }

  ByteSource& source_;
  const uint8_t* p_ = nullptr;  // the header, while it is parsed
  size_t size_;
  const std::string& name_;
  ParadoxData data_;
  uint32_t recordSize_ = 0;
  uint32_t headerSize_ = 0;
  uint32_t blockSize_ = 0;
  uint32_t numRecords_ = 0;
  uint32_t firstBlock_ = 0;
  int numFields_ = 0;
  bool extended_ = false;
  size_t fieldInfoStart_ = 0;
  size_t keySize_ = 0;  // of a keyed table
  bool keysUnordered_ = false, keysRepeated_ = false;
};

// Language driver written with the code page: sort order byte and its name, as the database
// engine stores them.
struct SortOrder {
  uint8_t id;
  const char* name;
};

SortOrder SortOrderFor(uint16_t codePage) {
  switch (codePage) {
    case 1250: return {94, "anpolish"};  // "Pdox ANSI Polish"
    case 852: return {143, "polish"};    // "Paradox Polish 852"
    default: return {98, "ANSIINTL"};    // "Pdox ANSI Intl"
  }
}

[[noreturn]] void CannotWrite(const std::string& name, const std::string& why) {
  throw DatabaseError(DbErrorKind::UnsupportedTable,
                      "Nie można zapisać tabeli " + name + ": " + why + ".");
}

struct BlockLayout {
  uint32_t blockSize = 0;
  uint32_t perBlock = 0;
  uint32_t blocks = 0;
};

// The block size that stores the records in the smallest file (the least waste); at equal size
// the smaller block. A keyed table's key must fit three times into a block, as the engine requires.
std::optional<BlockLayout> ChooseBlocks(uint32_t recordSize, uint32_t keySize, bool keyed,
                                        size_t count) {
  std::optional<BlockLayout> best;
  uint64_t bestBytes = 0;
  for (uint32_t kb : {1u, 2u, 4u, 8u, 16u, 32u}) {
    const uint32_t bs = kb * 1024;
    const auto room = static_cast<uint32_t>(bs - kBlockHeaderSize);
    if (recordSize > room) continue;
    if (keyed && uint64_t(keySize) * 3 > room) continue;
    const uint32_t per = room / recordSize;
    const uint64_t blocks = (count + per - 1) / per;
    if (blocks > 0xFFFF) continue;
    const uint64_t bytes = blocks * bs;
    if (!best || bytes < bestBytes) {
      best = BlockLayout{bs, per, static_cast<uint32_t>(blocks)};
      bestBytes = bytes;
    }
  }
  return best;
}

}  // namespace

ParadoxData ReadParadoxBytes(std::string_view bytes, const std::string& nameForMessages) {
  MemorySource source(bytes);
  return Reader(source, nameForMessages).Read();
}

namespace {

ParadoxData ReadOpenTable(int fd, size_t measuredSize, const std::string& name, bool inPlace) {
  FileSource source(fd, measuredSize, name);
  if (inPlace && source.Size() >= kBlockTableBytes) source.ReadIntoBlock();
  return Reader(source, name).Read();
}

ParadoxData ReadTableFile(const std::filesystem::path& path, bool inPlace) {
  std::error_code ec;
  const std::string name = path.string();
  if (!std::filesystem::exists(path, ec))
    throw DatabaseError(DbErrorKind::NotFound, "Nie znaleziono tabeli " + name + ".");
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) CannotRead(name, "Cannot open", errno);
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st;
  const int err = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (err != 0) CannotRead(name, "Cannot read", err);
  return ReadOpenTable(fd, st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0, name, inPlace);
}

}  // namespace

ParadoxData ReadParadoxFile(const std::filesystem::path& path) { return ReadTableFile(path, false); }

ParadoxData ReadParadoxFileInPlace(const std::filesystem::path& path) { return ReadTableFile(path, true); }

ParadoxData ReadParadoxFileInPlace(int fd, size_t measuredSize, const std::string& nameForMessages) {
  return ReadOpenTable(fd, measuredSize, nameForMessages, true);
}

ParadoxData ReadCheckedParadoxFile(int fd, size_t measuredSize, const std::string& nameForMessages,
                                   const std::function<void(const uint8_t* bytes, size_t size)>& check) {
  FileSource source(fd, measuredSize, nameForMessages);
  if (source.Size() >= kBlockTableBytes) source.ReadIntoBlock();
  if (source.Block()) {
    check(source.Block(), source.Size());
    return Reader(source, nameForMessages).Read();
  }
  // A small file, or no block to be had: its bytes read into a buffer of their own.
  std::string bytes(source.Size(), '\0');
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(filled));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) CannotRead(nameForMessages, "Cannot read", errno);
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  bytes.resize(filled);
  check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return ReadParadoxBytes(bytes, nameForMessages);
}

void RowDeleter::operator()(uint8_t* row) const {
  if (!ReleaseBlockRow(row)) delete[] row;
}

namespace {

// What a file of these records is made of: the field names in the file's page, the block layout
// and the header's size. Throws what the writer throws for a table it cannot write.
struct FilePlan {
  std::string name;  // for messages
  std::vector<std::string> names;
  size_t namesBytes = 0;
  uint32_t recordSize = 0;
  bool keyed = false;
  BlockLayout layout;
  std::string tableName;
  size_t nameLength = 0;
  SortOrder sort;
  size_t sortLength = 0;
  size_t contentSize = 0;
  size_t headerSize = 0;

  uint64_t FileSize() const { return headerSize + uint64_t(layout.blocks) * layout.blockSize; }
};

FilePlan PlanFile(const TableSchema& schema, size_t recordCount, const ParadoxWriteOptions& options) {
  FilePlan plan;
  plan.name = options.tableName.empty() ? "(bez nazwy)" : options.tableName;
  const std::string& name = plan.name;
  const size_t nf = schema.fields.size();
  if (nf < 1 || nf > size_t(kMaxFields)) CannotWrite(name, "nieprawidłowa liczba pól");
  if (schema.keyFieldCount < 0 || size_t(schema.keyFieldCount) > nf)
    CannotWrite(name, "nieprawidłowa liczba pól klucza");
  const uint16_t cp = options.codePage;

  plan.names.reserve(nf);
  for (const auto& f : schema.fields) {
    if (!IsKnownType(static_cast<uint8_t>(f.type)) || IsBlobType(f.type) || f.type == FieldType::Bcd)
      CannotWrite(name, "pole " + f.name + " ma typ, którego program nie zapisuje");
    const bool sizeOk = HasFixedSize(f.type) ? f.size == FieldStorageSize(f.type, f.size)
                                             : f.size >= 1 && f.size <= 255;
    if (!sizeOk) CannotWrite(name, "pole " + f.name + " ma nieprawidłowy rozmiar");
    plan.names.push_back(FromUtf8(f.name, cp));
    if (plan.names.back().empty() || plan.names.back().find('\0') != std::string::npos)
      CannotWrite(name, "nieprawidłowa nazwa pola");
    plan.namesBytes += plan.names.back().size() + 1;
  }
  plan.recordSize = schema.RecordSize();
  plan.keyed = schema.keyFieldCount > 0;
  const auto layout = ChooseBlocks(plan.recordSize, schema.KeySize(), plan.keyed, recordCount);
  if (!layout) {
    if (plan.recordSize > 32 * 1024 - kBlockHeaderSize)
      CannotWrite(name, "rekord (" + std::to_string(plan.recordSize) + " B) nie mieści się w bloku");
    CannotWrite(name, "za dużo rekordów (" + std::to_string(recordCount) + ")");
  }
  plan.layout = *layout;

  plan.tableName = FromUtf8(options.tableName, cp);
  plan.nameLength = TableNameLength(kVersionLevel7);
  if (plan.tableName.size() > plan.nameLength - 1) plan.tableName.resize(plan.nameLength - 1);
  plan.sort = SortOrderFor(cp);
  plan.sortLength = std::strlen(plan.sort.name) + 1;

  plan.contentSize = kExtendedHeaderSize + nf * (2 + 4 + 2) + 4 + plan.nameLength + plan.namesBytes + plan.sortLength;
  plan.headerSize = (plan.contentSize + 0x7FF) / 0x800 * 0x800;
  if (plan.headerSize > 0xF800) CannotWrite(name, "nagłówek tabeli jest za duży");
  return plan;
}


}  // namespace

// Encodes the table and hands its bytes to `sink` in order: the header, then the blocks a few
// megabytes at a time, so that a large table is never held twice in memory.
void EncodeParadoxTo(const TableSchema& schema, std::span<const uint8_t* const> records,
                     const ParadoxWriteOptions& options,
                     const std::function<void(const uint8_t*, size_t)>& sink) {
  const FilePlan plan = PlanFile(schema, records.size(), options);
  const std::string& name = plan.name;
  const size_t nf = schema.fields.size();
  const uint16_t cp = options.codePage;
  const std::vector<std::string>& names = plan.names;
  const size_t namesBytes = plan.namesBytes;
  const uint32_t recordSize = plan.recordSize;
  const bool keyed = plan.keyed;
  const BlockLayout* layout = &plan.layout;
  const std::string& tableName = plan.tableName;
  const size_t nameLength = plan.nameLength;
  const SortOrder& sort = plan.sort;
  const size_t sortLength = plan.sortLength;
  const size_t contentSize = plan.contentSize;
  const size_t headerSize = plan.headerSize;

  const uint32_t bs = layout->blockSize;
  std::vector<uint8_t> header(headerSize, 0);
  uint8_t* h = header.data();
  const auto blocks = static_cast<uint16_t>(layout->blocks);

  Put16(h + kOffRecordSize, static_cast<uint16_t>(recordSize));
  Put16(h + kOffHeaderSize, static_cast<uint16_t>(headerSize));
  h[kOffFileType] = keyed ? kFileTypeKeyed : kFileTypeUnkeyed;
  h[kOffMaxTableSize] = static_cast<uint8_t>(bs / 1024);
  Put32(h + kOffNumRecords, static_cast<uint32_t>(records.size()));
  Put16(h + kOffNextBlock, blocks);
  Put16(h + kOffFileBlocks, blocks);
  Put16(h + kOffFirstBlock, blocks ? 1 : 0);
  Put16(h + kOffLastBlock, blocks);
  Put16(h + kOffUnknown12, 3);  // as the engine leaves it in fresh level 7 tables
  Put16(h + kOffNumFields, static_cast<uint16_t>(nf));
  Put16(h + kOffPrimaryKeyFields, static_cast<uint16_t>(schema.keyFieldCount));
  Put32(h + kOffEncryption1, kEncryptionMarker);
  h[kOffSortOrder] = sort.id;
  h[kOffChangeCount1] = 2;
  h[kOffChangeCount2] = 1;
  h[kOffFileVersion] = kVersionLevel7;
  Put16(h + kOffMaxBlocks, blocks);
  h[kOffUnknown3E] = 0x1F;
  h[kOffUnknown3E + 1] = 0x0F;
  Put32(h + kOffAutoInc, static_cast<uint32_t>(options.autoIncValue));
  Put16(h + kOffRealHeaderSize, static_cast<uint16_t>(contentSize));
  h[kOffUnknown56] = 0x20;

  Put16(h + kOffFileVerId3, 0x0100 | kVersionLevel7);
  Put16(h + kOffFileVerId4, 0x0100 | kVersionLevel7);
  Put32(h + kOffEncryption2, 0);
  Put32(h + kOffUpdateTime, static_cast<uint32_t>(std::time(nullptr)));
  Put16(h + kOffHiFieldId, static_cast<uint16_t>(nf + 1));
  Put16(h + kOffHiFieldIdInfo, static_cast<uint16_t>(0x20 + nf * 6 + 4 + nameLength + namesBytes));
  Put16(h + kOffCodePage, cp);
  h[kOffUnknown6C] = 1;
  h[kOffUnknown6C + 1] = 1;
  Put16(h + kOffUnknown6C + 2,
        static_cast<uint16_t>(0x18 + nf * 8 + 4 + nameLength + namesBytes + sortLength - 1));
  Put16(h + kOffChangeCount4, 1);

  size_t pos = kExtendedHeaderSize;
  for (const auto& f : schema.fields) {
    h[pos++] = static_cast<uint8_t>(f.type);
    h[pos++] = static_cast<uint8_t>(f.size);
  }
  pos += 4 + 4 * nf;  // run-time pointers: the engine ignores what a file holds there
  std::memcpy(h + pos, tableName.data(), tableName.size());
  pos += nameLength;
  for (const auto& n : names) {
    std::memcpy(h + pos, n.data(), n.size());
    pos += n.size() + 1;
  }
  for (size_t i = 0; i < nf; ++i, pos += 2) Put16(h + pos, static_cast<uint16_t>(i + 1));
  std::memcpy(h + pos, sort.name, sortLength);

  sink(header.data(), header.size());

  // Text in another page than the file's is recoded, '?' standing for what the file's page lacks.
  std::vector<std::pair<uint32_t, uint16_t>> alpha;
  const std::array<uint8_t, 256>* recode = nullptr;
  if (text::TextCodePage(options.recordCodePage) != text::TextCodePage(cp)) {
    recode = &text::RecodingBytes(options.recordCodePage, cp);
    const auto offsets = schema.Offsets();
    for (size_t i = 0; i < nf; ++i)
      if (schema.fields[i].type == FieldType::Alpha) alpha.emplace_back(offsets[i], schema.fields[i].size);
  }

  const uint32_t chunkBlocks = std::max<uint32_t>(1, (4u << 20) / bs);
  std::vector<uint8_t> chunk(size_t(std::min<uint32_t>(chunkBlocks, std::max<uint32_t>(layout->blocks, 1))) * bs);
  size_t used = 0;
  size_t next = 0;
  for (uint32_t b = 1; b <= layout->blocks; ++b) {
    uint8_t* block = chunk.data() + used;
    const size_t left = records.size() - next;
    const size_t count = left < layout->perBlock ? left : layout->perBlock;
    Put16(block, b < layout->blocks ? static_cast<uint16_t>(b + 1) : 0);
    Put16(block + 2, static_cast<uint16_t>(b - 1));
    Put16(block + 4, static_cast<uint16_t>((count - 1) * recordSize));
    uint8_t* dst = block + kBlockHeaderSize;
    for (size_t i = 0; i < count; ++i, dst += recordSize) {
      if (!records[next + i]) CannotWrite(name, "brak danych rekordu");
      std::memcpy(dst, records[next + i], recordSize);
      if (!recode) continue;
      for (const auto& [offset, size] : alpha)
        for (uint8_t* p = dst + offset; p < dst + offset + size && *p != 0; ++p)
          *p = (*recode)[*p] != 0 ? (*recode)[*p] : '?';
    }
    std::memset(dst, 0, block + bs - dst);
    next += count;
    used += bs;
    if (used == chunk.size() || b == layout->blocks) {
      sink(chunk.data(), used);
      used = 0;
    }
  }
}

uint64_t ParadoxFileSize(const TableSchema& schema, size_t recordCount, const ParadoxWriteOptions& options) {
  return PlanFile(schema, recordCount, options).FileSize();
}

std::string EncodeParadox(const TableSchema& schema, std::span<const uint8_t* const> records,
                          const ParadoxWriteOptions& options) {
  std::string out;
  EncodeParadoxTo(schema, records, options, [&](const uint8_t* p, size_t n) {
    out.append(reinterpret_cast<const char*>(p), n);
  });
  return out;
}

void WriteParadoxFile(const std::filesystem::path& path, const TableSchema& schema,
                      std::span<const uint8_t* const> records, const ParadoxWriteOptions& options) {
  ParadoxWriteOptions named = options;
  if (named.tableName.empty()) named.tableName = path.filename().string();
  try {
    files::AtomicReplace(path, [&](int fd) {
      off_t written = 0;
      EncodeParadoxTo(schema, records, named, [&](const uint8_t* p, size_t n) {
        files::WriteAll(fd, p, n);
        // Start writing each piece to disk at once, so that the flush at the end waits for
        // little more than the last piece.
        ::sync_file_range(fd, written, static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE);
        written += static_cast<off_t>(n);
      });
    });
  } catch (const files::FileError& e) {
    // The file error stays nested in it, for a caller that tells the user why.
    std::throw_with_nested(DatabaseError("Nie można zapisać tabeli " + path.string() + " (" + e.what() + ").",
                                         WriteFault{path.string(), e.Code()}));
  }
}

}  // namespace tables
