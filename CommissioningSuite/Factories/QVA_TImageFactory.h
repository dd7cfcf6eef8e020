// Named image sets of picture files in the folder "Images" beside the
// program. Pictures are read on demand; one that cannot be read shows a
// drawn red cross instead. Set and picture names are compared exactly.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QVA_TBaseObject.h"

class TPathInfo : public TObject {
  QVA_CLASS(TPathInfo, TObject)
public:
  std::string Path;
};

class TImageCache : public TPathInfo {
  QVA_CLASS(TImageCache, TPathInfo)
public:
  int32_t Id = 0;
  int32_t ImageIndex = 0;
  std::string Name;
  std::string Description;
  // The last picture loaded; owned.
  std::unique_ptr<QImage> Graphic;

  virtual bool LoadImage() { return false; }
  virtual void UnloadImage() { Graphic.reset(); }
  virtual bool SaveImage() { return false; }
};

// Reads and writes the picture in one file format; a failed read leaves the
// red cross in Graphic.
class TFormatImageCache : public TImageCache {
  QVA_CLASS(TFormatImageCache, TImageCache)
public:
  bool LoadImage() override;
  bool SaveImage() override;

protected:
  virtual const char* Format() const = 0;
};

class TBitmapCache : public TFormatImageCache {
  QVA_CLASS(TBitmapCache, TFormatImageCache)
protected:
  const char* Format() const override { return "BMP"; }
};

class TJpegCache : public TFormatImageCache {
  QVA_CLASS(TJpegCache, TFormatImageCache)
protected:
  const char* Format() const override { return "JPG"; }
};

// The pictures of a set as toolbars and trees use them: all of one size,
// each with its transparent colour masked out.
class TImageList {
public:
  int Width = 16;
  int Height = 16;
  std::vector<QImage> Images;
  int Count() const { return static_cast<int>(Images.size()); }
  void Clear() { Images.clear(); }
  // The index of the added picture.
  int AddMasked(const QImage& Image, QRgb TransparentColour);
};

class TImageCacheList : public TObject {
  QVA_CLASS(TImageCacheList, TObject)
public:
  TImageCacheList();

  std::string SetName;
  TObjectManager Images;
  std::unique_ptr<TImageList> ImageList;
  bool AutoSize = true;
  bool ImagesLoaded = false;

  TImageCache* ImageCacheByName(const std::string& Name) const;
  int32_t ImageCacheIndexByName(const std::string& Name) const;
  TImageCache* ImageCacheByIndex(int Index) const;
  TImageCache* ImageCacheByDescription(const std::string& Description, const std::string& NameToSkip) const;
  void AddImageCache(TImageCache* Cache) { Images.AddObject(Cache); }
  bool DeleteImageCache(const std::string& Name);
  int GetCount() const { return Images.GetCount(); }
  // Builds the image list once.
  void LoadImages();
};

class TImageFactory : public TObject {
  QVA_CLASS(TImageFactory, TObject)
public:
  TObjectManager ImageSets;

  int RegisterImage(const std::string& SetName, const std::string& ImageName, const std::string& FileName,
                    int ImageType, const std::string& Description);
  int RegisterImageDescription(const std::string& SetName, const std::string& ImageName,
                               const std::string& Description);
  bool UnregisterImage(const std::string& SetName, const std::string& ImageName);
  TImageList* FindImageList(const std::string& SetName);
  int32_t FindImageIndex(const std::string& SetName, const std::string& ImageName) const;
  void FindImagePath(const std::string& SetName, const std::string& ImageName, std::string& Path) const;
  QImage* FindGraphic(const std::string& SetName, const std::string& ImageName);
  QImage* FindGraphicByDescription(const std::string& SetName, const std::string& Description,
                                   const std::string& NameToSkip);
  bool RegisteredImageSet(const std::string& SetName) const { return ImageSetByName(SetName) != nullptr; }
  bool FindImageNames(const std::string& SetName, TStringList* Names) const;
  bool SaveGraphic(const std::string& SetName, const std::string& ImageName);

  TImageCacheList* ImageSetByName(const std::string& SetName) const;
  TImageCacheList* CreateImageSet(const std::string& SetName);
  TImageCache* CreateImageCache(int ImageType, const std::string& Name, const std::string& Path);
  static TClass ImageCacheClassByImageType(int ImageType);
  // A name with a drive letter or a leading "/" is used as it is; any other
  // is taken under the program's folder. Backslashes become "/".
  static std::string FullImagePath(const std::string& FileName);

  // The process-wide picture counter (the next Id is this plus one).
  static int32_t& Counter();
};

// The program's image factory.
TImageFactory& ImageFactory();

// The built-in pictures shown for a file that cannot be read.
QImage RedCrossBitmap();
QImage RedCrossJpeg();
