// The pixel widths of the characters the dynamic-label key units draw
// texts with, so an editor can tell whether a text fits a key.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_FlashCollection.h"
#include "QVA_TFlashObject.h"

class TFlashMemoryWorkSpace;

class TQMXFont : public TFlashObject {
  QVA_CLASS(TQMXFont, TFlashObject)
public:
  explicit TQMXFont(TFlashWorkSpace* AWorkSpace = nullptr) : TFlashObject(AWorkSpace) {}

  // Pixels of one character of the single-byte code page; none here.
  virtual int32_t GetCharWidth(uint8_t) { return 0; }
  // A margin of 2, every character's width, less the 1 pixel gap the last
  // character does not need.
  int32_t GetTextWidth(const std::string& Text);

  std::string FontName;
};

// The font the units know as "First".
class TQMXFontFirst : public TQMXFont {
  QVA_CLASS(TQMXFontFirst, TQMXFont)
public:
  using TQMXFont::TQMXFont;
  int32_t GetCharWidth(uint8_t Character) override;
};

class TQMXFontFactory : public TFlashObjectReferenceCollection {
  QVA_CLASS(TQMXFontFactory, TFlashObjectReferenceCollection)
public:
  TQMXFontFactory();
  ~TQMXFontFactory() override;

  TQMXFont* GetItem(int Index) { return dynamic_cast<TQMXFont*>(TFlashObjectReferenceCollection::GetItem(Index)); }
  // Names are compared exactly.
  TQMXFont* ItemByFontName(const std::string& Name);
  // Where the factory's fonts live.
  TFlashWorkSpace* FontWorkSpace();

private:
  TFlashMemoryWorkSpace* FWorkSpace;
};

// The font catalogue with "First" in it, made on first use.
TQMXFontFactory& QMXFontFactory();
