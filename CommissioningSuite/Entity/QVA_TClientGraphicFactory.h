// The label pictogram galleries kept beside the program: "Images/QMXD/"
// (the master gallery of user-drawn dynamic icons) and "Images/QMXP/" (the
// predefined icons that come with the installation). Each folder holds
// "index.txt" and the bitmap files it names; a gallery is read into a set of
// registered pictograms on first use, and stores and deletes keep the set,
// the index and the bitmap files in step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "QVA_MonoBitmap.h"
#include "QVA_TStringList.h"

enum TClientGraphicContext : uint8_t { cgcMaster = 0, cgcPredefined = 1, cgcReserved = 2 };

// One record line of a gallery index: "<number>,<description>,<file name>".
// Valid only for a record whose file name is a plain name inside the gallery
// folder (or none), since the store joins it to the folder and deletes that
// file.
void ParseGalleryRecord(const std::string& Line, bool& Valid, int32_t& Number, std::string& Description,
                        std::string& FileName);
// Not empty, not "." and free of "\", "/", ":" and "..".
bool IsGalleryFileName(std::string_view FileName);

// The registered pictograms of the galleries, by set name: images appended in
// registration order, also under a name used already; lookups take the first
// image of a name. A graphic is read from its file on every lookup.
class TPictogramRegistry {
public:
  struct TImage {
    std::string Name;
    std::string Path;
    std::string Description;
    std::unique_ptr<TMonoBitmap> Graphic;
  };

  bool RegisteredImageSet(const std::string& SetName) const;
  void RegisterImage(const std::string& SetName, const std::string& ImageName, const std::string& Path,
                     const std::string& Description);
  void RegisterImageDescription(const std::string& SetName, const std::string& ImageName,
                                const std::string& Description);
  bool UnregisterImage(const std::string& SetName, const std::string& ImageName);
  // Nullptr for a name that is not registered; a file that cannot be read
  // gives the red-cross placeholder.
  TMonoBitmap* FindGraphic(const std::string& SetName, const std::string& ImageName);
  TMonoBitmap* FindGraphicByDescription(const std::string& SetName, const std::string& Description,
                                        const std::string& NameToSkip);
  std::string FindImagePath(const std::string& SetName, const std::string& ImageName) const;
  // Sets the list's value for each image name to its description.
  bool FindImageNames(const std::string& SetName, TStringList& Names) const;
  // Writes the graphic held for the image back to its file.
  void SaveGraphic(const std::string& SetName, const std::string& ImageName);
  void Clear() { FSets.clear(); }

private:
  struct TSet {
    std::string Name;
    std::vector<std::unique_ptr<TImage>> Images;
  };
  TSet* SetByName(const std::string& SetName) const;
  TImage* ImageByName(const std::string& SetName, const std::string& ImageName) const;
  static TMonoBitmap* Load(TImage& Image);
  std::vector<std::unique_ptr<TSet>> FSets;
};

// The picture shown for a pictogram whose file cannot be read.
TMonoBitmap RedCrossPictogram();

class TClientGraphicFactory {
public:
  // The program folder, "Images/", the context's folder and "/".
  std::string GenDirStr(TClientGraphicContext Context) const;
  // "QMXD", "QMXP", or "QMXU" for any other value.
  std::string GenContextStr(TClientGraphicContext Context) const;
  std::string GenSetName(TClientGraphicContext Context) const { return GenContextStr(Context); }

  // Reads the gallery's index once it has a record; a missing index raises
  // EFileNotFound before anything is registered.
  void GeneratePictogramSet(TClientGraphicContext Context);
  bool GenImageStrings(TClientGraphicContext Context, TStringList& List);
  // "<number>=<description>" per pictogram; false without a list.
  bool GetPictogramList(TClientGraphicContext Context, TStringList* List);
  // The pictogram's bitmap, read from its file now; nullptr when the number is
  // not registered. Owned by the store until the next lookup of it.
  TMonoBitmap* FindPictogram(TClientGraphicContext Context, int32_t Number);
  // A pictogram with exactly that description other than Number (0 or below
  // excludes none).
  TMonoBitmap* FindPictogramByDescription(TClientGraphicContext Context, const std::string& Description,
                                          int32_t Number);
  // Replaces the bitmap and description of a registered number, or writes
  // "Pic<number>.bmp" and appends its index line; a gallery without an index
  // gets one (and its folder) first.
  void StorePictogram(TClientGraphicContext Context, int32_t Number, const std::string& Description,
                      const TMonoBitmap& Bitmap);
  // Removes the file, the registration and every index line of the number;
  // an unregistered number changes nothing.
  void DeletePictogram(TClientGraphicContext Context, int32_t Number);
  void UpdateIndexFile(TClientGraphicContext Context, int32_t Number, const std::string& Description,
                       const std::string& FileName);
  void UpdateIndexFileDelete(TClientGraphicContext Context, int32_t Number);

  // Whether the gallery's index file is there; without it the gallery has
  // nothing to show and reads raise.
  bool HasGalleryIndex(TClientGraphicContext Context) const;
  std::string GalleryIndexPath(TClientGraphicContext Context) const { return IndexPath(Context); }

  // Forgets every gallery read, so the next operation reads the index again
  // (after the program folder changed).
  void ForgetGalleries() { FRegistry.Clear(); }

private:
  std::string IndexPath(TClientGraphicContext Context) const { return GenDirStr(Context) + "index.txt"; }
  void SaveIndex(TClientGraphicContext Context, const TStringList& Lines) const;
  TPictogramRegistry FRegistry;
};

// The program's one store.
TClientGraphicFactory& ClientGraphicFactory();
