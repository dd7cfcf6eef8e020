// A scaling library: the curve that turns a raw reading of an input module
// port into a value, as points with their scale factors, the range of the X
// axis, a monotonic mode and, for thermistors, the three Steinhart-Hart
// coefficients with the number of points computed from them. Libraries are
// kept in ".GLB" text files on the user's disk (QVA_TScalingLibraryTextFileAgent).
#pragma once

#include <cstdint>
#include <string>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_FlashAgent.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_FlashCollection.h"

// What a port of the input module measures.
enum TInputTypeRange : int32_t {
  itrDigitalInput,
  itr0to1V,
  itr0to5V,
  itr0to10V,
  itr0to20V,
  itr0to20mA,
  itr4to20mA,
  itr0to500ohms,
  itr0to1000ohms,
  itr0to3000ohms,
  itr0to10Kohms
};
PTypeInfo InputTypeRangeTypeInfo();

class TCoordinate : public TFlashObject {
  QVA_CLASS(TCoordinate, TFlashObject)
public:
  explicit TCoordinate(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TCoordinate() override;

  int32_t GetX() { return X->AsInteger(); }
  void SetX(int32_t Value) { X->SetAsInteger(Value); }
  int32_t GetY() { return Y->AsInteger(); }
  void SetY(int32_t Value) { Y->SetAsInteger(Value); }
  // "(5,20)".
  void GetDefaultRepresentation(std::string& Text) override;

  TIntegerAttribute* X;
  TIntegerAttribute* Y;
};

class TCoordinateCollection : public TFlashObjectCollection {
  QVA_CLASS(TCoordinateCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;

  TCoordinate* Add();
  TCoordinate* Add(int32_t X, int32_t Y);
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  TCoordinate* GetItem(int Index) { return dynamic_cast<TCoordinate*>(TFlashObjectCollection::GetItem(Index)); }
  // The points in order: Before, X, Between, Y, After for each, Separator
  // between two points. ("", "", " ", " ") gives "0 10 5 20 9 35".
  std::string AsString(const std::string& Before, const std::string& After, const std::string& Between,
                       const std::string& Separator);
};

class TScalingLibrary : public TPersistableObject {
  QVA_CLASS(TScalingLibrary, TPersistableObject)
public:
  explicit TScalingLibrary(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TScalingLibrary() override;

  double GetXScaleFactor() { return XScaleFactor->asFloat(); }
  void SetXScaleFactor(double Value) { XScaleFactor->SetAsFloat(Value); }
  double GetYScaleFactor() { return YScaleFactor->asFloat(); }
  void SetYScaleFactor(double Value) { YScaleFactor->SetAsFloat(Value); }
  double GetXRange() { return XRange->asFloat(); }
  void SetXRange(double Value) { XRange->SetAsFloat(Value); }
  bool GetMonotonic() { return Monotonic->AsBoolean(); }
  void SetMonotonic(bool Value) { Monotonic->SetAsBoolean(Value); }
  double GetCoefficientA() { return CoefficientA->asFloat(); }
  void SetCoefficientA(double Value) { CoefficientA->SetAsFloat(Value); }
  double GetCoefficientB() { return CoefficientB->asFloat(); }
  void SetCoefficientB(double Value) { CoefficientB->SetAsFloat(Value); }
  double GetCoefficientC() { return CoefficientC->asFloat(); }
  void SetCoefficientC(double Value) { CoefficientC->SetAsFloat(Value); }
  int32_t GetPoints() { return Points->AsInteger(); }
  void SetPoints(int32_t Value) { Points->SetAsInteger(Value); }
  void GetDefaultRepresentation(std::string& Text) override { Text.clear(); }

  TCoordinateCollection* Coordinates;
  TFloatAttribute* XScaleFactor;
  TFloatAttribute* YScaleFactor;
  TFloatAttribute* XRange;
  TBooleanAttribute* Monotonic;
  TFloatAttribute* CoefficientA;
  TFloatAttribute* CoefficientB;
  TFloatAttribute* CoefficientC;
  TIntegerAttribute* Points;
  // Set once a whole file was read into the library; a cancelled or failed
  // open leaves it as it was, so a caller tells from it whether to use the
  // library.
  bool Loaded = false;
};

// The display texts of the input types ("Digital Input", "0 to 1V" ...).
// Later calls do nothing.
void RegisterScalingLibraryEnumerations();
