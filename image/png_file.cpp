#include "image/png_file.h"

#include <png.h>

#include <algorithm>
#include <memory>
#include <new>

#include "image/png_error.h"
#include "io/replacing_file.h"

namespace image {

namespace {

// What libpng's callbacks hand back: the first failed write, libpng's own error.
struct Output {
  std::function<io::Status(std::span<const uint8_t>)> write;
  io::Status written;
  bool outOfMemory = false;
  PngError error;
  std::vector<png_text> texts;  // pointing into the caller's PngText strings
};

// libpng calls these from C: nothing may be thrown through it, so an exhausted memory
// is noted and thrown again once libpng has returned.
void writeBytes(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<Output*>(png_get_io_ptr(png));
  if (!out->written.ok()) return;  // the rest of the picture is not written
  try {
    out->written = out->write(std::span<const uint8_t>(data, size));
  } catch (const std::bad_alloc&) {
    out->outOfMemory = true;
    out->written = io::Status::refused("out of memory");
  }
}

void flushNothing(png_structp) {}

// Owns libpng's write structures.
struct Writer {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~Writer() { png_destroy_write_struct(&png, &info); }
};

// What a picture's colour type writes: its header chunks, and row y drawn and written.
struct Encoding {
  int width = 0;
  int height = 0;
  std::function<void(png_structp, png_infop)> header;
  std::function<void(png_structp, int y)> writeRow;
};

// Writes the signature, the header of `e`, `texts` in tEXt chunks, the rows and the end.
// libpng reports its errors by longjmp back into this function: every object with a
// destructor is made before the setjmp (the callers' row buffers before this call), and
// the state read after the jump lives behind a pointer.
io::Status encode(const ByteSink& sink, const Encoding& e, std::span<const PngText> texts) {
  if (e.width < 1 || e.height < 1)
    return io::Status::refused("a PNG picture needs at least 1 pixel");
  auto out = std::make_unique<Output>();
  out->write = sink;
  out->texts.resize(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    out->texts[i].compression = PNG_TEXT_COMPRESSION_NONE;
    out->texts[i].key = const_cast<char*>(texts[i].keyword.c_str());
    out->texts[i].text = const_cast<char*>(texts[i].text.c_str());
    out->texts[i].text_length = texts[i].text.size();
  }
  Writer w;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out->error, onPngError, onPngWarning);
  if (w.png) w.info = png_create_info_struct(w.png);
  if (!w.png || !w.info) throw std::bad_alloc();
  if (setjmp(png_jmpbuf(w.png)))
    return io::Status::refused(std::string("PNG: ") + out->error.message);
  png_set_write_fn(w.png, out.get(), writeBytes, flushNothing);
  png_set_benign_errors(w.png, 0);
  e.header(w.png, w.info);
  if (!out->texts.empty())
    png_set_text(w.png, w.info, out->texts.data(), static_cast<int>(out->texts.size()));
  png_write_info(w.png, w.info);
  for (int y = 0; y < e.height && out->written.ok(); ++y) e.writeRow(w.png, y);
  if (out->written.ok()) png_write_end(w.png, w.info);
  if (out->outOfMemory) throw std::bad_alloc();
  return out->written;
}

// The fewest bits a pixel that hold an index below `colours`.
int bitDepthFor(size_t colours) {
  int depth = 1;
  while ((size_t{1} << depth) < colours) depth *= 2;
  return depth;
}

// Packs `indices` into `packed`, `Depth` bits each, the leftmost pixel in the high bits;
// the last byte's bits past the row are 0.
template <int Depth>
void packIndices(std::span<const uint8_t> indices, std::span<uint8_t> packed) {
  constexpr size_t kPerByte = 8 / Depth;
  const size_t whole = indices.size() / kPerByte;
  for (size_t b = 0; b < whole; ++b) {
    unsigned byte = 0;
    for (size_t k = 0; k < kPerByte; ++k) byte = byte << Depth | indices[b * kPerByte + k];
    packed[b] = static_cast<uint8_t>(byte);
  }
  if (whole < packed.size()) {
    unsigned byte = 0;
    for (size_t k = 0; k < kPerByte; ++k) {
      const size_t i = whole * kPerByte + k;
      byte = byte << Depth | (i < indices.size() ? indices[i] : 0u);
    }
    packed[whole] = static_cast<uint8_t>(byte);
  }
}

void packIndices(std::span<const uint8_t> indices, int depth, std::span<uint8_t> packed) {
  switch (depth) {
    case 1:
      return packIndices<1>(indices, packed);
    case 2:
      return packIndices<2>(indices, packed);
    case 4:
      return packIndices<4>(indices, packed);
    default:
      std::copy(indices.begin(), indices.end(), packed.begin());
  }
}

}  // namespace

// The chunks and settings are those libpng's simplified writer (png_image_write_to_file)
// uses for 8-bit RGB, so the files are byte for byte what they were when the whole
// picture was handed to it at once.
io::Status writePng(const ByteSink& sink, int width, int height, const RowSource& drawRow,
                    std::span<const PngText> texts) {
  std::vector<uint32_t> pixels(static_cast<size_t>(std::max(width, 0)));
  std::vector<uint8_t> rgb(3 * pixels.size());
  Encoding e;
  e.width = width;
  e.height = height;
  e.header = [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  };
  e.writeRow = [&](png_structp png, int y) {
    drawRow(y, pixels);
    for (size_t i = 0; i < pixels.size(); ++i) {
      rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
      rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
      rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
    }
    png_write_row(png, rgb.data());
  };
  return encode(sink, e, texts);
}

io::Status writePng(io::File& file, int width, int height, const RowSource& drawRow,
                    std::span<const PngText> texts) {
  return writePng([&file](std::span<const uint8_t> bytes) { return file.write(bytes); }, width,
                  height, drawRow, texts);
}

io::Status writePalettePng(const ByteSink& sink, int width, int height,
                           std::span<const uint32_t> palette, const IndexRowSource& drawRow,
                           std::span<const PngText> texts) {
  if (palette.empty() || palette.size() > PNG_MAX_PALETTE_LENGTH)
    return io::Status::refused("a PNG palette holds 1 to 256 colours");
  const int depth = bitDepthFor(palette.size());
  std::vector<png_color> colours(palette.size());
  for (size_t i = 0; i < palette.size(); ++i) {
    colours[i] = {static_cast<png_byte>(palette[i] >> 16), static_cast<png_byte>(palette[i] >> 8),
                  static_cast<png_byte>(palette[i])};
  }
  const size_t pixels = static_cast<size_t>(std::max(width, 0));
  std::vector<uint8_t> indices(pixels);
  std::vector<uint8_t> packed((pixels * static_cast<size_t>(depth) + 7) / 8);
  Encoding e;
  e.width = width;
  e.height = height;
  e.header = [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    // Measured on charts and sheets: unfiltered rows at zlib's level 6 are the smallest
    // but for level 9 (twice the time); the adaptive filters and Z_RLE cost time and
    // make larger files of so few colours.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 6);
  };
  e.writeRow = [&](png_structp png, int y) {
    drawRow(y, indices);
    packIndices(indices, depth, packed);
    png_write_row(png, packed.data());
  };
  return encode(sink, e, texts);
}

io::Status writePalettePng(io::File& file, int width, int height, std::span<const uint32_t> palette,
                           const IndexRowSource& drawRow, std::span<const PngText> texts) {
  return writePalettePng([&file](std::span<const uint8_t> bytes) { return file.write(bytes); },
                         width, height, palette, drawRow, texts);
}

namespace {

// Rows of a whole picture held in memory.
RowSource rowsOf(std::span<const uint32_t> pixels, int width) {
  return [pixels, width](int y, std::span<uint32_t> row) {
    std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(y) * width, row.size(), row.begin());
  };
}

bool enoughPixels(int width, int height, std::span<const uint32_t> pixels) {
  return width >= 0 && height >= 0 &&
         pixels.size() >= static_cast<size_t>(width) * static_cast<size_t>(height);
}

}  // namespace

std::string encodePng(int width, int height, std::span<const uint32_t> pixels,
                      std::vector<uint8_t>& png) {
  if (!enoughPixels(width, height, pixels)) return "too few pixels";
  png.clear();
  const auto append = [&png](std::span<const uint8_t> bytes) {
    png.insert(png.end(), bytes.begin(), bytes.end());
    return io::Status();
  };
  const io::Status s = writePng(append, width, height, rowsOf(pixels, width));
  return s.ok() ? "" : s.report();
}

std::string writePng(const std::string& path, int width, int height,
                     std::span<const uint32_t> pixels) {
  if (!enoughPixels(width, height, pixels)) return "too few pixels";
  const RowSource drawRow = rowsOf(pixels, width);
  io::PosixFileSystem files;
  auto write = [&]() -> io::Status {
    FB_ASSIGN_OR_RETURN(io::ReplacingFile out, io::ReplacingFile::begin(files, path), "");
    FB_RETURN_IF_ERROR(writePng(out.file(), width, height, drawRow), "write " + path);
    FB_RETURN_IF_ERROR(out.finish(), "");
    return out.commit();
  };
  const io::Status s = write();
  if (!s.ok()) return "cannot write " + path + ": " + s.report();
  return "";
}

std::string readPng(const std::string& path, int& width, int& height,
                    std::vector<uint32_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    return "cannot read " + path + ": " + image.message;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    std::string why = image.message;
    png_image_free(&image);
    return "cannot decode " + path + ": " + why;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] =
        0xFF000000u | uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  }
  return "";
}

}  // namespace image
