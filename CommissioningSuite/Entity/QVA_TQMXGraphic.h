// The project's label graphics: black and white images numbered within the
// project and kept as bitmap files on the server, and the hexadecimal text a
// dynamic label carries its image in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Commands/MarloFileCommands.h"
#include "QVA_MonoBitmap.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TMarloObject.h"

class TProjectGraphics;
class TProject;

// The width and height every label graphic is loaded at.
inline constexpr int32_t QMXGraphicWidth = 62;
inline constexpr int32_t QMXGraphicHeight = 16;

// A label image as the file commands move it.
class TLabelBitmap : public TMonoBitmap, public IMarloBitmapFile {
public:
  using TMonoBitmap::TMonoBitmap;
  std::string SaveToBitmapFile() const override { return TMonoBitmap::SaveToBitmapFile(); }
  // Content that is no bitmap raises EInvalidGraphic.
  void LoadFromBitmapFile(const std::string& FileData) override;
};

class TGraphicObject : public TKELVONonPersistantObject {
  QVA_CLASS(TGraphicObject, TKELVONonPersistantObject)
public:
  explicit TGraphicObject(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TGraphicObject() override;
  void GetDefaultRepresentation(std::string& Text) override { Text.clear(); }

  TLabelBitmap* GetGraphicAsBitmap();

private:
  std::unique_ptr<TLabelBitmap> FBitmap;
};

class TMarloGraphicObject : public TMarloObject {
  QVA_CLASS(TMarloGraphicObject, TMarloObject)
public:
  explicit TMarloGraphicObject(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TMarloGraphicObject() override;

  int32_t GetIdentifier() { return Identifier->AsInteger(); }
  void SetIdentifier(int32_t Value) { Identifier->SetAsInteger(Value); }
  std::string GetFileName() { return FileName->GetAsString(); }
  void SetFileName(const std::string& Value) { FileName->SetAsString(Value); }
  TGraphicObject* GetGraphicObject() { return dynamic_cast<TGraphicObject*>(GraphicObject->GetFlashObject()); }

  TIntegerAttribute* Identifier;
  TStringAttribute* FileName;
  TObjectAttribute* GraphicObject;

protected:
  void CreateComplete() override;
};

class TQMXGraphic : public TMarloGraphicObject {
  QVA_CLASS(TQMXGraphic, TMarloGraphicObject)
public:
  using TMarloGraphicObject::TMarloGraphicObject;
  // The project graphics that own the collection holding the graphic.
  TProjectGraphics* GetParentProjectGraphics();

  TFlashObjectReferenceCollection* Collection = nullptr;
};

class TQMXGraphicReferenceCollection : public TFlashObjectReferenceCollection {
  QVA_CLASS(TQMXGraphicReferenceCollection, TFlashObjectReferenceCollection)
public:
  TQMXGraphicReferenceCollection(TCollectionManager* AManager, const std::string& AName);
  TQMXGraphic* GetItem(int Index) { return dynamic_cast<TQMXGraphic*>(TFlashObjectReferenceCollection::GetItem(Index)); }
  TQMXGraphic* ItemByIdentifier(int32_t Identifier);
  // Compared exactly with the graphic's description.
  TQMXGraphic* ItemByDescription(const std::string& Description);
  // The smallest identifier at or above Start that no graphic has.
  int32_t GenerateNewIdentifier(int32_t Start);
};

class TQMXGraphicCollection : public TQMXGraphicReferenceCollection {
  QVA_CLASS(TQMXGraphicCollection, TQMXGraphicReferenceCollection)
public:
  TQMXGraphicCollection(TCollectionManager* AManager, const std::string& AName);
  TQMXGraphic* Add();
  TProjectGraphics* GetParentProjectGraphics();
  void SetParentProjectGraphics(TProjectGraphics* Value) { FParentProjectGraphics = Value; }

private:
  TProjectGraphics* FParentProjectGraphics = nullptr;
};

// The graphic operations on whichever collection holds a project's graphics.
TQMXGraphic* AddQMXGraphic(TFlashObjectReferenceCollection* Collection);
TQMXGraphic* QMXGraphicByIdentifier(TFlashObjectReferenceCollection* Collection, int32_t Identifier);
TQMXGraphic* QMXGraphicByDescription(TFlashObjectReferenceCollection* Collection, const std::string& Description);
int32_t GenerateNewQMXGraphicIdentifier(TFlashObjectReferenceCollection* Collection, int32_t Start);
// The project whose graphics hold the collection; nullptr for none.
TProject* ProjectOfGraphicsCollection(TFlashObjectReferenceCollection* Collection);

// The image as a dynamic label carries it: the pixels row by row from the
// top left, Width of them per row (cut or padded with clear ones), eight to
// a byte with the first as the high bit, each byte as two upper-case hex
// digits; a byte left unfinished at the end is dropped.
std::string MonotonicBitmapToHexString(const TMonoBitmap* Bitmap, int32_t Width);
