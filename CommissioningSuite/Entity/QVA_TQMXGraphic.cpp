/*
 * Holds label graphics as attribute-based objects, each with its own bitmap, and finds, numbers
 * and exports them. The collection classes pass their work to free functions that take the base
 * collection type, so the same code serves any collection holding a project's graphics. From such
 * a collection the path leads through its project graphics to the project. The hex export works on
 * a plain bitmap and needs none of these objects.
 */
#include "QVA_TQMXGraphic.h"

#include "QVA_SysUtils.h"
#include "QVA_TKelvoInstallation.h"

QVA_REGISTER_CLASS(TGraphicObject);
QVA_REGISTER_CLASS(TMarloGraphicObject);
QVA_REGISTER_CLASS(TQMXGraphic);

// Only the exception type changes and the message is kept, so callers working through the file
// interface have one error to catch for bad content. Other exceptions pass through unchanged.
void TLabelBitmap::LoadFromBitmapFile(const std::string& FileData) {
  try {
    TMonoBitmap::LoadFromBitmapFile(FileData);
  } catch (const EInvalidBitmapFile& e) {
    throw EInvalidGraphic(e.Message);
  }
}

TGraphicObject::TGraphicObject(TFlashWorkSpace* AWorkSpace)
    : TKELVONonPersistantObject(AWorkSpace), FBitmap(std::make_unique<TLabelBitmap>()) {
  SetName("GraphicObject");
}

TGraphicObject::~TGraphicObject() { BeforeDestruction(); }

// Never returns nullptr. The bitmap stays owned by this object, so callers must not delete it or
// keep the pointer longer than the object.
TLabelBitmap* TGraphicObject::GetGraphicAsBitmap() {
  if (!FBitmap) FBitmap = std::make_unique<TLabelBitmap>();
  return FBitmap.get();
}

// ---------------------------------------------------------------------------

TMarloGraphicObject::TMarloGraphicObject(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  SetName("MarloGraphicObject");
  Identifier = new TIntegerAttribute(GetAttributeManager(), "Identifier");
  FileName = new TStringAttribute(GetAttributeManager(), "FileName");
  GraphicObject = new TObjectAttribute(GetAttributeManager(), "GraphicObject");
}

// Gives every new graphic an empty image object in its own workspace, so the image can be loaded
// without first checking that one exists.
void TMarloGraphicObject::CreateComplete() {
  TMarloObject::CreateComplete();
  GraphicObject->SetFlashObject(NewFlash<TGraphicObject>(GetWorkSpace()));
}

TMarloGraphicObject::~TMarloGraphicObject() {
  BeforeDestruction();
  GraphicObject->SetFlashObject(nullptr);
}

TProjectGraphics* TQMXGraphic::GetParentProjectGraphics() { return dynamic_cast<TProjectGraphics*>(GetParent()); }

// ---------------------------------------------------------------------------

TQMXGraphicReferenceCollection::TQMXGraphicReferenceCollection(TCollectionManager* AManager, const std::string& AName)
    : TFlashObjectReferenceCollection(AManager, AName) {
  SetName("QMXGraphics");
}

TQMXGraphic* TQMXGraphicReferenceCollection::ItemByIdentifier(int32_t Identifier) {
  return QMXGraphicByIdentifier(this, Identifier);
}

TQMXGraphic* TQMXGraphicReferenceCollection::ItemByDescription(const std::string& Description) {
  return QMXGraphicByDescription(this, Description);
}

int32_t TQMXGraphicReferenceCollection::GenerateNewIdentifier(int32_t Start) {
  return GenerateNewQMXGraphicIdentifier(this, Start);
}

TQMXGraphicCollection::TQMXGraphicCollection(TCollectionManager* AManager, const std::string& AName)
    : TQMXGraphicReferenceCollection(AManager, AName) {
  FOwnsItems = true;
}

TQMXGraphic* TQMXGraphicCollection::Add() { return AddQMXGraphic(this); }

// A parent set explicitly takes precedence over the collection's owner; the result is nullptr if
// neither is a project graphics object.
TProjectGraphics* TQMXGraphicCollection::GetParentProjectGraphics() {
  return FParentProjectGraphics ? FParentProjectGraphics : dynamic_cast<TProjectGraphics*>(GetOwner());
}

// Collection must not be null here, unlike in the searches below. The new graphic gets no
// identifier or description; the caller sets them.
TQMXGraphic* AddQMXGraphic(TFlashObjectReferenceCollection* Collection) {
  TCustomFlashObject* owner = Collection->GetOwner();
  auto* graphic = NewFlash<TQMXGraphic>(owner ? owner->GetWorkSpace() : nullptr);
  graphic->Collection = Collection;
  Collection->Append(graphic);
  return graphic;
}

// A null collection counts as empty, entries of another class are skipped, and the first of
// several equal identifiers wins.
TQMXGraphic* QMXGraphicByIdentifier(TFlashObjectReferenceCollection* Collection, int32_t Identifier) {
  for (int i = 0; Collection && i < Collection->GetCount(); ++i)
    if (auto* g = dynamic_cast<TQMXGraphic*>(Collection->GetItem(i)); g && g->GetIdentifier() == Identifier) return g;
  return nullptr;
}

TQMXGraphic* QMXGraphicByDescription(TFlashObjectReferenceCollection* Collection, const std::string& Description) {
  for (int i = 0; Collection && i < Collection->GetCount(); ++i)
    if (auto* g = dynamic_cast<TQMXGraphic*>(Collection->GetItem(i)); g && g->GetDescription() == Description)
      return g;
  return nullptr;
}

// With identifiers 1, 2 and 4 taken, a Start of 1 gives 3. Nothing is reserved: a second call
// returns the same number until a graphic carries it.
int32_t GenerateNewQMXGraphicIdentifier(TFlashObjectReferenceCollection* Collection, int32_t Start) {
  int32_t candidate = Start;
  while (QMXGraphicByIdentifier(Collection, candidate)) ++candidate;
  return candidate;
}

TProject* ProjectOfGraphicsCollection(TFlashObjectReferenceCollection* Collection) {
  TProjectGraphics* graphics = nullptr;
  // The collection's own answer comes first because its parent may have been set explicitly; the
  // owner is the fallback for other collection classes.
  if (auto* own = dynamic_cast<TQMXGraphicCollection*>(Collection)) graphics = own->GetParentProjectGraphics();
  if (!graphics && Collection) graphics = dynamic_cast<TProjectGraphics*>(Collection->GetOwner());
  return graphics ? dynamic_cast<TProject*>(graphics->Project->GetFlashObject()) : nullptr;
}

// Rows follow each other without byte alignment: at a Width of 62 the second row starts at the
// seventh bit of the eighth byte. A 62 by 16 image makes 992 bits, thus 124 bytes or 248 digits. A
// null bitmap gives an empty text.
std::string MonotonicBitmapToHexString(const TMonoBitmap* Bitmap, int32_t Width) {
  std::string result;
  if (!Bitmap) return result;
  int bit = 0;
  uint32_t value = 0;
  auto push = [&](bool set) {
    // A 3 pixel row of set, clear, set at Width 8 adds 128 and 32, and five padding bits complete
    // the byte as "A0".
    if (set) value += 1u << (7 - bit);
    if (++bit > 7) {
      result += Format("%.2X", value);
      bit = 0;
      value = 0;
    }
  };
  for (int32_t y = 0; y < Bitmap->GetHeight(); ++y) {
    for (int32_t x = 0; x < Bitmap->GetWidth() && x < Width; ++x) push(Bitmap->IsSet(x, y));
    for (int32_t pad = Bitmap->GetWidth(); pad < Width; ++pad) push(false);
  }
  // Bits still waiting in value are not written: one row at Width 10 yields two digits and loses
  // its last two pixels.
  return result;
}
