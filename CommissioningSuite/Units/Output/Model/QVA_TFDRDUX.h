// The universal dimmer: channels with a dimming curve and a hard start, the
// number of channels the unit reports, and its error reporting on groups of
// the enable and trigger control applications.
#pragma once

#include <cstdint>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_TKelvoDimmerUnit.h"

class TLevel;

enum TFDRDUXChannelDimmingCurve : uint8_t { cdcLighting = 0, cdcFanControl = 1 };
PTypeInfo FDRDUXChannelDimmingCurveTypeInfo();

class TFDRDUXChannel : public TDimmerChannel {
  QVA_CLASS(TFDRDUXChannel, TDimmerChannel)
public:
  explicit TFDRDUXChannel(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TFDRDUXChannel() override;

  TFDRDUXChannelDimmingCurve GetDimmingCurve() {
    return static_cast<TFDRDUXChannelDimmingCurve>(DimmingCurve->AsInteger());
  }
  // A value outside the curves raises "Invalid value".
  void SetDimmingCurve(int32_t Value) { DimmingCurve->SetAsInteger(Value); }
  bool GetEnableKickstart() { return EnableKickstart->AsBoolean(); }
  void SetEnableKickstart(bool Value) { EnableKickstart->SetAsBoolean(Value); }

  TEnumeratedTypeAttribute* DimmingCurve;
  TBooleanAttribute* EnableKickstart;
};

class TFDRDUXChannelCollection : public TDimmerChannelCollection {
  QVA_CLASS(TFDRDUXChannelCollection, TDimmerChannelCollection)
public:
  using TDimmerChannelCollection::TDimmerChannelCollection;

  TFDRDUXChannel* GetItem(int Index) { return dynamic_cast<TFDRDUXChannel*>(TDimmerChannelCollection::GetItem(Index)); }
  // Adds or deletes channels at the end until there are Count.
  void SetCount(int Count);

protected:
  TDimmerChannel* NewChannel(TFlashWorkSpace* WorkSpace) override { return NewFlash<TFDRDUXChannel>(WorkSpace); }
};

class TFDRDUX : public TKelvoDimmerUnit {
  QVA_CLASS(TFDRDUX, TKelvoDimmerUnit)
public:
  explicit TFDRDUX(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TFDRDUX() override;

  TFDRDUXChannelCollection* GetChannels() { return static_cast<TFDRDUXChannelCollection*>(Channels); }
  int32_t GetInstalledChannels() { return InstalledChannels->AsInteger(); }
  void SetInstalledChannels(int32_t Value) { InstalledChannels->SetAsInteger(Value); }
  int32_t GetKickstartTime() { return KickstartTime->AsInteger(); }
  // Clamps to 0..255.
  void SetKickstartTime(int32_t Value);
  bool GetErrorReportOn() { return ErrorReportOn->AsBoolean(); }
  void SetErrorReportOn(bool Value) { ErrorReportOn->SetAsBoolean(Value); }
  bool GetErrorLatchReportOn() { return ErrorLatchReportOn->AsBoolean(); }
  void SetErrorLatchReportOn(bool Value) { ErrorLatchReportOn->SetAsBoolean(Value); }
  int32_t GetErrorRefreshTime() { return ErrorRefreshTime->AsInteger(); }
  void SetErrorRefreshTime(int32_t Value) { ErrorRefreshTime->SetAsInteger(Value); }
  TKelvoGroup* GetEnableErrorGroup();
  void SetEnableErrorGroup(TKelvoGroup* Value);
  TKelvoGroup* GetTriggerErrorGroup();
  void SetTriggerErrorGroup(TKelvoGroup* Value);
  TLevel* GetTriggerErrorAcSel();
  void SetTriggerErrorAcSel(TLevel* Value);
  TLevel* GetTriggerErrorClearAcSel();
  void SetTriggerErrorClearAcSel(TLevel* Value);

  void init() override;

  TIntegerAttribute* InstalledChannels;
  TIntegerAttribute* KickstartTime;
  TBooleanAttribute* ErrorReportOn;
  TBooleanAttribute* ErrorLatchReportOn;
  TIntegerAttribute* ErrorRefreshTime;
  TObjectReferenceAttribute* EnableErrorGroup;
  TObjectReferenceAttribute* TriggerErrorGroup;
  TObjectReferenceAttribute* TriggerErrorAcSel;
  TObjectReferenceAttribute* TriggerErrorClearAcSel;
  // The unit reported another number of channels than its model has.
  bool ChannelCountMismatch = false;

protected:
  // Reporting off also ends the latch; the latch on also turns reporting on.
  void HandleErrorReportOnChange();
  void HandleErrorLatchReportOnChange();
};

class TFDRDU4 : public TFDRDUX {
  QVA_CLASS(TFDRDU4, TFDRDUX)
public:
  explicit TFDRDU4(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TFDRDU4() override;
  int GetMaxChannels() override { return 4; }
  int GetMaxLogicGroups() override { return 4; }
  bool IsConvertableTo(TKELVOUnit* Unit) override { return OutputTypeCodeIsOneOf(Unit, {"FDRDN8", "FDRDN4"}); }
};
