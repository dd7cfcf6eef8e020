// A small bitmap of colours that reads uncompressed bitmap files (1, 4, 8,
// 16, 24 and 32 bits per pixel) and writes them back in one bit per pixel.
// The label images of the key units are black and white: any colour other
// than pure white counts as a set pixel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "QVA_Exception.h"

// The content given is no bitmap file this reader takes.
QVA_DECLARE_EXCEPTION(EInvalidBitmapFile, Exception);

struct TBitmapColour {
  uint8_t R = 255;
  uint8_t G = 255;
  uint8_t B = 255;
  bool IsWhite() const { return R == 255 && G == 255 && B == 255; }
  bool operator==(const TBitmapColour&) const = default;
};

inline constexpr TBitmapColour BitmapWhite{255, 255, 255};
inline constexpr TBitmapColour BitmapBlack{0, 0, 0};

class TMonoBitmap {
public:
  TMonoBitmap() = default;
  TMonoBitmap(int32_t AWidth, int32_t AHeight) { SetSize(AWidth, AHeight); }

  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  bool IsEmpty() const { return FWidth == 0 || FHeight == 0; }
  // The pixels both sizes share stay; new ones are white. Negative sizes count as 0.
  void SetSize(int32_t AWidth, int32_t AHeight);
  void SetWidth(int32_t AWidth) { SetSize(AWidth, FHeight); }
  void SetHeight(int32_t AHeight) { SetSize(FWidth, AHeight); }
  // Every pixel white.
  void Clear();

  // Outside the bitmap: white, and setting does nothing.
  TBitmapColour GetPixel(int32_t X, int32_t Y) const;
  void SetPixel(int32_t X, int32_t Y, TBitmapColour Colour);
  bool IsSet(int32_t X, int32_t Y) const { return !GetPixel(X, Y).IsWhite(); }
  void SetBit(int32_t X, int32_t Y, bool Set) { SetPixel(X, Y, Set ? BitmapBlack : BitmapWhite); }

  // Raises EInvalidBitmapFile for anything but an uncompressed bitmap file
  // whose header agrees with its length; the bitmap is unchanged then.
  void LoadFromBitmapFile(std::string_view Data);
  // One bit per pixel, palette black then white, rows bottom-up.
  std::string SaveToBitmapFile() const;

  // The largest side a file may give; beyond it the file is refused rather
  // than taken as a request for that much memory.
  static constexpr int32_t MaxSide = 8192;

private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::vector<TBitmapColour> FPixels;  // rows top-down
};
