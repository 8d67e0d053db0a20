#include "image/png_read.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "image/png_error.h"
#include "io/printable.h"

namespace image {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

// Chunk: length(4, of the data) type(4) data(length) crc(4), big-endian.
constexpr size_t kChunkHeaderBytes = 8;
constexpr size_t kChunkCrcBytes = 4;

// What libpng may allocate for one chunk besides the kept text, which it may take twice
// (the chunk and its decompressed text): PLTE and tRNS are under a kilobyte.
constexpr size_t kChunkAllocationSlack = size_t{64} << 10;

uint32_t readBigEndian32(std::string_view bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[i]);
  return value;
}

// What libpng's callbacks work on: the bytes still to read, libpng's own error and its
// first warning on a text chunk (which says why it dropped the one it was given).
struct Input {
  std::string_view rest;
  PngError error;
  char textWarning[200] = "";
};

// libpng calls these from C: nothing may be thrown through it.
void readBytes(png_structp png, png_bytep data, size_t size) {
  auto* in = static_cast<Input*>(png_get_io_ptr(png));
  if (in->rest.size() < size) {
    png_error(png, "the file ends inside a chunk");
  }
  std::memcpy(data, in->rest.data(), size);
  in->rest.remove_prefix(size);
}

// libpng begins a warning on a chunk with the chunk's type.
void keepWarning(png_structp png, png_const_charp message) {
  auto* in = static_cast<Input*>(png_get_io_ptr(png));
  const std::string_view m(message);
  const bool onText = m.starts_with("tEXt") || m.starts_with("zTXt") || m.starts_with("iTXt");
  if (in && onText && in->textWarning[0] == '\0')
    std::snprintf(in->textWarning, sizeof in->textWarning, "%s", message);
}

// Owns libpng's read structures.
struct Reader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

bool isChunkType(std::string_view type) {
  for (char c : type)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

// True for a text chunk (tEXt, zTXt, iTXt) of `data` whose keyword, ended by a zero byte
// in each of them, is `keyword`.
bool isTextOf(std::string_view type, std::string_view data, std::string_view keyword) {
  if (type != "tEXt" && type != "zTXt" && type != "iTXt") return false;
  const size_t end = data.find('\0');
  return end != std::string_view::npos && !keyword.empty() && data.substr(0, end) == keyword;
}

// The chunks libpng is given, and whether the text chunk to keep is among them.
struct Chunks {
  std::string bytes;
  bool textKept = false;
};

// The signature and the chunks of `bytes` up to IEND that the reader uses: the critical
// ones (and what is not a chunk type, for libpng to refuse), tRNS, and the first text
// chunk of the kept keyword. Refuses a chunk that claims more bytes than the file has
// left, before anything is allocated for it, and a kept text chunk over the limit. An
// unfinished chunk header is passed on for libpng to report.
io::Result<Chunks> chunksToRead(std::string_view bytes, const std::string& fileName,
                                const PngLimits& limits) {
  Chunks chunks{std::string(kSignature), false};
  std::string_view rest = bytes.substr(kSignature.size());
  while (rest.size() >= kChunkHeaderBytes) {
    const uint32_t length = readBigEndian32(rest);
    const std::string_view type = rest.substr(4, 4);
    const size_t left = rest.size() - kChunkHeaderBytes;
    if (length > left || left - length < kChunkCrcBytes) {
      return io::Status::refused(fileName + ": not a readable PNG file: the file ends inside its " +
                                 io::printable(type) + " chunk of " + std::to_string(length) +
                                 " bytes");
    }
    const std::string_view data = rest.substr(kChunkHeaderBytes, length);
    const std::string_view chunk = rest.substr(0, kChunkHeaderBytes + length + kChunkCrcBytes);
    rest.remove_prefix(chunk.size());
    const bool ancillary = isChunkType(type) && (type[0] & 0x20) != 0;
    bool keep = !ancillary || type == "tRNS";
    if (!chunks.textKept && isTextOf(type, data, limits.keyword)) {
      if (length > limits.maxTextBytes) {
        return io::Status::refused(fileName + ": its \"" + std::string(limits.keyword) +
                                   "\" chunk is " + std::to_string(length) +
                                   " bytes long, more than the " +
                                   std::to_string(limits.maxTextBytes) + " it may have");
      }
      keep = chunks.textKept = true;
    }
    if (keep) chunks.bytes.append(chunk);
    if (type == "IEND") return chunks;
  }
  chunks.bytes.append(rest);
  return chunks;
}

// The kept text chunk, as libpng read it. Refuses one that it dropped (saying why) or
// whose text, decompressed, is over the limit.
io::Status takeText(png_structp png, png_infop info, const Input& in, const std::string& fileName,
                    const PngLimits& limits, std::vector<PngText>& texts) {
  png_textp chunks = nullptr;
  const int count = png_get_text(png, info, &chunks, nullptr);
  const std::string keyword(limits.keyword);
  if (count == 0) {
    return io::Status::refused(
        fileName + ": its \"" + keyword + "\" chunk cannot be read (it may hold " +
        std::to_string(limits.maxTextBytes) +
        " bytes of text at most): " + (in.textWarning[0] ? in.textWarning : "libpng dropped it"));
  }
  const png_text& c = chunks[0];
  const size_t length =
      c.compression == PNG_ITXT_COMPRESSION_NONE || c.compression == PNG_ITXT_COMPRESSION_zTXt
          ? c.itxt_length
          : c.text_length;
  if (length > limits.maxTextBytes) {
    return io::Status::refused(fileName + ": its \"" + keyword + "\" chunk holds " +
                               std::to_string(length) + " bytes of text, more than the " +
                               std::to_string(limits.maxTextBytes) + " it may hold");
  }
  texts.push_back({c.key, std::string(c.text ? c.text : "", c.text ? length : 0)});
  return io::Status();
}

}  // namespace

const std::string* PngPicture::text(std::string_view keyword) const {
  for (const PngText& t : texts)
    if (t.keyword == keyword) return &t.text;
  return nullptr;
}

bool isPng(std::string_view bytes) { return bytes.substr(0, kSignature.size()) == kSignature; }

// libpng reports its errors by longjmp back into this function: every object with a
// destructor is made before the setjmp, and what is read after the jump lives behind a
// pointer. The text chunk is taken after png_read_end, which reads those that follow
// the pixels (ImageMagick writes its own there).
io::Result<PngPicture> readPng(std::string_view bytes, const std::string& fileName,
                               const PngLimits& limits) {
  if (!isPng(bytes)) return io::Status::refused(fileName + " is not a PNG file");
  auto chunks = chunksToRead(bytes, fileName, limits);
  if (!chunks.ok()) return chunks.status();
  auto in = std::make_unique<Input>();
  in->rest = chunks->bytes;
  auto picture = std::make_unique<PngPicture>();
  std::vector<png_bytep> rows;
  Reader r;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in->error, onPngError, keepWarning);
  if (r.png) r.info = png_create_info_struct(r.png);
  if (!r.png || !r.info) throw std::bad_alloc();
  if (setjmp(png_jmpbuf(r.png)))
    return io::Status::refused(fileName + ": not a readable PNG file: " + in->error.message);
  png_set_read_fn(r.png, in.get(), readBytes);
  png_set_user_limits(r.png, kMaxPngSide, kMaxPngSide);
  png_set_chunk_malloc_max(r.png, 2 * limits.maxTextBytes + kChunkAllocationSlack);
  png_read_info(r.png, r.info);
  const png_uint_32 width = png_get_image_width(r.png, r.info);
  const png_uint_32 height = png_get_image_height(r.png, r.info);
  if (width > static_cast<png_uint_32>(limits.maxWidth) ||
      height > static_cast<png_uint_32>(limits.maxHeight)) {
    return io::Status::refused(fileName + ": the picture is " + std::to_string(width) + " x " +
                               std::to_string(height) + " pixels, more than the " +
                               std::to_string(limits.maxWidth) + " x " +
                               std::to_string(limits.maxHeight) + " it may be");
  }
  if (int64_t{width} * int64_t{height} > limits.maxPixels)
    return io::Status::refused(fileName + ": the picture is larger than " +
                               std::to_string(limits.maxPixels) + " pixels");
  const png_byte colourType = png_get_color_type(r.png, r.info);
  // Everything becomes 8-bit RGBA: palettes and grey below 8 bits expanded, tRNS made
  // alpha, 16 bits cut to their high byte, grey copied to the three colours.
  png_set_expand(r.png);
  png_set_strip_16(r.png);
  if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(r.png);
  png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  picture->width = static_cast<int>(width);
  picture->height = static_cast<int>(height);
  picture->pixels.resize(size_t{width} * size_t{height});
  // Each row is decoded as RGBA bytes into the space of its own pixels, then turned into
  // 0xAARRGGBB values in place.
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = reinterpret_cast<png_bytep>(picture->pixels.data() + size_t{y} * width);
  png_read_image(r.png, rows.data());
  png_read_end(r.png, r.info);
  if (chunks->textKept) {
    const io::Status s = takeText(r.png, r.info, *in, fileName, limits, picture->texts);
    if (!s.ok()) return s;
  }
  for (uint32_t& p : picture->pixels) {
    uint8_t c[4];
    std::memcpy(c, &p, 4);
    p = uint32_t{c[3]} << 24 | uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
  }
  return std::move(*picture);
}

}  // namespace image
