// The audio amplifier units (PU_WHAD with an infra-red receiver, PU_WHAR
// without): a PC interface that also serves one zone of a matrix switcher.
// It holds the zone it is programmed for and the zone it reports, its audio
// levels, whether it is master or slave on its zone, its infra-red remote
// (16 key codes, recognised as one of two known remotes or "other") and an
// alternate control through nine groups of one application.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_ParametersAsRead.h"
#include "QVA_THIF.h"
#include "QVA_TKELVOApplication.h"

enum TPUWHAARemoteKeyFunctions : int32_t {
  rkfVolumeUp,
  rkfVolumeDown,
  rkfPreviousSource,
  rkfNextSource,
  rkfAmpOnOffToggle,
  rkfMuteToggle,
  rkfBalanceRight,
  rkfBalanceLeft,
  rkfBassUp,
  rkfBassDown,
  rkfTrebleUp,
  rkfTrebleDown,
  rkfOptionButton1,
  rkfrkfOptionButton2,
  rkfTurnAmpOnIfOff,
  rkfTurnAmpOff
};
enum TIRRemoteType : int32_t { rt7480, rtAmpIRRemote, rtOther };
enum TMasterSlave : int32_t { msMaster, msSlave };

PTypeInfo PUWHAARemoteKeyFunctionsTypeInfo();
PTypeInfo IRRemoteTypeTypeInfo();
PTypeInfo MasterSlaveTypeInfo();

inline constexpr int IRKeyCount = 16;
inline constexpr int32_t UnusedKeyCode = 255;
inline constexpr const char* UnusedText = "<Unused>";
// The application whose groups carry the amplifiers' live levels.
inline constexpr int32_t AmplifierLevelApplication = 205;

using TIRCodeTable = std::array<int32_t, IRKeyCount>;
// The key codes of the two remotes the amplifier knows.
const TIRCodeTable& IRRemote7480Codes();
const TIRCodeTable& IRRemoteAmpCodes();

class TIRCodesCollection;

// One key of the infra-red remote: its code in the NEC protocol (255 for
// none) and that code as shown.
class TIRKeyCode : public TKELVONonPersistantObject {
  QVA_CLASS(TIRKeyCode, TKELVONonPersistantObject)
public:
  explicit TIRKeyCode(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TIRKeyCode() override;

  void SetKeyCode(int32_t Code);
  int32_t GetKeyCode() { return KeyCode->AsInteger(); }
  void SetKeyFunction(int32_t Function) { KeyFunction->SetAsInteger(Function); }
  static std::string KeyCodeToStr(int32_t Code);

  TEnumeratedTypeAttribute* KeyFunction;
  TIntegerAttribute* KeyCode;
  TStringAttribute* KeyCodeStr;
  TIRCodesCollection* Collection = nullptr;
  std::function<void(TIRKeyCode* Sender)> OnKeyCodeChanged;

private:
  void KeyCodeChanged();
  bool FSetting = false;
};

class TIRCodesCollection : public TFlashObjectCollection {
  QVA_CLASS(TIRCodesCollection, TFlashObjectCollection)
public:
  TIRCodesCollection(TCollectionManager* AManager, const std::string& AName);
  TIRKeyCode* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  TIRKeyCode* GetItem(int Index) { return dynamic_cast<TIRKeyCode*>(TFlashObjectCollection::GetItem(Index)); }
  void SetCount(int Count);
  void HandleKeyCodeChanged(TIRKeyCode* Key);

  std::function<void(TIRKeyCode* Key)> OnKeyCodeChanged;
};

class TPU_WHAA : public THIF4 {
  QVA_CLASS(TPU_WHAA, THIF4)
public:
  explicit TPU_WHAA(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TPU_WHAA() override;

  std::string GetFirmwareVersionDisplayName() override { return "HIF Firmware Version"; }
  std::string GetVersion2DisplayName() override { return "MRA Firmware Version"; }
  bool GetUseVersion2() override { return true; }
  bool GetStrictTypeMatch() override { return true; }
  virtual bool GetIRRemoteEnabled() { return true; }

  int32_t GetProgrammedZoneNumber() { return ProgrammedZoneNumber->AsInteger(); }
  void SetProgrammedZoneNumber(int32_t Value) { ProgrammedZoneNumber->SetAsInteger(Value); }
  // Both hold at most 23, the last zone of the third switcher.
  int32_t GetActiveZoneNumber();
  void SetActiveZoneNumber(int32_t Value);
  bool GetAudioSyncEnable() { return AudioSyncEnable->AsBoolean(); }
  void SetAudioSyncEnable(bool Value) { AudioSyncEnable->SetAsBoolean(Value); }
  bool GetLabelSyncEnable() { return LabelSyncEnable->AsBoolean(); }
  void SetLabelSyncEnable(bool Value) { LabelSyncEnable->SetAsBoolean(Value); }
  bool GetUsePnP() { return UsePnP->AsBoolean(); }
  void SetUsePnP(bool Value) { UsePnP->SetAsBoolean(Value); }
  TMasterSlave GetMasterSlave() { return static_cast<TMasterSlave>(MasterSlave->AsInteger()); }
  void SetMasterSlave(TMasterSlave Value) { MasterSlave->SetAsInteger(Value); }
  bool GetLEDControl() { return LEDControl->AsBoolean(); }
  void SetLEDControl(bool Value) { LEDControl->SetAsBoolean(Value); }
  int32_t GetVolume() { return Volume->AsInteger(); }
  void SetVolume(int32_t Value) { Volume->SetAsInteger(Value); }
  int32_t GetBalance() { return Balance->AsInteger(); }
  void SetBalance(int32_t Value) { Balance->SetAsInteger(Value); }
  int32_t GetBass() { return Bass->AsInteger(); }
  void SetBass(int32_t Value) { Bass->SetAsInteger(Value); }
  int32_t GetTreble() { return Treble->AsInteger(); }
  void SetTreble(int32_t Value) { Treble->SetAsInteger(Value); }
  int32_t GetMuteLevel() { return MuteLevel->AsInteger(); }
  void SetMuteLevel(int32_t Value) { MuteLevel->SetAsInteger(Value); }
  bool GetHighPriority() { return HighPriority->AsBoolean(); }
  void SetHighPriority(bool Value) { HighPriority->SetAsBoolean(Value); }
  bool GetSpeakersOn() { return SpeakersOn->AsBoolean(); }
  void SetSpeakersOn(bool Value) { SpeakersOn->SetAsBoolean(Value); }
  bool GetPUPClearMute() { return PUPClearMute->AsBoolean(); }
  void SetPUPClearMute(bool Value) { PUPClearMute->SetAsBoolean(Value); }
  int32_t GetIRManufacturerCode() { return IRManufacturerCode->AsInteger(); }
  void SetIRManufacturerCode(int32_t Value) { IRManufacturerCode->SetAsInteger(Value); }
  TIRRemoteType GetIRRemoteType() { return static_cast<TIRRemoteType>(IRRemoteType->AsInteger()); }
  void SetIRRemoteType(TIRRemoteType Value) { IRRemoteType->SetAsInteger(Value); }
  TKELVOApplication* GetAlternateApplication();
  void SetAlternateApplication(TKELVOApplication* Value) { AlternateApplication->SetFlashObject(Value); }

  // The nine alternate-control groups, in the order of their parameters.
  static constexpr int AlternateGroupCount = 9;
  TObjectReferenceAttribute* GetAlternateGroupAttribute(int Index) const;
  TKelvoGroup* GetAlternateGroup(int Index) const;
  void SetAlternateGroup(int Index, TKelvoGroup* Group);
  TKelvoGroup* GetAlternateVolumeControlGroup() const { return GetAlternateGroup(0); }
  TKelvoGroup* GetAlternateBassControlGroup() const { return GetAlternateGroup(1); }
  TKelvoGroup* GetAlternateTrebleControlGroup() const { return GetAlternateGroup(2); }
  TKelvoGroup* GetAlternateNextSourceGroup() const { return GetAlternateGroup(3); }
  TKelvoGroup* GetAlternatePrevSourceGroup() const { return GetAlternateGroup(4); }
  TKelvoGroup* GetAlternateButtonAGroup() const { return GetAlternateGroup(5); }
  TKelvoGroup* GetAlternateButtonBGroup() const { return GetAlternateGroup(6); }
  TKelvoGroup* GetAlternateLanguageGroup() const { return GetAlternateGroup(7); }
  TKelvoGroup* GetAlternateAbsoluteSourceGroup() const { return GetAlternateGroup(8); }

  // A zone is switcher x 8 + amplifier, both from 0.
  static int32_t ZoneToAmpNo(int32_t Zone);
  static int32_t ZoneToMSNo(int32_t Zone);
  int32_t GetRelativeProgrammedZoneNumber() { return ZoneToAmpNo(GetProgrammedZoneNumber()); }
  int32_t GetMatrixSwitcherNumber() { return ZoneToMSNo(GetProgrammedZoneNumber()); }
  int32_t GetCurrentAmplifierNumber() { return ZoneToAmpNo(GetActiveZoneNumber()); }
  int32_t GetCurrentMatrixSwitcherNumber() { return ZoneToMSNo(GetActiveZoneNumber()); }
  // The first of the amplifier's eight groups on application 205; the next
  // four carry volume, balance, bass and treble.
  int32_t GetBaseGroupAddress() { return GetCurrentMatrixSwitcherNumber() * 64 + GetCurrentAmplifierNumber() * 8; }

  void Init();
  void CreateIRKeyCodes();
  void LoadApplications();
  void RefreshApplications() { LoadApplications(); }
  // Sets the type to the known remote whose codes the keys hold, else rtOther.
  void SelectMatchingIRRemote();
  bool CodesMatchIRRemote(const TIRCodeTable& Codes);
  // The application's group 255, found without creating.
  static TKelvoGroup* UnusedGroupOf(TKELVOApplication* Application);

  TIntegerAttribute* ProgrammedZoneNumber;
  TIntegerAttribute* ActiveZoneNumber;
  TBooleanAttribute* AudioSyncEnable;
  TBooleanAttribute* LabelSyncEnable;
  TBooleanAttribute* UsePnP;
  TEnumeratedTypeAttribute* MasterSlave;
  TBooleanAttribute* LEDControl;
  TIntegerAttribute* Volume;
  TIntegerAttribute* Balance;
  TIntegerAttribute* Bass;
  TIntegerAttribute* Treble;
  TIntegerAttribute* MuteLevel;
  TBooleanAttribute* HighPriority;
  TBooleanAttribute* SpeakersOn;
  TBooleanAttribute* PUPClearMute;
  TIntegerAttribute* IRManufacturerCode;
  TEnumeratedTypeAttribute* IRRemoteType;
  TObjectReferenceAttribute* AlternateApplication;
  std::array<TObjectReferenceAttribute*, AlternateGroupCount> AlternateGroups{};

  TKELVOReferenceApplicationManager* Applications;
  TIRCodesCollection* IRKeyCodes;
  TIRCodesCollection* IRRemote7480KeyCodes;
  TIRCodesCollection* IRRemoteAmpIRRemoteKeyCodes;
  // The amplifier's parameters as last read, for its agent.
  TParametersAsRead ParametersAsRead;

protected:
  void CreateComplete() override;

private:
  void HandleIRRemoteTypeChange();
  void HandleKeyCodeChanged();
  bool FApplyingRemote = false;
};

// The names of the nine alternate group attributes, in parameter order.
const std::array<const char*, TPU_WHAA::AlternateGroupCount>& AlternateGroupNames();
// The alternate control names each group once; any number of them may be
// unused (255). The index of the first group that repeats an earlier one,
// or -1: the load refuses such a unit and the dialog's check of the user's
// choices stops the save, both by this rule.
int RepeatedAlternateGroup(const std::array<int32_t, TPU_WHAA::AlternateGroupCount>& Addresses);

class TPU_WHAD : public TPU_WHAA {
  QVA_CLASS(TPU_WHAD, TPU_WHAA)
public:
  explicit TPU_WHAD(TFlashWorkSpace* AWorkSpace = nullptr);
  bool GetIRRemoteEnabled() override { return true; }
};

class TPU_WHAR : public TPU_WHAA {
  QVA_CLASS(TPU_WHAR, TPU_WHAA)
public:
  explicit TPU_WHAR(TFlashWorkSpace* AWorkSpace = nullptr);
  bool GetIRRemoteEnabled() override { return false; }
};
