/*
 * Turns rows of pixels into the bytes of a PNG, built up in memory. EncodePng has the scanlines
 * compressed first, since that pass settles whether the picture is indexed, and then strings the
 * chunks together around the result. Compression tries one-byte palette indices and starts again
 * with three-byte RGB once a 257th colour turns up. A non-empty palette is what marks the data as
 * indexed, and an empty string is how a zlib failure travels up to the caller.
 */
#include "storage/png_image.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace orvana {

namespace {

constexpr std::string_view Signature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::size_t MostChunkBytes = std::size_t{1} << 20;
constexpr std::size_t MostColours = 256;

constexpr std::uint32_t Rgb(std::uint32_t pixel) { return pixel & 0xFFFFFFu; }

const std::uint32_t* Row(const PixelRows& image, std::int32_t y) { return image.Pixels + y * image.Stride; }

void AppendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

// The length counts the data alone while the CRC covers type and data, so `start` is taken after
// the length has been written.
void AppendChunk(std::string& out, std::string_view type, std::string_view data) {
  AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.append(type);
  out.append(data);
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(out.size() - start));
  AppendBigEndian(out, static_cast<std::uint32_t>(crc));
}

// One zlib stream, fed a scanline at a time. Drawings are mostly runs of
// white: run-length matching finds nearly all their redundancy at a
// fraction of the default search's time.
class Deflater {
 public:
  // 15 window bits ask for the zlib wrapper that PNG data needs. If this fails, ok_ stays false,
  // Add does nothing and Take returns an empty string.
  Deflater() { ok_ = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_RLE) == Z_OK; }
  ~Deflater() {
    if (ok_) deflateEnd(&stream_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Rows go in from the top, with `last` true for the final one: Z_FINISH ends the stream, and
  // without it Take hands out nothing.
  void Add(std::string_view bytes, bool last) {
    if (!ok_) return;
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream_.avail_in = static_cast<uInt>(bytes.size());
    const int flush = last ? Z_FINISH : Z_NO_FLUSH;
    int status = Z_OK;
    do {
      stream_.next_out = reinterpret_cast<Bytef*>(chunk_.data());
      stream_.avail_out = static_cast<uInt>(chunk_.size());
      status = deflate(&stream_, flush);
      out_.append(chunk_.data(), chunk_.size() - stream_.avail_out);
    } while (status == Z_OK && stream_.avail_out == 0);
    ok_ = last ? status == Z_STREAM_END : status == Z_OK;
    finished_ = last;
  }

  // The stream; empty where zlib failed.
  std::string Take() { return ok_ && finished_ ? std::move(out_) : std::string(); }

 private:
  z_stream stream_{};
  std::vector<char> chunk_ = std::vector<char>(std::size_t{64} << 10);
  std::string out_;
  bool ok_ = false;
  bool finished_ = false;
};

// Palette indices, the colours in the order they first appear; false beyond
// 256 colours. Runs of one colour are the rule: the last index serves again.
bool AddIndexedRows(const PixelRows& image, std::vector<std::uint32_t>& colours, Deflater& deflater) {
  std::string line(1 + static_cast<std::size_t>(image.Width), '\0');  // filter type 0, then the samples
  std::uint32_t last = ~0u;  // no colour: alpha is masked off
  char index = 0;
  for (std::int32_t y = 0; y < image.Height; ++y) {
    const std::uint32_t* row = Row(image, y);
    for (std::int32_t x = 0; x < image.Width; ++x) {
      const std::uint32_t colour = Rgb(row[x]);
      if (colour != last) {
        last = colour;
        const auto found = static_cast<std::size_t>(std::find(colours.begin(), colours.end(), colour) - colours.begin());
        if (found == colours.size()) {
          // Indices 0 to 255 fill the one byte of a sample. The 257th colour arrives here with
          // found == 256 and ends the attempt, leaving a half-fed deflater and a full colour list
          // for the caller to discard.
          if (found == MostColours) return false;
          colours.push_back(colour);
        }
        index = static_cast<char>(found);
      }
      line[1 + static_cast<std::size_t>(x)] = index;
    }
    deflater.Add(line, y + 1 == image.Height);
  }
  return true;
}

// The casts keep the low byte of each shifted word, so alpha drops out without a mask: 0xFF102030
// becomes the bytes 10 20 30.
void AddRgbRows(const PixelRows& image, Deflater& deflater) {
  std::string line(1 + 3 * static_cast<std::size_t>(image.Width), '\0');  // filter type 0, then the samples
  for (std::int32_t y = 0; y < image.Height; ++y) {
    const std::uint32_t* row = Row(image, y);
    for (std::int32_t x = 0; x < image.Width; ++x) {
      const auto at = 1 + 3 * static_cast<std::size_t>(x);
      line[at] = static_cast<char>(row[x] >> 16);
      line[at + 1] = static_cast<char>(row[x] >> 8);
      line[at + 2] = static_cast<char>(row[x]);
    }
    deflater.Add(line, y + 1 == image.Height);
  }
}

// The compressed scanlines, with the palette they index (none for RGB).
std::string CompressedRows(const PixelRows& image, std::vector<std::uint32_t>& palette) {
  {
    // The inner scope frees this attempt's zlib state and output before the RGB pass allocates its
    // own.
    Deflater indexed;
    if (AddIndexedRows(image, palette, indexed)) return indexed.Take();
  }
  // The 256 colours gathered so far would otherwise make EncodePng declare the RGB samples as
  // indexed.
  palette.clear();
  Deflater rgb;
  AddRgbRows(image, rgb);
  return rgb.Take();
}

std::string Header(const PixelRows& image, bool indexed) {
  std::string header;
  AppendBigEndian(header, static_cast<std::uint32_t>(image.Width));
  AppendBigEndian(header, static_cast<std::uint32_t>(image.Height));
  header.push_back(8);                  // bits per sample or index
  header.push_back(indexed ? 3 : 2);    // palette or RGB
  header.append(std::string(3, '\0'));  // deflate, adaptive filtering, no interlace
  return header;
}

// Order matters: entry n is the colour that index n in the scanlines refers to.
std::string PaletteEntries(const std::vector<std::uint32_t>& colours) {
  std::string entries;
  for (const std::uint32_t colour : colours) {
    entries.push_back(static_cast<char>(colour >> 16));
    entries.push_back(static_cast<char>(colour >> 8));
    entries.push_back(static_cast<char>(colour));
  }
  return entries;
}

std::string Resolution(std::int32_t dotsPerMeter) {
  std::string resolution;
  AppendBigEndian(resolution, static_cast<std::uint32_t>(dotsPerMeter));
  AppendBigEndian(resolution, static_cast<std::uint32_t>(dotsPerMeter));
  resolution.push_back(1);  // per metre
  return resolution;
}

}  // namespace

std::string EncodePng(const PixelRows& image) {
  // Besides having nothing to show, a picture without rows would never reach the Add call that
  // ends the stream.
  if (image.Width <= 0 || image.Height <= 0) return {};
  std::vector<std::uint32_t> palette;
  const std::string data = CompressedRows(image, palette);
  if (data.empty()) return {};
  // The indexed pass has seen at least one pixel, so its palette cannot be empty here.
  const bool indexed = !palette.empty();
  std::string png(Signature);
  AppendChunk(png, "IHDR", Header(image, indexed));
  if (image.DotsPerMeter > 0) AppendChunk(png, "pHYs", Resolution(image.DotsPerMeter));
  if (indexed) AppendChunk(png, "PLTE", PaletteEntries(palette));
  // Readers join the IDAT chunks into one stream, so the cuts may fall anywhere: 2.5 MiB of data
  // gives chunks of 1, 1 and 0.5 MiB. pHYs and PLTE have to come before the first of them.
  for (std::size_t at = 0; at < data.size(); at += MostChunkBytes)
    AppendChunk(png, "IDAT", std::string_view(data).substr(at, MostChunkBytes));
  AppendChunk(png, "IEND", {});
  return png;
}

}  // namespace orvana
