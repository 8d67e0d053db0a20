#include "image/png_read.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <new>

#include "image/png_error.h"

namespace image {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

// What libpng's callbacks work on: the bytes still to read and libpng's own error.
struct Input {
  std::string_view rest;
  PngError error;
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

// Owns libpng's read structures.
struct Reader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

void takeTexts(png_structp png, png_infop info, std::vector<PngText>& texts) {
  png_textp chunks = nullptr;
  const int count = png_get_text(png, info, &chunks, nullptr);
  for (int i = 0; i < count; ++i) {
    const png_text& c = chunks[i];
    const size_t length =
        c.compression == PNG_ITXT_COMPRESSION_NONE || c.compression == PNG_ITXT_COMPRESSION_zTXt
            ? c.itxt_length
            : c.text_length;
    texts.push_back({c.key, std::string(c.text ? c.text : "", c.text ? length : 0)});
  }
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
// pointer. The text chunks are taken after png_read_end, which reads those that follow
// the pixels (ImageMagick writes its own there).
io::Result<PngPicture> readPng(std::string_view bytes, const std::string& fileName,
                               int64_t maxPixels) {
  if (!isPng(bytes)) return io::Status::refused(fileName + " is not a PNG file");
  auto in = std::make_unique<Input>();
  in->rest = bytes;
  auto picture = std::make_unique<PngPicture>();
  std::vector<png_bytep> rows;
  Reader r;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in->error, onPngError, onPngWarning);
  if (r.png) r.info = png_create_info_struct(r.png);
  if (!r.png || !r.info) throw std::bad_alloc();
  if (setjmp(png_jmpbuf(r.png)))
    return io::Status::refused(fileName + ": not a readable PNG file: " + in->error.message);
  png_set_read_fn(r.png, in.get(), readBytes);
  png_set_user_limits(r.png, kMaxPngSide, kMaxPngSide);
  png_read_info(r.png, r.info);
  const png_uint_32 width = png_get_image_width(r.png, r.info);
  const png_uint_32 height = png_get_image_height(r.png, r.info);
  if (int64_t{width} * int64_t{height} > maxPixels)
    return io::Status::refused(fileName + ": the picture is larger than " +
                               std::to_string(maxPixels) + " pixels");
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
  takeTexts(r.png, r.info, picture->texts);
  for (uint32_t& p : picture->pixels) {
    uint8_t c[4];
    std::memcpy(c, &p, 4);
    p = uint32_t{c[3]} << 24 | uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
  }
  return std::move(*picture);
}

}  // namespace image
