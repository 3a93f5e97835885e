// JPEG map pictures through libjpeg. Its default error handler ends the process: here an error
// jumps back to the reader, which frees the decoder and returns the reason. A picture over the
// pixel cap is decoded reduced (scale 1/2, 1/4, 1/8) by the library itself.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "map/MapPicture.h"

namespace view {

namespace {

struct TErrorJump {
  jpeg_error_mgr Manager;
  std::jmp_buf Back;
  bool Truncated = false;
  bool Cancelled = false;
  const TMapReadControl* Control = nullptr;
  // The library's error (its code, told in Polish below), or a reason of our own.
  int Code = 0;
  const char* Reason = nullptr;
};

// Decoder memory beyond which a picture is refused (progressive pictures keep all coefficients).
constexpr long kMaxDecoderBytes = 512L << 20;
// At least one bit a block: 512 pixels a byte, doubled for the margin.
constexpr int kPixelsPerByte = 1024;
// A progressive picture of more scans than this is damage (each scan decodes the whole picture).
constexpr int kMaxScans = 200;

[[noreturn]] void JumpBack(j_common_ptr c) {
  auto* e = reinterpret_cast<TErrorJump*>(c->err);
  e->Code = c->err->msg_code;
  std::longjmp(e->Back, 1);
}

// What the user reads for the library's error: its own texts are English and name its internals.
std::string ErrorText(int code) {
  switch (code) {
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
      return "Obraz mapy jest zbyt duży: bok obrazu JPEG może mieć najwyżej 65500 pikseli.";
    case JERR_OUT_OF_MEMORY:
    case JERR_VIRTUAL_BUG:
      return "Brak pamięci na odczyt pliku JPEG.";
    case JERR_NO_SOI:
      return "To nie jest plik JPEG.";
    case JERR_NO_IMAGE:
    case JERR_EMPTY_IMAGE:
    case JERR_INPUT_EMPTY:
      return "Plik JPEG nie zawiera obrazu.";
    case JERR_INPUT_EOF:
      return "Plik JPEG jest niepełny: brak części obrazu.";
    case JERR_ARITH_NOTIMPL:
    case JERR_SOF_UNSUPPORTED:
    case JERR_NOT_COMPILED:
    case JERR_NOTIMPL:
    case JERR_BAD_PRECISION:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_FRACT_SAMPLE_NOTIMPL:
    case JERR_CCIR601_NOTIMPL:
      return "Plik JPEG ma nieobsługiwany układ obrazu.";
    default:
      return "Plik JPEG jest uszkodzony: błędne dane obrazu.";
  }
}

void Warn(j_common_ptr c, int level) {
  // Level -1 is a warning about damaged data; the one that counts is the file ending early.
  if (level == -1 && c->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<TErrorJump*>(c->err)->Truncated = true;
}

void Quiet(j_common_ptr) {}

void Monitor(j_common_ptr c) {
  auto* e = reinterpret_cast<TErrorJump*>(c->err);
  auto* d = reinterpret_cast<j_decompress_ptr>(c);
  if (e->Control->Cancel && e->Control->Cancel->load(std::memory_order_relaxed)) {
    e->Cancelled = true;
    std::longjmp(e->Back, 1);
  }
  if (d->input_scan_number > kMaxScans) {
    e->Reason = "Plik JPEG jest uszkodzony: zbyt wiele przebiegów obrazu.";
    std::longjmp(e->Back, 1);
  }
}

TMapRead Fail(std::string why) {
  TMapRead r;
  r.Error = std::move(why);
  return r;
}

// Everything the jump may skip over lives outside the function that calls setjmp.
struct TJpegState {
  jpeg_decompress_struct Info;
  TErrorJump Error;
  jpeg_progress_mgr Progress;
  TMapRead Result;
  std::vector<uint8_t> Row;
  bool Created = false;
};

// False when the library jumped back (the reason in s.Error).
bool Decode(TJpegState& s, std::span<const uint8_t> bytes, const TMapReadControl& control) {
  if (setjmp(s.Error.Back)) return false;
  jpeg_create_decompress(&s.Info);
  s.Created = true;
  s.Info.mem->max_memory_to_use = kMaxDecoderBytes;
  s.Progress.progress_monitor = Monitor;
  s.Info.progress = &s.Progress;
  jpeg_mem_src(&s.Info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&s.Info, TRUE) != JPEG_HEADER_OK) {
    s.Result = Fail("Plik JPEG nie zawiera obrazu.");
    return true;
  }
  const int64_t w = s.Info.image_width, h = s.Info.image_height;
  // Every 8 x 8 block of the picture takes at least a bit of the file: a few bytes claiming a huge
  // picture are damage, and must not size the decoder's buffers (a progressive picture keeps all of
  // its coefficients, whatever the reduction).
  if (w * h > int64_t(kPixelsPerByte) * int64_t(bytes.size())) {
    s.Result = Fail("Plik JPEG jest uszkodzony: wymiary obrazu nie zgadzają się z danymi.");
    return true;
  }
  const int k = MapReduction(w, h, control.MaxPixels);
  if (w <= 0 || h <= 0 || k == 0) {
    s.Result = Fail("Obraz mapy jest zbyt duży (" + std::to_string(w) + " x " + std::to_string(h) + " pikseli).");
    return true;
  }
  const bool cmyk = s.Info.jpeg_color_space == JCS_CMYK || s.Info.jpeg_color_space == JCS_YCCK;
  s.Info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  s.Info.scale_num = 1;
  s.Info.scale_denom = unsigned(k);
  jpeg_start_decompress(&s.Info);
  TMapPicture& pic = s.Result.Picture;
  pic.SourceWidth = int32_t(w);
  pic.SourceHeight = int32_t(h);
  pic.Width = int32_t(s.Info.output_width);
  pic.Height = int32_t(s.Info.output_height);
  if (int64_t(pic.Width) * pic.Height > control.MaxPixels || s.Info.output_components != 4) {
    s.Result = Fail("Plik JPEG ma nieobsługiwany układ obrazu.");
    return true;
  }
  pic.Pixels.assign(size_t(pic.Width) * size_t(pic.Height), 0xFF000000u);
  s.Row.resize(size_t(pic.Width) * 4);
  while (s.Info.output_scanline < s.Info.output_height) {
    const JDIMENSION y = s.Info.output_scanline;
    JSAMPROW row = s.Row.data();
    if (jpeg_read_scanlines(&s.Info, &row, 1) != 1) break;
    uint32_t* dst = pic.Pixels.data() + size_t(y) * size_t(pic.Width);
    for (int32_t x = 0; x < pic.Width; ++x) {
      const uint8_t* p = s.Row.data() + 4 * size_t(x);
      if (cmyk) {
        // Adobe writes CMYK inverted: each value is already 255 - ink.
        const uint32_t kk = p[3];
        dst[x] = 0xFF000000u | (p[0] * kk / 255) << 16 | (p[1] * kk / 255) << 8 | (p[2] * kk / 255);
      } else {
        dst[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      }
    }
    if (control.Progress && (y & 63) == 0) control.Progress->store(int(int64_t(y) * 100 / pic.Height));
    if (control.Cancel && control.Cancel->load(std::memory_order_relaxed)) {
      s.Error.Cancelled = true;
      return false;
    }
  }
  if (s.Info.output_scanline < s.Info.output_height || s.Error.Truncated) {
    s.Result = Fail("Plik JPEG jest niepełny: brak części obrazu.");
    return true;
  }
  jpeg_finish_decompress(&s.Info);
  if (s.Error.Truncated) s.Result = Fail("Plik JPEG jest niepełny: brak części obrazu.");
  return true;
}

}  // namespace

TMapRead ReadJpeg(std::span<const uint8_t> bytes, const TMapReadControl& control) {
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return Fail("To nie jest plik JPEG.");
  auto s = std::make_unique<TJpegState>();
  s->Info.err = jpeg_std_error(&s->Error.Manager);
  s->Error.Manager.error_exit = JumpBack;
  s->Error.Manager.emit_message = Warn;
  s->Error.Manager.output_message = Quiet;
  s->Error.Control = &control;
  const bool finished = Decode(*s, bytes, control);
  if (s->Created) jpeg_destroy_decompress(&s->Info);
  if (!finished) {
    if (s->Error.Cancelled) {
      TMapRead r = Fail("Wczytywanie mapy przerwano.");
      r.Cancelled = true;
      return r;
    }
    return Fail(s->Error.Reason ? s->Error.Reason : ErrorText(s->Error.Code));
  }
  if (s->Result.Ok() && control.Progress) control.Progress->store(100);
  if (!s->Result.Ok()) s->Result.Picture = {};
  return std::move(s->Result);
}

}  // namespace view
