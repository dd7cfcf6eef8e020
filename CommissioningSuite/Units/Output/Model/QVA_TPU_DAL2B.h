// The DALI gateway: a PC-interface unit joining a Kelvo network to two DALI
// lines, A and B. The gateway listens to and reports on the groups of one
// application (the DALI application) and addresses DALI actions on either
// line: ballasts, DALI groups, scenes, broadcast and off. Two tables
// translate between the two sides; apart from 255 (not mapped) no value
// occurs twice in a table, so one DALI action is driven by at most one
// Kelvo group and one Kelvo group reports at most one DALI action.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_ParametersAsRead.h"
#include "QVA_THIF.h"
#include "QVA_TMarloObject.h"

class TDaliActionManager;
class TIntegerAttribute;
class TBooleanAttribute;
class TKELVOApplication;
class TKelvoGroup;
class TLevel;

// Action addresses: line B is line A plus 128; 255 is "not mapped".
namespace DaliAddress {
inline constexpr int32_t UnitsA = 0;
inline constexpr int32_t GroupsA = 64;
inline constexpr int32_t ScenesA = 80;
inline constexpr int32_t BroadcastA = 96;
inline constexpr int32_t OffA = 97;
inline constexpr int32_t LineB = 128;
inline constexpr int32_t Unmapped = 255;
}  // namespace DaliAddress

class TDaliAction : public TMarloObject {
  QVA_CLASS(TDaliAction, TMarloObject)
public:
  explicit TDaliAction(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TDaliAction() override;

  TDaliActionManager* Manager = nullptr;  // the collection that made it; not owned
};

class TDaliActionManager : public TMarloObjectManager {
  QVA_CLASS(TDaliActionManager, TMarloObjectManager)
public:
  using TMarloObjectManager::TMarloObjectManager;

  TDaliAction* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TDaliAction* GetItem(int Index) { return dynamic_cast<TDaliAction*>(TMarloObjectManager::GetItem(Index)); }
  TDaliAction* DaliActionByAddress(int32_t Address);
  // Letter case ignored.
  TDaliAction* DaliActionByTagName(const std::string& Name);
  int GetDaliNetworkAFirstUnitIndex() { return 0; }
  // The position of "DALI B Unit 0": what comes before it is line A's;
  // -1 when the collection lacks it.
  int GetDaliNetworkBFirstUnitIndex();
};

// The tag names of the actions, in address order; "Unused" for 255, empty
// for the addresses no action has.
std::string DaliActionTagName(int32_t Address);

class TPU_DAL2B : public THIF4 {
  QVA_CLASS(TPU_DAL2B, THIF4)
public:
  static constexpr int TableSize = 256;
  static constexpr int PresenceFlags = 128;

  explicit TPU_DAL2B(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TPU_DAL2B() override;

  TKELVOApplication* GetApplication2();
  void SetApplication2(TKELVOApplication* Value);

  int32_t GetKelvoToDali(int32_t Group);
  // The last assignment wins: another group holding Action loses it.
  void SetKelvoToDali(int32_t Group, int32_t Action);
  int32_t GetDaliToKelvo(int32_t Action);
  // The last assignment wins: another action reporting to Group loses it.
  void SetDaliToKelvo(int32_t Action, int32_t Group);
  // Ballasts and DALI groups map to themselves, scenes and the rest to 255.
  int32_t GetDefaultKelvoToDali(int32_t Group);

  int32_t GetDaliMonitorRate();
  void SetDaliMonitorRate(int32_t Value);

  // The settings of one DALI line.
  struct TLine {
    TBooleanAttribute* RampMatching;
    TBooleanAttribute* ErrorReportingStatus;
    TBooleanAttribute* EnableErrorRefreshTime;
    TIntegerAttribute* ErrorRefreshTime;
    TObjectReferenceAttribute* EnableErrorGroup;
    TObjectReferenceAttribute* EnableErrorLevel;
    TObjectReferenceAttribute* DisableErrorGroup;
    TObjectReferenceAttribute* DisableErrorLevel;
    TObjectReferenceAttribute* TriggerErrorGroup;
    TObjectReferenceAttribute* TriggerErrorAcSel;
  };
  // 0 line A, 1 line B.
  TLine& Line(int Index) { return Index == 0 ? FLineA : FLineB; }

  bool GetDaliARampMatching();
  void SetDaliARampMatching(bool Value);
  bool GetDaliAErrorReportingStatus();
  void SetDaliAErrorReportingStatus(bool Value);
  bool GetEnableDaliAErrorRefreshTime();
  void SetEnableDaliAErrorRefreshTime(bool Value);
  int32_t GetDaliAErrorRefreshTime();
  void SetDaliAErrorRefreshTime(int32_t Value);
  TKelvoGroup* GetDaliAEnableErrorGroup();
  void SetDaliAEnableErrorGroup(TKelvoGroup* Value);
  TLevel* GetDaliAEnableErrorLevel();
  void SetDaliAEnableErrorLevel(TLevel* Value);
  TKelvoGroup* GetDaliADisableErrorGroup();
  void SetDaliADisableErrorGroup(TKelvoGroup* Value);
  TLevel* GetDaliADisableErrorLevel();
  void SetDaliADisableErrorLevel(TLevel* Value);
  TKelvoGroup* GetDaliATriggerErrorGroup();
  void SetDaliATriggerErrorGroup(TKelvoGroup* Value);
  TLevel* GetDaliATriggerErrorAcSel();
  void SetDaliATriggerErrorAcSel(TLevel* Value);
  bool GetDaliBRampMatching();
  void SetDaliBRampMatching(bool Value);
  bool GetDaliBErrorReportingStatus();
  void SetDaliBErrorReportingStatus(bool Value);
  bool GetEnableDaliBErrorRefreshTime();
  void SetEnableDaliBErrorRefreshTime(bool Value);
  int32_t GetDaliBErrorRefreshTime();
  void SetDaliBErrorRefreshTime(int32_t Value);
  TKelvoGroup* GetDaliBEnableErrorGroup();
  void SetDaliBEnableErrorGroup(TKelvoGroup* Value);
  TLevel* GetDaliBEnableErrorLevel();
  void SetDaliBEnableErrorLevel(TLevel* Value);
  TKelvoGroup* GetDaliBDisableErrorGroup();
  void SetDaliBDisableErrorGroup(TKelvoGroup* Value);
  TLevel* GetDaliBDisableErrorLevel();
  void SetDaliBDisableErrorLevel(TLevel* Value);
  TKelvoGroup* GetDaliBTriggerErrorGroup();
  void SetDaliBTriggerErrorGroup(TKelvoGroup* Value);
  TLevel* GetDaliBTriggerErrorAcSel();
  void SetDaliBTriggerErrorAcSel(TLevel* Value);

  TDaliActionManager* GetDaliActions() { return DaliActions; }

  bool IsConvertableTo(TKELVOUnit* Unit) override;
  std::string DisplaySecondaryApplication() override;
  // The identification page edits the DALI application as the unit's
  // second application; the mapping pages follow it.
  void Application2Changed() override;

  TObjectReferenceAttribute* Application2;
  TIntegerAttribute* DaliMonitorRate;
  TIntegerAttribute* KelvoToDali[TableSize];
  TIntegerAttribute* DaliToKelvo[TableSize];
  // Carried in the model's XML only.
  TIntegerAttribute* DaliUnitPresent[PresenceFlags];
  TDaliActionManager* DaliActions;
  // The gateway's parameters as last read, for its agent.
  TParametersAsRead ParametersAsRead;

private:
  void SetUnique(TIntegerAttribute* const (&Table)[TableSize], int32_t Index, int32_t Value);
  TLine FLineA{};
  TLine FLineB{};
  // Shared by both tables: the clearing of duplicates stores without recursing.
  bool FUniquenessPass = false;
};

// Registers the gateway's unit type and agent; later calls do nothing.
void RegisterDaliGatewayModel();
