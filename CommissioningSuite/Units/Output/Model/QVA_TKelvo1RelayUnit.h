// The first-generation output units (relays SWTCH1, SWTCH2 and SWTCH4, the
// dimmer FADER4 and the analogue output VQ_OUT4): 1, 2 or 4 channels, six
// logic groups on the primary application, and per channel the logic groups
// it follows, how it combines them, its turn-on level and power-up delay.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "QVA_ObjectAttribute.h"
#include "QVA_ParametersAsRead.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TMarloObject.h"

class TKelvo1RelayUnit;

class TKelvo1RelayChannel : public TKELVONonPersistantObject {
  QVA_CLASS(TKelvo1RelayChannel, TKELVONonPersistantObject)
public:
  explicit TKelvo1RelayChannel(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKelvo1RelayChannel() override;

  int32_t GetMinLevelTurnOn() { return MinLevelTurnOn->AsInteger(); }
  // Clamps to 0..255.
  void SetMinLevelTurnOn(int32_t Value);
  // Logic group 1 to 6 (Index 0 to 5).
  bool GetLogicAssociation(int Index);
  void SetLogicAssociation(int Index, bool Value);
  // False: And / Min; true: Or / Max.
  bool GetLogicFunction() { return LogicFunction->AsBoolean(); }
  void SetLogicFunction(bool Value) { LogicFunction->SetAsBoolean(Value); }
  // In 8 ms units; only even values count, so bit 0 reads as clear.
  int32_t GetPowerUpDelay() { return PowerUpDelay->AsInteger() & ~1; }
  void SetPowerUpDelay(int32_t Value) { PowerUpDelay->SetAsInteger(Value); }

  void init();

  TIntegerAttribute* MinLevelTurnOn;
  TBooleanAttribute* LogicGAAssociations[6];
  TBooleanAttribute* LogicFunction;
  TIntegerAttribute* PowerUpDelay;
};

class TKelvo1RelayLogicGroup : public TKELVONonPersistantObject {
  QVA_CLASS(TKelvo1RelayLogicGroup, TKELVONonPersistantObject)
public:
  explicit TKelvo1RelayLogicGroup(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKelvo1RelayLogicGroup() override;

  TKelvoGroup* GetGroup();
  void SetGroup(TKelvoGroup* Value);

  TObjectReferenceAttribute* RelayLogicGroup;
};

class TKelvo1RelayChannelCollection : public TFlashObjectCollection {
  QVA_CLASS(TKelvo1RelayChannelCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;
  TKelvo1RelayChannel* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  TKelvo1RelayChannel* GetItem(int Index) {
    return dynamic_cast<TKelvo1RelayChannel*>(TFlashObjectCollection::GetItem(Index));
  }
};

class TKelvo1RelayLogicGroupCollection : public TFlashObjectCollection {
  QVA_CLASS(TKelvo1RelayLogicGroupCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;
  TKelvo1RelayLogicGroup* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  TKelvo1RelayLogicGroup* GetItem(int Index) {
    return dynamic_cast<TKelvo1RelayLogicGroup*>(TFlashObjectCollection::GetItem(Index));
  }
};

using TKelvo1RelayDecisionEvent = std::function<void(TKelvo1RelayUnit* Unit, bool& Create)>;

class TKelvo1RelayUnit : public TKELVOUnit {
  QVA_CLASS(TKelvo1RelayUnit, TKELVOUnit)
public:
  static constexpr int LogicGroupCount = 6;

  explicit TKelvo1RelayUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKelvo1RelayUnit() override;

  int32_t GetLightLevel() { return LightLevel->AsInteger(); }
  // Clamps to 0..255.
  void SetLightLevel(int32_t Value);
  TKelvoGroup* GetAreaAddress();
  void SetAreaAddress(TKelvoGroup* Value);
  bool GetCheckSum() { return CheckSum->AsBoolean(); }
  void SetCheckSum(bool Value) { CheckSum->SetAsBoolean(Value); }
  bool GetRestoreToPresetLevel() { return RestoreToPresetLevel->AsBoolean(); }
  void SetRestoreToPresetLevel(bool Value) { RestoreToPresetLevel->SetAsBoolean(Value); }
  bool GetInputUnitsReissueLevel() { return InputUnitsReissueLevel->AsBoolean(); }
  void SetInputUnitsReissueLevel(bool Value) { InputUnitsReissueLevel->SetAsBoolean(Value); }

  void ApplicationChanged() override;
  bool IsInteractionGroup(int Index) override;
  virtual int GetMaxChannels() { return 0; }
  virtual void init();

  void RefreshGroupsFromApplication();
  void HandleUnitDecisionCreateApplicationGroups(TKelvo1RelayUnit* Unit, bool& Create);
  bool GetIsLive() const { return FConstructed && GetState() == fosLive; }

  TKelvo1RelayChannelCollection* Channels;
  TKelvo1RelayLogicGroupCollection* RelayLogicGroups;
  TIntegerAttribute* LightLevel;
  TObjectReferenceAttribute* AreaGroup;
  TBooleanAttribute* CheckSum;
  TBooleanAttribute* RestoreToPresetLevel;
  TBooleanAttribute* InputUnitsReissueLevel;

  // On/off wording (And/Or) rather than level wording (Min/Max).
  bool UsesSwitchLogic = true;
  // The user answered "Yes" to creating missing groups since the last init.
  bool GroupsCreationAnswered = false;
  TKelvo1RelayDecisionEvent OnUnitDecisionCreateApplicationGroups;
  // Nonzero while an agent loads the unit.
  int Loading = 0;
  // The unit's parameters as last read, for its agent.
  TParametersAsRead ParametersAsRead;

protected:
  void CreateComplete() override;

private:
  bool FConstructed = false;
};

#define KELVO_RELAY1_MODEL(Name, ChannelCount)            \
  class Name : public TKelvo1RelayUnit {                  \
    QVA_CLASS(Name, TKelvo1RelayUnit)                     \
  public:                                                 \
    explicit Name(TFlashWorkSpace* AWorkSpace = nullptr); \
    ~Name() override;                                     \
    int GetMaxChannels() override { return ChannelCount; } \
  };

KELVO_RELAY1_MODEL(TSWTCH1, 1)
KELVO_RELAY1_MODEL(TSWTCH2, 2)
KELVO_RELAY1_MODEL(TSWTCH4, 4)
KELVO_RELAY1_MODEL(TVQ_OUT4, 4)

#undef KELVO_RELAY1_MODEL

// The dimmer: level wording.
class TFADER4 : public TKelvo1RelayUnit {
  QVA_CLASS(TFADER4, TKelvo1RelayUnit)
public:
  explicit TFADER4(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TFADER4() override;
  int GetMaxChannels() override { return 4; }
  void init() override;
};
