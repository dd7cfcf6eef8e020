/*
 * Builds the scaling library model: a curve held as ordered integer points plus attributes for its
 * scale factors, range, monotonic mode and coefficients. The constructors hang each attribute on
 * the object's attribute manager and the points on its collection manager, and the getters and
 * setters work through those. The input types' names and display texts are kept here as two
 * parallel lists.
 */
#include "QVA_TScalingLibrary.h"

#include "QVA_SysUtils.h"

QVA_REGISTER_CLASS(TCoordinate);
QVA_REGISTER_CLASS(TCoordinateCollection);
QVA_REGISTER_CLASS(TScalingLibrary);

// Names stand in the order of TInputTypeRange, which starts at 0, and the display texts below
// follow the same order: itr4to20mA is 6 and "4 to 20mA" is the text at index 6. A new input type
// needs the same position in all three.
PTypeInfo InputTypeRangeTypeInfo() {
  static const TEnumTypeInfo info{"TInputTypeRange",
                                  0,
                                  {"itrDigitalInput", "itr0to1V", "itr0to5V", "itr0to10V", "itr0to20V", "itr0to20mA",
                                   "itr4to20mA", "itr0to500ohms", "itr0to1000ohms", "itr0to3000ohms",
                                   "itr0to10Kohms"}};
  return &info;
}

void RegisterScalingLibraryEnumerations() {
  // The static's initialiser runs the registration on the first call only; if it throws, the next
  // call tries again.
  static const bool registered = [] {
    RegisterEnumeratedValueDescriptions(InputTypeRangeTypeInfo(),
                                        {"Digital Input", "0 to 1V", "0 to 5V", "0 to 10V", "0 to 20V", "0 to 20mA",
                                         "4 to 20mA", "0 to 500ohms", "0 to 1000ohms", "0 to 3000ohms",
                                         "0 to 10Kohms"});
    return true;
  }();
  (void)registered;
}

TCoordinate::TCoordinate(TFlashWorkSpace* AWorkSpace) : TFlashObject(AWorkSpace) {
  SetName("Coordinate");
  TAttributeManager* am = GetAttributeManager();
  X = new TIntegerAttribute(am, "X");
  Y = new TIntegerAttribute(am, "Y");
}

TCoordinate::~TCoordinate() { BeforeDestruction(); }

void TCoordinate::GetDefaultRepresentation(std::string& Text) {
  Text = "(" + IntToStr(GetX()) + "," + IntToStr(GetY()) + ")";
}

TCoordinate* TCoordinateCollection::Add() {
  // The new point takes the owner's workspace, or none when the collection has no owner.
  TCustomFlashObject* owner = GetOwner();
  auto* point = NewFlash<TCoordinate>(owner ? owner->GetWorkSpace() : nullptr);
  Append(point);
  return point;
}

TCoordinate* TCoordinateCollection::Add(int32_t X, int32_t Y) {
  // The point is already in the collection, with its coordinates not yet set, when X and Y are
  // assigned.
  TCoordinate* point = Add();
  point->SetX(X);
  point->SetY(Y);
  return point;
}

std::string TCoordinateCollection::AsString(const std::string& Before, const std::string& After,
                                            const std::string& Between, const std::string& Separator) {
  std::string out;
  for (int i = 0; i < GetCount(); ++i) {
    TCoordinate* point = GetItem(i);
    // A point always adds at least its digits, so empty text means that no point has been written
    // yet. (0,10) and (5,20) with "(", ")", "," and ";" give "(0,10);(5,20)"; no points give an
    // empty text.
    if (!out.empty()) out += Separator;
    out += Before + IntToStr(point->GetX()) + Between + IntToStr(point->GetY()) + After;
  }
  return out;
}

TScalingLibrary::TScalingLibrary(TFlashWorkSpace* AWorkSpace) : TPersistableObject(AWorkSpace) {
  SetName("ScalingLibrary");
  Coordinates = new TCoordinateCollection(GetCollectionManager(), "Coordinates");
  TAttributeManager* am = GetAttributeManager();
  XScaleFactor = new TFloatAttribute(am, "XScaleFactor");
  YScaleFactor = new TFloatAttribute(am, "YScaleFactor");
  XRange = new TFloatAttribute(am, "XRange");
  Monotonic = new TBooleanAttribute(am, "Monotonic");
  CoefficientA = new TFloatAttribute(am, "CoefficientA");
  CoefficientB = new TFloatAttribute(am, "CoefficientB");
  CoefficientC = new TFloatAttribute(am, "CoefficientC");
  Points = new TIntegerAttribute(am, "Points");
}

TScalingLibrary::~TScalingLibrary() { BeforeDestruction(); }
