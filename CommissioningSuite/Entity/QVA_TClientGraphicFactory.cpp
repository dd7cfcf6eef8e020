/*
 * Keeps a gallery's pictograms in three places that must agree: a bitmap file, an index line, and
 * an entry in an in-memory set keyed by the number as text. Each operation on pictograms first
 * makes sure the index has been read into the registry, then works through the registry by set and
 * image name. Adding or deleting a pictogram handles the bitmap file first, then the registry,
 * then the index. Index changes read the file from disk again, edit its lines and replace it
 * whole.
 */
#include "QVA_TClientGraphicFactory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Commands/MarloLabelGraphicFiles.h"
#include "QVA_Exception.h"
#include "QVA_Files.h"
#include "QVA_SysUtils.h"
#include "QVA_TUnitTypeFactory.h"

namespace {

// The whole file replaced at once: a failed write leaves the old file whole.
void ReplaceFileContent(const std::string& Name, const std::string& Data) {
  // The temporary file lies beside the target, so the rename at the end stays within one file
  // system and swaps the file in one step.
  const std::string temp = Name + ".saving";
  // Throws on every call, so the code after a failed step never runs. The error text is taken
  // first because close and unlink may overwrite errno.
  auto fail = [&](const char* What, int Handle) {
    const std::string reason = std::strerror(errno);
    if (Handle >= 0) ::close(Handle);
    ::unlink(temp.c_str());
    throw EInOutError(std::string("Cannot ") + What + " file \"" + Name + "\": " + reason);
  };
  // O_TRUNC lets a temporary file left by an interrupted save be reused.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail("create", -1);
  size_t done = 0;
  // A write may take only part of the data: if 4096 of 5000 bytes go out, the next round starts at
  // offset 4096 with 904 left. A call interrupted by a signal is simply repeated.
  while (done < Data.size()) {
    const ssize_t n = ::write(fd, Data.data() + done, Data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("write", fd);
    }
    done += size_t(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the real name on an
  // incomplete file.
  if (::fsync(fd) != 0) fail("write", fd);
  // The handle counts as used up even when close fails, so -1 keeps fail from closing it a second
  // time.
  if (::close(fd) != 0) fail("write", -1);
  if (::rename(temp.c_str(), Name.c_str()) != 0) fail("replace", -1);
}

std::string IndexLine(int32_t Number, const std::string& Description, const std::string& FileName) {
  return IntToStr(Number) + "," + Description + "," + FileName;
}

}  // namespace

// An empty name passes, which ParseGalleryRecord needs to keep records without a file. ".." is
// refused anywhere in the name, so "a..b.bmp" fails too.
bool IsGalleryFileName(std::string_view FileName) {
  return FileName != "." && FileName.find_first_of("\\/:") == std::string_view::npos &&
         FileName.find("..") == std::string_view::npos;
}

void ParseGalleryRecord(const std::string& Line, bool& Valid, int32_t& Number, std::string& Description,
                        std::string& FileName) {
  ParseRecord(Line, Valid, Number, Description, FileName);
  // An empty file name is what a record with an empty description reads as;
  // it names no file, so it stays a record.
  if (Valid && !IsGalleryFileName(FileName)) {
    // Number keeps what ParseRecord put there, so a caller must test Valid before using it.
    Valid = false;
    Description.clear();
    FileName.clear();
  }
}

TMonoBitmap RedCrossPictogram() {
  TMonoBitmap cross(16, 16);
  // Draws both diagonals from 3 to 12, leaving a margin of three pixels: i = 3 sets (3,3) and
  // (12,3), i = 12 sets (12,12) and (3,12).
  for (int i = 3; i < 13; ++i) {
    cross.SetPixel(i, i, TBitmapColour{255, 0, 0});
    cross.SetPixel(15 - i, i, TBitmapColour{255, 0, 0});
  }
  return cross;
}

// ---------------------------------------------------------------------------

TPictogramRegistry::TSet* TPictogramRegistry::SetByName(const std::string& SetName) const {
  for (const auto& s : FSets)
    if (s->Name == SetName) return s.get();
  return nullptr;
}

TPictogramRegistry::TImage* TPictogramRegistry::ImageByName(const std::string& SetName,
                                                            const std::string& ImageName) const {
  if (TSet* set = SetByName(SetName))
    for (const auto& image : set->Images)
      if (image->Name == ImageName) return image.get();
  return nullptr;
}

// A set exists from its first registered image and stays after its last one is unregistered, so a
// gallery emptied by deletes is not read again until Clear.
bool TPictogramRegistry::RegisteredImageSet(const std::string& SetName) const { return SetByName(SetName); }

void TPictogramRegistry::RegisterImage(const std::string& SetName, const std::string& ImageName,
                                       const std::string& Path, const std::string& Description) {
  TSet* set = SetByName(SetName);
  if (!set) {
    FSets.push_back(std::make_unique<TSet>());
    // The set lives on the heap, so this pointer holds even when FSets grows and moves its
    // elements.
    set = FSets.back().get();
    set->Name = SetName;
  }
  auto image = std::make_unique<TImage>();
  image->Name = ImageName;
  image->Path = Path;
  image->Description = Description;
  set->Images.push_back(std::move(image));
}

void TPictogramRegistry::RegisterImageDescription(const std::string& SetName, const std::string& ImageName,
                                                  const std::string& Description) {
  if (TImage* image = ImageByName(SetName, ImageName)) image->Description = Description;
}

bool TPictogramRegistry::UnregisterImage(const std::string& SetName, const std::string& ImageName) {
  TSet* set = SetByName(SetName);
  if (!set) return false;
  for (auto it = set->Images.begin(); it != set->Images.end(); ++it)
    if ((*it)->Name == ImageName) {
      set->Images.erase(it);
      return true;
    }
  return false;
}

// Reads the file on every call. EInvalidBitmapFile gives the red cross; another exception leaves
// before Image.Graphic is touched, so the graphic held until then stays.
TMonoBitmap* TPictogramRegistry::Load(TImage& Image) {
  auto bitmap = std::make_unique<TMonoBitmap>();
  try {
    const std::string data = ReadFileContent(Image.Path);
    bitmap->LoadFromBitmapFile(data);
  } catch (const EInvalidBitmapFile&) {
    *bitmap = RedCrossPictogram();
  }
  // Frees the graphic held before, so a pointer from an earlier lookup of this image is dead from
  // here on.
  Image.Graphic = std::move(bitmap);
  return Image.Graphic.get();
}

TMonoBitmap* TPictogramRegistry::FindGraphic(const std::string& SetName, const std::string& ImageName) {
  TImage* image = ImageByName(SetName, ImageName);
  return image ? Load(*image) : nullptr;
}

TMonoBitmap* TPictogramRegistry::FindGraphicByDescription(const std::string& SetName, const std::string& Description,
                                                          const std::string& NameToSkip) {
  TSet* set = SetByName(SetName);
  if (!set) return nullptr;
  for (const auto& image : set->Images) {
    if (!NameToSkip.empty() && image->Name == NameToSkip) continue;
    // Only the match is loaded; images passed over on the way cost no file access.
    if (image->Description == Description) return Load(*image);
  }
  return nullptr;
}

std::string TPictogramRegistry::FindImagePath(const std::string& SetName, const std::string& ImageName) const {
  const TImage* image = ImageByName(SetName, ImageName);
  return image ? image->Path : std::string();
}

bool TPictogramRegistry::FindImageNames(const std::string& SetName, TStringList& Names) const {
  const TSet* set = SetByName(SetName);
  if (!set) return false;
  for (const auto& image : set->Images) Names.SetValue(image->Name, image->Description);
  return true;
}

void TPictogramRegistry::SaveGraphic(const std::string& SetName, const std::string& ImageName) {
  TImage* image = ImageByName(SetName, ImageName);
  // Graphic is null until a lookup has loaded it, so a save without an earlier FindGraphic writes
  // nothing.
  if (image && image->Graphic) ReplaceFileContent(image->Path, image->Graphic->SaveToBitmapFile());
}

// ---------------------------------------------------------------------------

std::string TClientGraphicFactory::GenContextStr(TClientGraphicContext Context) const {
  switch (Context) {
    case cgcMaster:
      return "QMXD";
    case cgcPredefined:
      return "QMXP";
    default:
      return "QMXU";
  }
}

std::string TClientGraphicFactory::GenDirStr(TClientGraphicContext Context) const {
  return GetProgramDataFolder() + "Images/" + GenContextStr(Context) + "/";
}

void TClientGraphicFactory::GeneratePictogramSet(TClientGraphicContext Context) {
  const std::string set = GenSetName(Context);
  // The set appears with its first valid record, so an index without one is read again on each
  // call.
  if (FRegistry.RegisteredImageSet(set)) return;
  TStringList lines;
  lines.LoadFromFile(IndexPath(Context));
  const std::string folder = GenDirStr(Context);
  for (int i = 0; i < lines.Count(); ++i) {
    bool valid = false;
    int32_t number = 0;
    std::string description, fileName;
    ParseGalleryRecord(lines[i], valid, number, description, fileName);
    // The index line "7,Lamp,Pic7.bmp" of the master gallery becomes image "7" with a path ending
    // in "Images/QMXD/Pic7.bmp". A record without a file name gets the bare folder as its path.
    if (valid) FRegistry.RegisterImage(set, IntToStr(number), folder + fileName, description);
  }
}

bool TClientGraphicFactory::GenImageStrings(TClientGraphicContext Context, TStringList& List) {
  // Adds to the list without clearing it; GetPictogramList clears it first.
  GeneratePictogramSet(Context);
  FRegistry.FindImageNames(GenSetName(Context), List);
  return true;
}

bool TClientGraphicFactory::GetPictogramList(TClientGraphicContext Context, TStringList* List) {
  if (!List) return false;
  List->Clear();
  return GenImageStrings(Context, *List);
}

TMonoBitmap* TClientGraphicFactory::FindPictogram(TClientGraphicContext Context, int32_t Number) {
  GeneratePictogramSet(Context);
  return FRegistry.FindGraphic(GenSetName(Context), IntToStr(Number));
}

TMonoBitmap* TClientGraphicFactory::FindPictogramByDescription(TClientGraphicContext Context,
                                                               const std::string& Description, int32_t Number) {
  GeneratePictogramSet(Context);
  return FRegistry.FindGraphicByDescription(GenSetName(Context), Description,
                                            Number > 0 ? IntToStr(Number) : std::string());
}

bool TClientGraphicFactory::HasGalleryIndex(TClientGraphicContext Context) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(IndexPath(Context), ec);
}

void TClientGraphicFactory::StorePictogram(TClientGraphicContext Context, int32_t Number,
                                           const std::string& Description, const TMonoBitmap& Bitmap) {
  // This must come before GeneratePictogramSet, which raises when the index is missing.
  if (!HasGalleryIndex(Context)) {
    std::filesystem::create_directories(GenDirStr(Context));
    SaveIndex(Context, TStringList());
  }
  GeneratePictogramSet(Context);
  const std::string set = GenSetName(Context);
  const std::string name = IntToStr(Number);
  // The lookup also loads the held graphic, which is then overwritten in place so that SaveGraphic
  // has something to write.
  if (TMonoBitmap* graphic = FRegistry.FindGraphic(set, name)) {
    *graphic = Bitmap;
    FRegistry.SaveGraphic(set, name);
    FRegistry.RegisterImageDescription(set, name, Description);
    // The empty file name counts only if the index has no line for the number; a line that is
    // found keeps its own file name.
    UpdateIndexFile(Context, Number, Description, std::string());
    return;
  }
  const std::string fileName = "Pic" + name + ".bmp";
  const std::string path = GenDirStr(Context) + fileName;
  // The bitmap is written before the index names it, so a failure in between leaves a stray file
  // and not an index line without one.
  ReplaceFileContent(path, Bitmap.SaveToBitmapFile());
  FRegistry.RegisterImage(set, name, path, Description);
  UpdateIndexFile(Context, Number, Description, fileName);
}

void TClientGraphicFactory::DeletePictogram(TClientGraphicContext Context, int32_t Number) {
  GeneratePictogramSet(Context);
  const std::string set = GenSetName(Context);
  const std::string name = IntToStr(Number);
  // Serves as the test for a registered number. A file refused as an invalid bitmap still yields
  // the cross, so such a pictogram can be deleted.
  if (!FRegistry.FindGraphic(set, name)) return;
  const std::string path = FRegistry.FindImagePath(set, name);
  // A record without a file name points at the folder itself.
  if (!path.empty() && path.back() != '/') DeleteFile(path);
  FRegistry.UnregisterImage(set, name);
  UpdateIndexFileDelete(Context, Number);
}

void TClientGraphicFactory::SaveIndex(TClientGraphicContext Context, const TStringList& Lines) const {
  ReplaceFileContent(IndexPath(Context), Lines.Text());
}

void TClientGraphicFactory::UpdateIndexFile(TClientGraphicContext Context, int32_t Number,
                                            const std::string& Description, const std::string& FileName) {
  TStringList lines;
  lines.LoadFromFile(IndexPath(Context));
  bool replaced = false;
  for (int i = 0; i < lines.Count() && !replaced; ++i) {
    bool valid = false;
    int32_t number = 0;
    std::string description, fileName;
    ParseGalleryRecord(lines[i], valid, number, description, fileName);
    if (valid && number == Number) {
      // Uses the file name parsed from the line, not the parameter: "7,Lamp,Pic7.bmp" with the new
      // description "Light" becomes "7,Light,Pic7.bmp" in the same place.
      lines.Put(i, IndexLine(Number, Description, fileName));
      replaced = true;
    }
  }
  if (!replaced) lines.Add(IndexLine(Number, Description, FileName));
  SaveIndex(Context, lines);
}

void TClientGraphicFactory::UpdateIndexFileDelete(TClientGraphicContext Context, int32_t Number) {
  TStringList lines;
  lines.LoadFromFile(IndexPath(Context));
  bool deleted = false;
  // Runs backwards so that a deletion does not shift the lines still to be looked at.
  for (int i = lines.Count() - 1; i >= 0; --i) {
    bool valid = false;
    int32_t number = 0;
    std::string description, fileName;
    ParseGalleryRecord(lines[i], valid, number, description, fileName);
    if (valid && number == Number) {
      lines.Delete(i);
      deleted = true;
    }
  }
  if (deleted) SaveIndex(Context, lines);
}

TClientGraphicFactory& ClientGraphicFactory() {
  // Built on the first call and shared by all callers, so a gallery read by one is already
  // registered for the next.
  static TClientGraphicFactory factory;
  return factory;
}
