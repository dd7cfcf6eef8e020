/*
 * Measures text for key labels by summing per-character pixel widths that a font class looks up by
 * byte code. The text measure lives in the base class and calls the virtual width lookup, so a new
 * font supplies only its own widths. The "First" font expands its compact range list into a
 * 256-entry table. A single factory owns the fonts together with the memory workspace they are
 * created in, and hands them out by name.
 */
#include "QVA_TQMXFont.h"

#include <array>

#include "QVA_FlashWorkSpaces.h"

QVA_REGISTER_CLASS(TQMXFont);
QVA_REGISTER_CLASS(TQMXFontFirst);

// With the "First" font "AB" gives 2 + 7 + 7 - 1 = 15. An empty text keeps the bare margin of 2,
// as there is no trailing gap to take off.
int32_t TQMXFont::GetTextWidth(const std::string& Text) {
  int32_t width = 2;
  for (char c : Text) width += GetCharWidth(static_cast<uint8_t>(c));
  if (!Text.empty()) --width;
  return width;
}

namespace {

struct TWidthRange {
  int32_t Width;
  int First;
  int Last;
};

// Character codes by width; a range stands for every code in it.
const TWidthRange FirstFontWidths[] = {
    {2, 39, 39}, {3, 33, 33}, {3, 44, 44}, {3, 46, 46}, {3, 58, 59}, {3, 73, 73}, {3, 96, 96}, {3, 105, 105},
    {3, 108, 108}, {3, 124, 124}, {3, 130, 130}, {3, 145, 146}, {3, 149, 149}, {3, 161, 161}, {3, 166, 166},
    {3, 183, 183}, {4, 34, 34}, {4, 40, 41}, {4, 45, 45}, {4, 139, 139}, {4, 155, 155}, {4, 180, 180},
    {4, 184, 185}, {4, 204, 205}, {4, 236, 237}, {5, 49, 49}, {5, 60, 60}, {5, 62, 62}, {5, 91, 91},
    {5, 93, 93}, {5, 123, 123}, {5, 125, 125}, {5, 136, 136}, {5, 152, 152}, {5, 168, 168}, {5, 170, 170},
    {5, 173, 173}, {5, 176, 176}, {5, 178, 179}, {5, 186, 186}, {5, 206, 207}, {5, 238, 239}, {6, 32, 32},
    {6, 35, 36}, {6, 42, 43}, {6, 47, 48}, {6, 50, 57}, {6, 61, 61}, {6, 69, 70}, {6, 76, 76}, {6, 92, 92},
    {6, 102, 102}, {6, 106, 106}, {6, 114, 114}, {6, 116, 116}, {6, 138, 138}, {6, 181, 181}, {6, 200, 203},
    {6, 215, 215}, {6, 222, 222}, {7, 63, 63}, {7, 65, 68}, {7, 71, 72}, {7, 74, 75}, {7, 78, 86},
    {7, 89, 90}, {7, 97, 101}, {7, 103, 104}, {7, 107, 107}, {7, 110, 113}, {7, 115, 115}, {7, 117, 118},
    {7, 121, 122}, {7, 127, 127}, {7, 129, 129}, {7, 131, 132}, {7, 134, 135}, {7, 141, 144}, {7, 147, 148},
    {7, 154, 154}, {7, 157, 160}, {7, 162, 163}, {7, 165, 165}, {7, 172, 172}, {7, 175, 175}, {7, 177, 177},
    {7, 191, 197}, {7, 199, 199}, {7, 210, 214}, {7, 217, 221}, {7, 223, 229}, {7, 231, 235}, {7, 240, 247},
    {7, 249, 255}, {8, 38, 38}, {8, 77, 77}, {8, 87, 88}, {8, 95, 95}, {8, 120, 120}, {8, 126, 126},
    {8, 128, 128}, {8, 150, 150}, {8, 167, 167}, {8, 187, 187}, {8, 208, 209}, {9, 37, 37}, {9, 140, 140},
    {9, 164, 164}, {9, 171, 171}, {9, 216, 216}, {9, 248, 248}, {10, 169, 169}, {10, 174, 174},
    {10, 182, 182}, {11, 64, 64}, {11, 94, 94}, {11, 109, 109}, {11, 119, 119}, {11, 133, 133},
    {11, 151, 151}, {11, 189, 189}, {11, 198, 198}, {12, 153, 153}, {12, 156, 156}, {12, 188, 188},
    {12, 230, 230}, {13, 137, 137}, {13, 190, 190},
};

// Codes that no range names, such as the control codes 0 to 31, stay at width 0 and add nothing to
// a text.
std::array<uint8_t, 256> MakeFirstFontTable() {
  std::array<uint8_t, 256> table{};
  // Both ends of a range are included. The counter is an int because a uint8_t would wrap after
  // 255 and never leave the range 249 to 255.
  for (const TWidthRange& r : FirstFontWidths)
    for (int c = r.First; c <= r.Last; ++c) table[static_cast<size_t>(c)] = static_cast<uint8_t>(r.Width);
  return table;
}

}  // namespace

int32_t TQMXFontFirst::GetCharWidth(uint8_t Character) {
  // Built once, on the first call. The uint8_t index cannot run past the 256 entries.
  static const std::array<uint8_t, 256> table = MakeFirstFontTable();
  return table[Character];
}

TQMXFontFactory::TQMXFontFactory()
    : TFlashObjectReferenceCollection(nullptr, "QMXFonts"), FWorkSpace(new TFlashMemoryWorkSpace()) {
  FOwnsItems = true;
}

// The fonts must go before the workspace they were created in, so the list is cleared first and
// the workspace deleted last.
TQMXFontFactory::~TQMXFontFactory() {
  BeforeDestruction();
  InternalClear();
  delete FWorkSpace;
}

// The first match wins, and an unknown name gives nullptr, which the caller has to check.
TQMXFont* TQMXFontFactory::ItemByFontName(const std::string& Name) {
  for (int i = 0; i < GetCount(); ++i)
    if (TQMXFont* font = GetItem(i); font && font->FontName == Name) return font;
  return nullptr;
}

TFlashWorkSpace* TQMXFontFactory::FontWorkSpace() { return FWorkSpace; }

TQMXFontFactory& QMXFontFactory() {
  static TQMXFontFactory factory;
  // The second static makes the filling run only once, after the factory itself exists. The lambda
  // uses the factory variable directly, since calling this function again from inside would
  // re-enter the initialisation.
  static const bool filled = [] {
    auto* first = NewFlash<TQMXFontFirst>(factory.FontWorkSpace());
    first->FontName = "First";
    factory.Append(first);
    return true;
  }();
  (void)filled;
  return factory;
}
