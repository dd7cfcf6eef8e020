/*
 * Builds the universal dimmer's model: a channel type with two attributes of its own, the
 * collection that creates such channels, and the unit that holds them beside its error-reporting
 * settings. The values live in attribute objects that the constructors register with the attribute
 * manager under fixed names. Two change handlers on the unit keep the latch from staying on while
 * reporting is off.
 */
#include "QVA_TFDRDUX.h"

#include <algorithm>

#include "QVA_TKELVOApplication.h"

QVA_REGISTER_CLASS(TFDRDUXChannel);
QVA_REGISTER_CLASS(TFDRDUXChannelCollection);
QVA_UNIT_CONSTRUCTOR(TFDRDUX);
QVA_REGISTER_CLASS(TFDRDUX);
KELVO_OUTPUT_MODEL_BODY(TFDRDU4, TFDRDUX)

PTypeInfo FDRDUXChannelDimmingCurveTypeInfo() {
  // The names stand in the order of the enum's values, 0 then 1. Being static, the table outlives
  // the call, so the returned pointer stays valid.
  static const TEnumTypeInfo info{"TFDRDUXChannelDimmingCurve", 0, {"cdcLighting", "cdcFanControl"}};
  return &info;
}

TFDRDUXChannel::TFDRDUXChannel(TFlashWorkSpace* AWorkSpace) : TDimmerChannel(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  DimmingCurve = new TEnumeratedTypeAttribute(am, "DimmingCurve", FDRDUXChannelDimmingCurveTypeInfo());
  EnableKickstart = new TBooleanAttribute(am, "EnableKickstart");
}

TFDRDUXChannel::~TFDRDUXChannel() { BeforeDestruction(); }

void TFDRDUXChannelCollection::SetCount(int Count) {
  while (GetCount() < Count) Add();
  while (GetCount() > Count) Delete(GetCount() - 1);
  QVAAssert(GetCount() == Count, "Assertion failure");
}

namespace {
// Passed to the base constructor so that Channels holds this collection type, which GetChannels
// relies on with an unchecked static_cast.
TDimmerChannelCollection* UniversalChannels(TCollectionManager* Manager) {
  return new TFDRDUXChannelCollection(Manager, "Channels");
}
}  // namespace

TFDRDUX::TFDRDUX(TFlashWorkSpace* AWorkSpace) : TKelvoDimmerUnit(AWorkSpace, UniversalChannels) {
  TAttributeManager* am = GetAttributeManager();
  InstalledChannels = new TIntegerAttribute(am, "InstalledChannels");
  KickstartTime = new TIntegerAttribute(am, "KickstartTime");
  ErrorReportOn = new TBooleanAttribute(am, "ErrorReportOn");
  ErrorLatchReportOn = new TBooleanAttribute(am, "ErrorLatchReportOn");
  ErrorRefreshTime = new TIntegerAttribute(am, "ErrorRefreshTime");
  EnableErrorGroup = new TObjectReferenceAttribute(am, "EnableErrorGroup");
  TriggerErrorGroup = new TObjectReferenceAttribute(am, "TriggerErrorGroup");
  TriggerErrorAcSel = new TObjectReferenceAttribute(am, "TriggerErrorAcSel");
  TriggerErrorClearAcSel = new TObjectReferenceAttribute(am, "TriggerErrorClearAcSel");
  // Both handlers capture this, so the destructor detaches them.
  ErrorReportOn->OnAttributeChange = [this](TObject*) { HandleErrorReportOnChange(); };
  ErrorLatchReportOn->OnAttributeChange = [this](TObject*) { HandleErrorLatchReportOnChange(); };
}

TFDRDUX::~TFDRDUX() {
  BeforeDestruction();
  ErrorReportOn->OnAttributeChange = nullptr;
  ErrorLatchReportOn->OnAttributeChange = nullptr;
}

void TFDRDUX::init() {
  TKelvoDimmerUnit::init();
  IsUniversalDimmer = true;
}

// 300 is stored as 255 and -5 as 0; writing to the attribute directly skips the clamp.
void TFDRDUX::SetKickstartTime(int32_t Value) { KickstartTime->SetAsInteger(std::clamp(Value, 0, 255)); }

void TFDRDUX::HandleErrorReportOnChange() {
  if (!GetErrorReportOn() && GetErrorLatchReportOn()) SetErrorLatchReportOn(false);
}

void TFDRDUX::HandleErrorLatchReportOnChange() {
  // Setting reporting on brings in the other handler, which then finds it on and does nothing, so
  // the two cannot loop.
  if (GetErrorLatchReportOn() && !GetErrorReportOn()) SetErrorReportOn(true);
}

// Gives null when the reference is empty or holds an object of another type, as do the three
// getters below.
TKelvoGroup* TFDRDUX::GetEnableErrorGroup() { return dynamic_cast<TKelvoGroup*>(EnableErrorGroup->GetFlashObject()); }
void TFDRDUX::SetEnableErrorGroup(TKelvoGroup* Value) { EnableErrorGroup->SetFlashObject(Value); }
TKelvoGroup* TFDRDUX::GetTriggerErrorGroup() {
  return dynamic_cast<TKelvoGroup*>(TriggerErrorGroup->GetFlashObject());
}
void TFDRDUX::SetTriggerErrorGroup(TKelvoGroup* Value) { TriggerErrorGroup->SetFlashObject(Value); }
TLevel* TFDRDUX::GetTriggerErrorAcSel() { return dynamic_cast<TLevel*>(TriggerErrorAcSel->GetFlashObject()); }
void TFDRDUX::SetTriggerErrorAcSel(TLevel* Value) { TriggerErrorAcSel->SetFlashObject(Value); }
TLevel* TFDRDUX::GetTriggerErrorClearAcSel() {
  return dynamic_cast<TLevel*>(TriggerErrorClearAcSel->GetFlashObject());
}
void TFDRDUX::SetTriggerErrorClearAcSel(TLevel* Value) { TriggerErrorClearAcSel->SetFlashObject(Value); }
