// The LED of a key: what it shows and which of the unit's blocks it follows.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TMarloObject.h"

class TInputKey;

enum TIndicatorFunction : uint8_t { isAlwaysOff = 0, isIndicateStatus, isStatusAndTimer, isAlwaysOn };
PTypeInfo IndicatorFunctionTypeInfo();

int32_t IndicatorFunctionAsInteger(TIndicatorFunction Value);
// 0 to 3; anything else is a programming error.
TIndicatorFunction IntegerAsIndicatorFunction(int32_t Value);
// "Always Off", "Status", "State/Time", "Always On".
std::string IndicatorFunctionAsString(TIndicatorFunction Value);
TIndicatorFunction StringAsIndicatorFunction(const std::string& Value);

// Makes the range extension registered under ClassName in the workspace;
// the range's own module registers it, so asking before it is linked in is
// a programming error.
TCustomFlashObject* CreateRangeExtension(const std::string& ClassName, TFlashWorkSpace* WorkSpace);

class TInputIndicator : public TKELVONonPersistantObject {
  QVA_CLASS(TInputIndicator, TKELVONonPersistantObject)
public:
  explicit TInputIndicator(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TInputIndicator() override;

  TIndicatorFunction GetIndicatorFunction() { return static_cast<TIndicatorFunction>(LEDFunction->AsInteger()); }
  void SetIndicatorFunction(TIndicatorFunction Value) { LEDFunction->SetAsInteger(Value); }
  // 1-based number of the unit block the indicator shows; 0 until set.
  int32_t GetBlockNumber() const { return FBlockNumber; }
  void SetBlockNumber(int32_t Value);

  TInputKey* GetOwnerKey() const { return FOwnerKey; }
  void SetOwnerKey(TInputKey* Value) { FOwnerKey = Value; }

  bool GetExtensionViraPropertyEnabled();
  void CreateExtensions();
  void DestroyExtensions();
  // Asking while the extension is disabled or missing is a programming error.
  TCustomFlashObject* GetExtensionVira();

  TEnumeratedTypeAttribute* LEDFunction;
  TObjectAttribute* ExtensionVira;

private:
  TInputKey* FOwnerKey = nullptr;
  int32_t FBlockNumber = 0;
};
