/*
 * Keeps named sets of picture files and reads them when they are asked for. Registering only
 * records a path; the find methods look up a set, then a picture in it, and load the file.
 * FindGraphic answers single pictures, while FindImageList builds one masked list per set, whose
 * positions are kept in ImageIndex. A failed load leaves a drawn cross in place of the picture, so
 * a registered entry still has something to show.
 */
#include "QVA_TImageFactory.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cctype>

#include "QVA_CaughtExceptions.h"
#include "QVA_Files.h"

namespace {

QImage DrawRedCross(int Size) {
  QImage image(Size, Size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::red, std::max(2, Size / 8)));
  // The margin and pen follow the size: 16 gives lines from 3 to 13 with a pen of 2, and 32 gives
  // 6 to 26 with a pen of 4.
  const int m = Size / 5;
  p.drawLine(m, m, Size - m, Size - m);
  p.drawLine(Size - m, m, m, Size - m);
  return image;
}

}  // namespace

QImage RedCrossBitmap() { return DrawRedCross(16); }
QImage RedCrossJpeg() { return DrawRedCross(32); }

// Reads the file on every call and replaces Graphic, so a pointer taken from an earlier load is no
// longer valid. On false, Graphic holds the cross and is not null.
bool TFormatImageCache::LoadImage() {
  auto image = std::make_unique<QImage>();
  const bool ok = image->load(QString::fromStdString(Path), Format()) && !image->isNull();
  Graphic = ok ? std::move(image)
               : std::make_unique<QImage>(InheritsFrom(TJpegCache::StaticClass()) ? RedCrossJpeg() : RedCrossBitmap());
  return ok;
}

bool TFormatImageCache::SaveImage() {
  return Graphic && !Graphic->isNull() && Graphic->save(QString::fromStdString(Path), Format());
}

int TImageList::AddMasked(const QImage& Image, QRgb TransparentColour) {
  // This format has 32 bits a pixel, which the QRgb access below relies on, and an alpha channel
  // for the masked pixels. Writing 0 makes a pixel fully transparent.
  QImage masked = Image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < masked.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
    for (int x = 0; x < masked.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (TransparentColour & 0xFFFFFF)) line[x] = 0;
  }
  Images.push_back(std::move(masked));
  return Count() - 1;
}

TImageCacheList::TImageCacheList() : ImageList(std::make_unique<TImageList>()) {}

TImageCache* TImageCacheList::ImageCacheByName(const std::string& Name) const {
  for (int i = 0; i < Images.GetCount(); ++i)
    if (auto* c = Images.GetItemAs<TImageCache>(i); c->Name == Name) return c;
  return nullptr;
}

int32_t TImageCacheList::ImageCacheIndexByName(const std::string& Name) const {
  const TImageCache* c = ImageCacheByName(Name);
  return c ? c->ImageIndex : -1;
}

TImageCache* TImageCacheList::ImageCacheByIndex(int Index) const {
  if (Index < 0 || Index >= Images.GetCount()) return nullptr;
  return Images.GetItemAs<TImageCache>(Index);
}

// NameToSkip lets a caller find another picture with the same description as one it already has;
// an empty name skips nothing.
TImageCache* TImageCacheList::ImageCacheByDescription(const std::string& Description,
                                                      const std::string& NameToSkip) const {
  for (int i = 0; i < Images.GetCount(); ++i) {
    auto* c = Images.GetItemAs<TImageCache>(i);
    if (!NameToSkip.empty() && c->Name == NameToSkip) continue;
    if (c->Description == Description) return c;
  }
  return nullptr;
}

// The image list is left as it is, so indexes already given to other pictures remain right.
bool TImageCacheList::DeleteImageCache(const std::string& Name) {
  TImageCache* c = ImageCacheByName(Name);
  if (!c) return false;
  Images.RemoveObject(c);
  return true;
}

// Runs once per set, so pictures have to be registered before the first call to appear in the
// list.
void TImageCacheList::LoadImages() {
  if (ImagesLoaded) return;
  ImageList->Clear();
  for (int i = 0; i < Images.GetCount(); ++i) {
    auto* c = Images.GetItemAs<TImageCache>(i);
    const bool loaded = c->LoadImage();
    // JPEG pictures and failed loads take no place in the list, so its positions can differ from
    // those in Images: for bitmap, JPEG, bitmap the two bitmaps get 0 and 1.
    if (!loaded || !c->InheritsFrom(TBitmapCache::StaticClass())) continue;
    const QImage& bmp = *c->Graphic;
    // With AutoSize on, the last bitmap loaded decides the size of the list.
    if (AutoSize) {
      ImageList->Width = bmp.width();
      ImageList->Height = bmp.height();
    }
    // Bitmaps take the colour of their bottom-left pixel as transparent.
    c->ImageIndex = ImageList->AddMasked(bmp, bmp.pixel(0, bmp.height() - 1));
  }
  ImagesLoaded = true;
}

int32_t& TImageFactory::Counter() {
  static int32_t counter = 1;
  return counter;
}

// "Images\a.bmp" becomes the program's folder followed by "Images/a.bmp", with no separator added
// between them. "\a.bmp" becomes "/a.bmp", while "C:\a.bmp" comes back with its backslashes.
std::string TImageFactory::FullImagePath(const std::string& FileName) {
  std::string name = FileName;
  for (char& ch : name)
    if (ch == '\\') ch = '/';
  const bool hasDrive = FileName.size() >= 2 && FileName[1] == ':' && std::isalpha(static_cast<unsigned char>(FileName[0]));
  if (hasDrive || (!name.empty() && name[0] == '/')) return hasDrive ? FileName : name;
  return GetAppPath() + name;
}

TImageCacheList* TImageFactory::ImageSetByName(const std::string& SetName) const {
  for (int i = 0; i < ImageSets.GetCount(); ++i)
    if (auto* s = ImageSets.GetItemAs<TImageCacheList>(i); s->SetName == SetName) return s;
  return nullptr;
}

// Does not look for an existing set of that name; RegisterImage does so before calling it.
TImageCacheList* TImageFactory::CreateImageSet(const std::string& SetName) {
  auto* set = new TImageCacheList();
  set->SetName = SetName;
  if (SetName == "BrowserIcons") set->ImageList->Width = set->ImageList->Height = 24;
  ImageSets.AddObject(set);
  return set;
}

// Type 1 means JPEG and any other value bitmap; CreateImageCache makes the same choice and has to
// agree.
TClass TImageFactory::ImageCacheClassByImageType(int ImageType) {
  return ImageType == 1 ? TJpegCache::StaticClass() : TBitmapCache::StaticClass();
}

TImageCache* TImageFactory::CreateImageCache(int ImageType, const std::string& Name, const std::string& Path) {
  TImageCache* c = ImageType == 1 ? static_cast<TImageCache*>(new TJpegCache()) : new TBitmapCache();
  c->Name = Name;
  c->Path = Path;
  // The Id is the counter's value before the step: the first picture gets 1 and the counter moves
  // to 2.
  c->Id = Counter()++;
  return c;
}

// Creates the set on first use and does not touch the file. A second picture of the same name is
// added too, but lookups by name find the first. The result is -1 in every case, not an index.
int TImageFactory::RegisterImage(const std::string& SetName, const std::string& ImageName,
                                 const std::string& FileName, int ImageType, const std::string& Description) {
  TImageCacheList* set = ImageSetByName(SetName);
  if (!set) set = CreateImageSet(SetName);
  TImageCache* c = CreateImageCache(ImageType, ImageName, FullImagePath(FileName));
  c->Description = Description;
  set->AddImageCache(c);
  return -1;
}

// An unknown set or picture is passed over silently; the result is 1 either way.
int TImageFactory::RegisterImageDescription(const std::string& SetName, const std::string& ImageName,
                                            const std::string& Description) {
  if (TImageCacheList* set = ImageSetByName(SetName))
    if (TImageCache* c = set->ImageCacheByName(ImageName)) c->Description = Description;
  return 1;
}

bool TImageFactory::UnregisterImage(const std::string& SetName, const std::string& ImageName) {
  TImageCacheList* set = ImageSetByName(SetName);
  return set && set->DeleteImageCache(ImageName);
}

TImageList* TImageFactory::FindImageList(const std::string& SetName) {
  TImageCacheList* set = ImageSetByName(SetName);
  if (!set) return nullptr;
  set->LoadImages();
  return set->ImageList.get();
}

// Does not load the set itself, so call FindImageList first; positions are assigned there. An
// unknown set or name gives -1.
int32_t TImageFactory::FindImageIndex(const std::string& SetName, const std::string& ImageName) const {
  TImageCacheList* set = ImageSetByName(SetName);
  return set ? set->ImageCacheIndexByName(ImageName) : -1;
}

void TImageFactory::FindImagePath(const std::string& SetName, const std::string& ImageName, std::string& Path) const {
  // Cleared first, so an empty path tells the caller that nothing was found.
  Path.clear();
  if (TImageCacheList* set = ImageSetByName(SetName))
    if (TImageCache* c = set->ImageCacheByName(ImageName)) Path = c->Path;
}

QImage* TImageFactory::FindGraphic(const std::string& SetName, const std::string& ImageName) {
  TImageCacheList* set = ImageSetByName(SetName);
  TImageCache* c = set ? set->ImageCacheByName(ImageName) : nullptr;
  if (!c) return nullptr;
  // The second lookup uses another set name, so it goes no deeper. If the name is not registered
  // there, the answer is null and not the cross.
  const bool loaded = c->LoadImage();
  // A unit's line drawing that is missing gives way to its face picture.
  if (!loaded && SetName == "UnitFaces") return FindGraphic("UnitFaces-2", ImageName);
  return c->Graphic.get();
}

QImage* TImageFactory::FindGraphicByDescription(const std::string& SetName, const std::string& Description,
                                                const std::string& NameToSkip) {
  TImageCacheList* set = ImageSetByName(SetName);
  TImageCache* c = set ? set->ImageCacheByDescription(Description, NameToSkip) : nullptr;
  if (!c) return nullptr;
  // The result can be ignored, because a failed load still leaves the cross to return.
  c->LoadImage();
  return c->Graphic.get();
}

// A registered set without pictures gives true; false means an unknown set or no list to fill.
bool TImageFactory::FindImageNames(const std::string& SetName, TStringList* Names) const {
  TImageCacheList* set = ImageSetByName(SetName);
  if (!Names || !set) return false;
  for (int i = 0; i < set->GetCount(); ++i) {
    TImageCache* c = set->ImageCacheByIndex(i);
    Names->SetValue(c->Name, c->Description);
  }
  return true;
}

// Writes the picture held in memory without loading it first, so an entry that was never loaded
// gives false. Standard exceptions are logged and also answered with false.
bool TImageFactory::SaveGraphic(const std::string& SetName, const std::string& ImageName) {
  TImageCacheList* set = ImageSetByName(SetName);
  TImageCache* c = set ? set->ImageCacheByName(ImageName) : nullptr;
  if (!c) return false;
  try {
    return c->SaveImage();
  } catch (const std::exception&) {
    LogCaughtException("Saving the picture " + ImageName + " of " + SetName);
    return false;
  }
}

TImageFactory& ImageFactory() {
  static TImageFactory factory;
  return factory;
}
