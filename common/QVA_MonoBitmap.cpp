/*
 * Keeps an image as a row-by-row array of colours and converts it from and to bitmap files.
 * Loading checks the header, palette and pixel area against the length of the data before it
 * decodes into a separate array, and only a complete result replaces the present image. Saving
 * reduces the image to black and white, so colours other than pure white come back as black after
 * a save and a load. Pixel access outside the image is harmless, which lets callers draw without
 * clipping.
 */
#include "QVA_MonoBitmap.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t FileHeaderSize = 14;
constexpr uint32_t CoreHeaderSize = 12;
constexpr uint32_t InfoHeaderSize = 40;
constexpr uint32_t BI_RGB = 0;

// Little-endian read. The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended,
// and the caller must have checked that the bytes exist.
uint32_t U16(std::string_view d, size_t at) {
  return static_cast<uint8_t>(d[at]) | (static_cast<uint32_t>(static_cast<uint8_t>(d[at + 1])) << 8);
}
uint32_t U32(std::string_view d, size_t at) { return U16(d, at) | (U16(d, at + 2) << 16); }
int32_t I32(std::string_view d, size_t at) { return static_cast<int32_t>(U32(d, at)); }

void Put16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

[[noreturn]] void Invalid(const std::string& Why) { throw EInvalidBitmapFile("Bitmap image is not valid: " + Why); }

// File rows are padded to a multiple of four bytes: 33 pixels at 1 bit give (33 + 31) / 32 = 2
// units, so 8 bytes.
size_t RowStride(uint64_t Width, uint32_t BitsPerPixel) { return static_cast<size_t>(((Width * BitsPerPixel + 31) / 32) * 4); }

}  // namespace

void TMonoBitmap::SetSize(int32_t AWidth, int32_t AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == FWidth && AHeight == FHeight) return;
  // A new array is needed because a changed width moves the start of every row; the copy reads
  // with the old width, so the fields change only after it.
  std::vector<TBitmapColour> pixels(static_cast<size_t>(AWidth) * static_cast<size_t>(AHeight), BitmapWhite);
  for (int32_t y = 0; y < std::min(AHeight, FHeight); ++y)
    for (int32_t x = 0; x < std::min(AWidth, FWidth); ++x)
      pixels[static_cast<size_t>(y) * AWidth + x] = FPixels[static_cast<size_t>(y) * FWidth + x];
  FPixels = std::move(pixels);
  FWidth = AWidth;
  FHeight = AHeight;
}

void TMonoBitmap::Clear() { std::fill(FPixels.begin(), FPixels.end(), BitmapWhite); }

TBitmapColour TMonoBitmap::GetPixel(int32_t X, int32_t Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return BitmapWhite;
  return FPixels[static_cast<size_t>(Y) * FWidth + X];
}

void TMonoBitmap::SetPixel(int32_t X, int32_t Y, TBitmapColour Colour) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  FPixels[static_cast<size_t>(Y) * FWidth + X] = Colour;
}

void TMonoBitmap::LoadFromBitmapFile(std::string_view Data) {
  // These 26 bytes cover the file header and the shortest image header, so the fixed offsets read
  // next are in range.
  if (Data.size() < FileHeaderSize + CoreHeaderSize || Data[0] != 'B' || Data[1] != 'M') Invalid("no bitmap header");
  const uint32_t offBits = U32(Data, 10);
  const uint32_t headerSize = U32(Data, FileHeaderSize);
  // 64 bits wide so that the sign of even the lowest 32-bit height can be removed without
  // overflow.
  int64_t width = 0, height = 0;
  uint32_t bits = 0, compression = BI_RGB, coloursUsed = 0, paletteEntrySize = 4;
  if (headerSize == CoreHeaderSize) {
    // The short header holds 16-bit sizes and is followed by palette entries of three bytes
    // instead of four.
    width = U16(Data, 18);
    height = static_cast<int16_t>(U16(Data, 20));
    bits = U16(Data, 24);
    paletteEntrySize = 3;
  } else if (headerSize >= InfoHeaderSize && Data.size() >= FileHeaderSize + InfoHeaderSize) {
    // Longer headers are accepted too: they begin with the same fields, and the palette is looked
    // for after their full length.
    width = I32(Data, 18);
    height = I32(Data, 22);
    bits = U16(Data, 28);
    compression = U32(Data, 30);
    coloursUsed = U32(Data, 46);
  } else {
    Invalid("unknown header");
  }
  if (compression != BI_RGB) Invalid("compressed bitmaps are not read");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) Invalid("unsupported colour depth");
  // A negative height marks a file whose rows run from top to bottom; the sign must be noted
  // before it is dropped.
  const bool topDown = height < 0;
  height = std::llabs(height);
  if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) Invalid("unsupported size");

  std::vector<TBitmapColour> palette;
  if (bits <= 8) {
    const uint32_t maxColours = 1u << bits;
    // A count of 0 means a full palette, such as 16 entries at 4 bits; a larger count than the
    // depth can index is cut down.
    const uint32_t count = coloursUsed == 0 ? maxColours : std::min(coloursUsed, maxColours);
    // headerSize comes from the file and may be close to the 32-bit limit, so the sum is made in
    // 64 bits to keep the check below from wrapping round.
    const uint64_t paletteAt = static_cast<uint64_t>(FileHeaderSize) + headerSize;
    if (paletteAt + static_cast<uint64_t>(count) * paletteEntrySize > Data.size()) Invalid("palette beyond the end");
    for (uint32_t i = 0; i < count; ++i) {
      const size_t at = static_cast<size_t>(paletteAt + static_cast<uint64_t>(i) * paletteEntrySize);
      // Entries are stored blue, green, red.
      palette.push_back({static_cast<uint8_t>(Data[at + 2]), static_cast<uint8_t>(Data[at + 1]),
                         static_cast<uint8_t>(Data[at])});
    }
  }
  const size_t stride = RowStride(static_cast<uint64_t>(width), bits);
  // This one check covers every pixel read in the loops, which do no checking of their own. The
  // padding of the last row must be present too.
  if (static_cast<uint64_t>(offBits) + static_cast<uint64_t>(stride) * static_cast<uint64_t>(height) > Data.size())
    Invalid("pixels beyond the end");

  const auto w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
  std::vector<TBitmapColour> pixels(static_cast<size_t>(w) * h, BitmapWhite);
  for (int32_t row = 0; row < h; ++row) {
    const size_t base = offBits + static_cast<size_t>(row) * stride;
    // In a bottom-up image of 10 rows, file row 0 becomes y = 9.
    const int32_t y = topDown ? row : h - 1 - row;
    for (int32_t x = 0; x < w; ++x) {
      TBitmapColour c;
      if (bits <= 8) {
        const size_t bitAt = static_cast<size_t>(x) * bits;
        const auto byte = static_cast<uint8_t>(Data[base + bitAt / 8]);
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0, so the high half comes first.
        const uint32_t index = (byte >> (8 - bits - bitAt % 8)) & ((1u << bits) - 1);
        // An index past the palette has no colour; it shows as black.
        c = index < palette.size() ? palette[index] : BitmapBlack;
      } else if (bits == 16) {
        const uint32_t v = U16(Data, base + static_cast<size_t>(x) * 2);
        // Repeating the top bits at the bottom stretches 31 to 255, not 248; without it white
        // would fail IsWhite and count as a set pixel.
        auto five = [](uint32_t f) { return static_cast<uint8_t>((f << 3) | (f >> 2)); };
        c = {five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31)};
      } else {
        const size_t at = base + static_cast<size_t>(x) * (bits / 8);
        // At 32 bits per pixel the fourth byte is skipped.
        c = {static_cast<uint8_t>(Data[at + 2]), static_cast<uint8_t>(Data[at + 1]), static_cast<uint8_t>(Data[at])};
      }
      pixels[static_cast<size_t>(y) * w + x] = c;
    }
  }
  // Nothing below can fail, so an error raised earlier leaves the old image whole.
  FPixels = std::move(pixels);
  FWidth = w;
  FHeight = h;
}

std::string TMonoBitmap::SaveToBitmapFile() const {
  const size_t stride = RowStride(static_cast<uint64_t>(FWidth), 1);
  // 14 + 40 bytes of headers and two palette entries of 4 bytes put the pixels at byte 62.
  const uint32_t offBits = FileHeaderSize + InfoHeaderSize + 2 * 4;
  const auto imageSize = static_cast<uint32_t>(stride * static_cast<size_t>(FHeight));
  std::string s;
  s.reserve(offBits + imageSize);
  s += "BM";
  Put32(s, offBits + imageSize);
  Put32(s, 0);
  Put32(s, offBits);
  Put32(s, InfoHeaderSize);
  Put32(s, static_cast<uint32_t>(FWidth));
  // A positive height declares rows from the bottom up, which the loop over the rows must match.
  Put32(s, static_cast<uint32_t>(FHeight));
  Put16(s, 1);  // planes
  Put16(s, 1);  // bits per pixel
  Put32(s, BI_RGB);
  Put32(s, imageSize);
  Put32(s, 2835);  // 72 dots per inch
  Put32(s, 2835);
  Put32(s, 2);
  Put32(s, 2);
  Put32(s, 0x00000000);  // index 0: black
  Put32(s, 0x00FFFFFF);  // index 1: white
  for (int32_t row = FHeight - 1; row >= 0; --row) {
    // Zero bits mean palette index 0, black, so only white pixels have to be written. For x = 9
    // that is bit 0x40 of byte 1.
    std::string line(stride, '\0');
    for (int32_t x = 0; x < FWidth; ++x)
      if (!IsSet(x, row)) line[static_cast<size_t>(x) / 8] = static_cast<char>(line[x / 8] | (0x80 >> (x % 8)));
    s += line;
  }
  return s;
}
