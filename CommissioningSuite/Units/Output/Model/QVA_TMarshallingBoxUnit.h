// Marshalling boxes, nine-channel output units whose ninth channel carries an
// emergency lighting group, and the eight- and nine-channel DIN relays, which
// place their channels in the unit's group slots with gaps.
#pragma once

#include "QVA_TKelvoDimmerUnit.h"

class TMarshallingBoxUnit : public TKelvoDimmerUnit {
  QVA_CLASS(TMarshallingBoxUnit, TKelvoDimmerUnit)
public:
  explicit TMarshallingBoxUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TMarshallingBoxUnit() override;

  int GetMaxChannels() override { return 9; }
  int GetMaxLogicGroups() override { return 4; }
  bool GetBurdenPresent() override { return false; }
  void init() override;

  TKelvoGroup* GetEmergencyLightingGroup();
  // The ninth channel takes the same group at once.
  void SetEmergencyLightingGroup(TKelvoGroup* Value);

  TObjectReferenceAttribute* EmergencyLightingGroup;

protected:
  void OnEmergencyLightingGroupChange();
};

class TVOQQB8 : public TMarshallingBoxUnit {
  QVA_CLASS(TVOQQB8, TMarshallingBoxUnit)
public:
  explicit TVOQQB8(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TVOQQB8() override;
};

class TDSIQB8 : public TMarshallingBoxUnit {
  QVA_CLASS(TDSIQB8, TMarshallingBoxUnit)
public:
  explicit TDSIQB8(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TDSIQB8() override;
  void init() override;
};

class TSWTQB8 : public TMarshallingBoxUnit {
  QVA_CLASS(TSWTQB8, TMarshallingBoxUnit)
public:
  explicit TSWTQB8(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TSWTQB8() override;
  void init() override;
  bool IsInteractionGroup(int Index) override;
};

class TSWTDN8 : public TKelvoDimmerUnit {
  QVA_CLASS(TSWTDN8, TKelvoDimmerUnit)
public:
  explicit TSWTDN8(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TSWTDN8() override;
  int GetMaxChannels() override { return 8; }
  int GetMaxLogicGroups() override { return 4; }
  void init() override;
  bool IsConvertableTo(TKELVOUnit* Unit) override;
  bool IsInteractionGroup(int Index) override;
};

class TSWTDN8SP : public TSWTDN8 {
  QVA_CLASS(TSWTDN8SP, TSWTDN8)
public:
  explicit TSWTDN8SP(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TSWTDN8SP() override;
  int GetMaxChannels() override { return 9; }
  int GetMaxLogicGroups() override { return 4; }
  bool IsConvertableTo(TKELVOUnit* Unit) override;
  bool IsInteractionGroup(int Index) override;
};

// The models whose channels sit in the group slots with gaps: slot 0 empty,
// channels 1 to 4 in slots 1 to 4, slots 5 and 6 empty, the other channels
// from slot 7.
bool UsesRelaySlotLayout(TKelvoDimmerUnit* Unit);
