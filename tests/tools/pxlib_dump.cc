// Prints a Paradox table as Debian's pxlib reads it, for tests that cross-check our writer:
//   header type=<t> version=<v> blocksize=<kb> keys=<k> autoinc=<a> codepage=<cp> table=<name>
//   fields <n> records <m>
//   <name>:<type>:<size> ...
//   one line per record, values separated by '|', NULL for empty values.
// Alpha comes out as UTF-8 (when the header states a code page), integers (short, long, autoinc, date, time) as decimal numbers,
// numbers, currency and timestamps with %.17g, logical as 1/0, bytes as hex.
// Any error or warning that pxlib reports makes the exit status 2.
extern "C" {  // the header has no C++ guards
#include <paradox.h>
}

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool g_failed = false;

void OnError(pxdoc_t*, int type, const char* msg, void*) {
  std::fprintf(stderr, "pxlib (%d): %s\n", type, msg);
  g_failed = true;
}

std::string Value(pxdoc_t* doc, const pxfield_t& f, char* data) {
  char buf[64];
  switch (f.px_ftype) {
    case pxfAlpha: {
      char* s = nullptr;
      int r = PX_get_data_alpha(doc, data, f.px_flen, &s);
      if (r <= 0) return r < 0 ? "ERROR" : "NULL";
      std::string v = s;
      doc->free(doc, s);
      return v;
    }
    case pxfShort: {
      short v = 0;
      int r = PX_get_data_short(doc, data, f.px_flen, &v);
      if (r <= 0) return r < 0 ? "ERROR" : "NULL";
      return std::to_string(v);
    }
    case pxfLong:
    case pxfAutoInc:
    case pxfDate:
    case pxfTime: {
      // pxlib's null test reads a host long (8 bytes here), running into the next field.
      bool allZero = true;
      for (int i = 0; i < 4; ++i) allZero = allZero && data[i] == 0;
      if (allZero) return "NULL";
      long v = 0;
      int r = PX_get_data_long(doc, data, f.px_flen, &v);
      if (r <= 0) return r < 0 ? "ERROR" : "NULL";
      return std::to_string(v);
    }
    case pxfNumber:
    case pxfCurrency:
    case pxfTimestamp: {
      double v = 0;
      int r = PX_get_data_double(doc, data, f.px_flen, &v);
      if (r <= 0) return r < 0 ? "ERROR" : "NULL";
      std::snprintf(buf, sizeof buf, "%.17g", v);
      return buf;
    }
    case pxfLogical: {
      char v = 0;
      int r = PX_get_data_byte(doc, data, f.px_flen, &v);
      if (r <= 0) return r < 0 ? "ERROR" : "NULL";
      return v ? "1" : "0";
    }
    case pxfBytes: {
      std::string v;
      for (int i = 0; i < f.px_flen; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(data[i]));
        v += buf;
      }
      return v;
    }
    default: return "(unsupported)";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s TABLE.DB\n", argv[0]);
    return 1;
  }
  pxdoc_t* doc = PX_new2(OnError, nullptr, nullptr, nullptr);
  if (!doc || PX_open_file(doc, argv[1]) < 0) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 2;
  }
  // Tables before level 4.0 state no code page; their alpha bytes are printed as stored.
  if (doc->px_head->px_doscodepage != 0 && PX_set_targetencoding(doc, "UTF-8") < 0) {
    std::fprintf(stderr, "pxlib cannot recode alpha fields\n");
    return 2;
  }
  const pxhead_t* h = doc->px_head;
  std::printf("header type=%d version=%d blocksize=%d keys=%d autoinc=%d codepage=%d table=%s\n",
              h->px_filetype, h->px_fileversion, h->px_maxtablesize, h->px_primarykeyfields,
              h->px_autoinc, h->px_doscodepage, h->px_tablename ? h->px_tablename : "");
  const int numFields = PX_get_num_fields(doc);
  const int numRecords = PX_get_num_records(doc);
  std::printf("fields %d records %d\n", numFields, numRecords);
  const pxfield_t* fields = PX_get_fields(doc);
  for (int i = 0; i < numFields; ++i)
    std::printf("%s%s:%d:%d", i ? " " : "", fields[i].px_fname, fields[i].px_ftype,
                fields[i].px_flen);
  std::printf("\n");

  std::vector<char> record(PX_get_recordsize(doc));
  for (int r = 0; r < numRecords; ++r) {
    if (!PX_get_record(doc, r, record.data())) {
      std::fprintf(stderr, "cannot read record %d\n", r);
      return 2;
    }
    int offset = 0;
    for (int i = 0; i < numFields; ++i) {
      std::printf("%s%s", i ? "|" : "", Value(doc, fields[i], record.data() + offset).c_str());
      offset += fields[i].px_flen;
    }
    std::printf("\n");
  }
  PX_close(doc);
  PX_delete(doc);
  return g_failed ? 2 : 0;
}
