/*
 * Holds what a key's LED shows and the number of the block it follows, and converts the LED
 * function between enum, integer and display text. The indicator keeps only the block's number,
 * not the block; its owner key works that number out and writes it here. Whether a range extension
 * may exist is also asked of the owner key, so CreateExtensions does nothing until an owner is
 * set. The extension itself is made by class name through the registry.
 */
#include "QVA_TInputIndicator.h"

#include "QVA_TCoreKeyInputUnit.h"
#include "QVA_TInputKey.h"

QVA_REGISTER_CLASS(TInputIndicator);

namespace {
const bool DescriptionsRegistered = [] {
  // Looked up by ordinal, so the order must follow the enumerators: 2, isStatusAndTimer, reads
  // "State/Time".
  RegisterEnumeratedValueDescriptions(IndicatorFunctionTypeInfo(), {"Always Off", "Status", "State/Time", "Always On"});
  return true;
}();
}  // namespace

PTypeInfo IndicatorFunctionTypeInfo() {
  static const TEnumTypeInfo info{"TIndicatorFunction", 0,
                                  {"isAlwaysOff", "isIndicateStatus", "isStatusAndTimer", "isAlwaysOn"}};
  return &info;
}

int32_t IndicatorFunctionAsInteger(TIndicatorFunction Value) { return static_cast<int32_t>(Value); }

TIndicatorFunction IntegerAsIndicatorFunction(int32_t Value) {
  QVAAssert(Value >= isAlwaysOff && Value <= isAlwaysOn, "IndicatorFunction : invalid range");
  return static_cast<TIndicatorFunction>(Value);
}

std::string IndicatorFunctionAsString(TIndicatorFunction Value) {
  return GetDescriptionFromEnumeratedValueOrdinalValue(IndicatorFunctionTypeInfo(), Value);
}

TIndicatorFunction StringAsIndicatorFunction(const std::string& Value) {
  return IntegerAsIndicatorFunction(GetEnumeratedValueOrdinalValueFromDescription(IndicatorFunctionTypeInfo(), Value));
}

TCustomFlashObject* CreateRangeExtension(const std::string& ClassName, TFlashWorkSpace* WorkSpace) {
  TClass cls = FindClass(ClassName);
  TCustomFlashObject* extension = cls ? cls->CreateWith<TCustomFlashObject, TFlashWorkSpace*>(WorkSpace) : nullptr;
  QVAAssert(extension != nullptr, ClassName + " : not available");
  // The caller has no pointer yet, so if AfterConstruction throws, the extension has to be deleted
  // here or it would leak.
  try {
    extension->AfterConstruction();
  } catch (...) {
    delete extension;
    throw;
  }
  return extension;
}

// ---------------------------------------------------------------------------

TInputIndicator::TInputIndicator(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("InputIndicator");
  TAttributeManager* am = GetAttributeManager();
  LEDFunction = new TEnumeratedTypeAttribute(am, "LEDFunction", IndicatorFunctionTypeInfo());
  ExtensionVira = new TObjectAttribute(am, "ExtensionVira");
}

TInputIndicator::~TInputIndicator() {
  BeforeDestruction();
  DestroyExtensions();
}

void TInputIndicator::SetBlockNumber(int32_t Value) {
  BeginUpdate();
  FBlockNumber = Value;
  EndUpdate();
}

bool TInputIndicator::GetExtensionViraPropertyEnabled() { return FOwnerKey && FOwnerKey->GetExtensionViraPropertyEnabled(); }

void TInputIndicator::CreateExtensions() {
  if (!GetExtensionViraPropertyEnabled() || ExtensionVira->GetFlashObject()) return;
  ExtensionVira->SetFlashObject(CreateRangeExtension("TInputIndicatorExtensionVira", GetWorkSpace()));
}

// Unlike CreateExtensions this does not ask the owner key, so an extension is dropped even after
// the key has lost its unit.
void TInputIndicator::DestroyExtensions() {
  if (ExtensionVira->GetFlashObject()) ExtensionVira->SetFlashObject(nullptr);
}

TCustomFlashObject* TInputIndicator::GetExtensionVira() {
  TCustomFlashObject* extension = GetExtensionViraPropertyEnabled() ? ExtensionVira->GetFlashObject() : nullptr;
  QVAAssert(extension != nullptr, ClassName() + " : the Vira extension is not enabled");
  return extension;
}
