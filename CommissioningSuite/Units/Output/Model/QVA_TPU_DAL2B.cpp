/*
 * Holds the settings of a gateway with two DALI lines and the two 256-entry tables that map Kelvo
 * groups to DALI actions and back. The settings are named attributes created in the constructor,
 * and thin accessors read and write them, those of the lines generated by one macro. The setters
 * of both tables go through SetUnique, which keeps a mapped value from occurring twice. The action
 * collection finds actions by address or tag name, and DaliActionTagName derives the name from the
 * address. RegisterDaliGatewayModel makes the unit type and its agent known to the factories.
 */
#include "QVA_TPU_DAL2B.h"

#include "QVA_Exception.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoPU_DAL2BMarloAgent.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TUnitTypeFactory.h"

QVA_REGISTER_CLASS(TDaliAction);
QVA_REGISTER_CLASS(TDaliActionManager);
QVA_UNIT_CONSTRUCTOR(TPU_DAL2B);
QVA_REGISTER_CLASS(TPU_DAL2B);

TDaliAction::TDaliAction(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) { SetName("DaliAction"); }

TDaliAction::~TDaliAction() { BeforeDestruction(); }

// The new action takes its workspace from the collection's owner, or gets null when there is no
// owner. Manager is set after Append, so code that runs during Append does not see it yet.
TDaliAction* TDaliActionManager::Add() {
  TCustomFlashObject* owner = GetOwner();
  auto* action = NewFlash<TDaliAction>(owner ? owner->GetWorkSpace() : nullptr);
  Append(action);
  action->Manager = this;
  return action;
}

TDaliAction* TDaliActionManager::DaliActionByAddress(int32_t Address) {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetAddressAsInteger() == Address) return GetItem(i);
  return nullptr;
}

TDaliAction* TDaliActionManager::DaliActionByTagName(const std::string& Name) {
  for (int i = 0; i < GetCount(); ++i)
    if (SameText(GetItem(i)->TagName->GetAsString(), Name)) return GetItem(i);
  return nullptr;
}

// The name looked for is built from address 128, which gives "DALI B Unit 0". The comparison is
// exact, unlike the one in DaliActionByTagName.
int TDaliActionManager::GetDaliNetworkBFirstUnitIndex() {
  const std::string first = DaliActionTagName(DaliAddress::LineB + DaliAddress::UnitsA);
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->TagName->GetAsString() == first) return i;
  return -1;
}

std::string DaliActionTagName(int32_t Address) {
  // Tested before the split into line and offset, where 255 would be line B with offset 127 and
  // get an empty name.
  if (Address == DaliAddress::Unmapped) return "Unused";
  if (Address < 0 || Address > 255) return std::string();
  const std::string line = Address < DaliAddress::LineB ? "DALI A " : "DALI B ";
  // The offset within the line picks the kind: address 200 is line B, offset 72, so "DALI B Group
  // 8", and 213 is offset 85, so "DALI B Scene 5". Offsets 98 to 127 fall through to the empty
  // string.
  const int32_t a = Address % DaliAddress::LineB;
  if (a < DaliAddress::GroupsA) return line + "Unit " + IntToStr(a - DaliAddress::UnitsA);
  if (a < DaliAddress::ScenesA) return line + "Group " + IntToStr(a - DaliAddress::GroupsA);
  if (a < DaliAddress::BroadcastA) return line + "Scene " + IntToStr(a - DaliAddress::ScenesA);
  if (a == DaliAddress::BroadcastA) return line + "Broadcast";
  if (a == DaliAddress::OffA) return line + "Off";
  return std::string();
}

// ---------------------------------------------------------------------------

namespace {

// The attribute names are put together from the line letter, with "Enable" in front of the prefix
// for the refresh switch: line A gets "DaliAErrorRefreshTime" and "EnableDaliAErrorRefreshTime".
TPU_DAL2B::TLine MakeGatewayLine(TAttributeManager* Attributes, const std::string& Line) {
  TPU_DAL2B::TLine line;
  const std::string p = "Dali" + Line;
  line.RampMatching = new TBooleanAttribute(Attributes, p + "RampMatching");
  line.ErrorReportingStatus = new TBooleanAttribute(Attributes, p + "ErrorReportingStatus");
  line.EnableErrorRefreshTime = new TBooleanAttribute(Attributes, "Enable" + p + "ErrorRefreshTime");
  line.ErrorRefreshTime = new TIntegerAttribute(Attributes, p + "ErrorRefreshTime");
  line.EnableErrorGroup = new TObjectReferenceAttribute(Attributes, p + "EnableErrorGroup");
  line.EnableErrorLevel = new TObjectReferenceAttribute(Attributes, p + "EnableErrorLevel");
  line.DisableErrorGroup = new TObjectReferenceAttribute(Attributes, p + "DisableErrorGroup");
  line.DisableErrorLevel = new TObjectReferenceAttribute(Attributes, p + "DisableErrorLevel");
  line.TriggerErrorGroup = new TObjectReferenceAttribute(Attributes, p + "TriggerErrorGroup");
  line.TriggerErrorAcSel = new TObjectReferenceAttribute(Attributes, p + "TriggerErrorAcSel");
  return line;
}

// Null when the reference is empty or points to an object of another type; LevelOf below behaves
// the same way.
TKelvoGroup* GroupOf(TObjectReferenceAttribute* Attribute) {
  return dynamic_cast<TKelvoGroup*>(Attribute->GetFlashObject());
}

TLevel* LevelOf(TObjectReferenceAttribute* Attribute) { return dynamic_cast<TLevel*>(Attribute->GetFlashObject()); }

// Both tables are plain arrays of 256 pointers, so their getters and setters check here first; an
// index of -1 or 256 throws instead of reaching outside the array.
void CheckTableIndex(int32_t Index) {
  if (Index < 0 || Index >= TPU_DAL2B::TableSize) throw Exception("DALI map index out of range: " + IntToStr(Index));
}

}  // namespace

TPU_DAL2B::TPU_DAL2B(TFlashWorkSpace* AWorkSpace) : THIF4(AWorkSpace) {
  SetName("PU_DAL2B");
  TAttributeManager* am = GetAttributeManager();
  Application2 = new TObjectReferenceAttribute(am, "Application2");
  DaliMonitorRate = new TIntegerAttribute(am, "DaliMonitorRate");
  FLineA = MakeGatewayLine(am, "A");
  FLineB = MakeGatewayLine(am, "B");
  // Entry i of each table is an attribute of its own with the index in its name, "KelvoToDali0" to
  // "KelvoToDali255". All entries are created here, so the accessors need no null check.
  for (int i = 0; i < TableSize; ++i) KelvoToDali[i] = new TIntegerAttribute(am, "KelvoToDali" + IntToStr(i));
  for (int i = 0; i < TableSize; ++i) DaliToKelvo[i] = new TIntegerAttribute(am, "DaliToKelvo" + IntToStr(i));
  for (int i = 0; i < PresenceFlags; ++i)
    DaliUnitPresent[i] = new TIntegerAttribute(am, "DaliUnitPresent" + IntToStr(i));
  DaliActions = new TDaliActionManager(GetCollectionManager(), "DaliActions");
}

TPU_DAL2B::~TPU_DAL2B() { BeforeDestruction(); }

TKELVOApplication* TPU_DAL2B::GetApplication2() {
  return dynamic_cast<TKELVOApplication*>(Application2->GetFlashObject());
}

void TPU_DAL2B::SetApplication2(TKELVOApplication* Value) { Application2->SetFlashObject(Value); }

void TPU_DAL2B::Application2Changed() {
  THIF4::Application2Changed();
  // Storing only a different application avoids a needless write to the attribute when the two
  // already agree.
  if (GetApplication2() != GetApplication2Object()) SetApplication2(GetApplication2Object());
}

// Stores the value first and then sets the other entries that hold it to 255. If group 3 maps to
// action 70 and group 5 is given 70, entry 5 becomes 70 and entry 3 becomes 255. The value 255 may
// repeat, so it skips the scan, as does a call made while a scan is running.
void TPU_DAL2B::SetUnique(TIntegerAttribute* const (&Table)[TableSize], int32_t Index, int32_t Value) {
  CheckTableIndex(Index);
  Table[Index]->SetAsInteger(Value);
  if (FUniquenessPass || Value == DaliAddress::Unmapped) return;
  FUniquenessPass = true;
  try {
    for (int j = 0; j < TableSize; ++j)
      if (j != Index && Table[j]->AsInteger() == Value) SetUnique(Table, j, DaliAddress::Unmapped);
  } catch (...) {
    // The flag has to fall on failure too; left set, later assignments in either table would store
    // without clearing duplicates.
    FUniquenessPass = false;
    throw;
  }
  FUniquenessPass = false;
}

int32_t TPU_DAL2B::GetKelvoToDali(int32_t Group) {
  CheckTableIndex(Group);
  return KelvoToDali[Group]->AsInteger();
}

void TPU_DAL2B::SetKelvoToDali(int32_t Group, int32_t Action) { SetUnique(KelvoToDali, Group, Action); }

int32_t TPU_DAL2B::GetDaliToKelvo(int32_t Action) {
  CheckTableIndex(Action);
  return DaliToKelvo[Action]->AsInteger();
}

void TPU_DAL2B::SetDaliToKelvo(int32_t Action, int32_t Group) { SetUnique(DaliToKelvo, Action, Group); }

int32_t TPU_DAL2B::GetDefaultKelvoToDali(int32_t Group) {
  if (Group < 0 || Group > 255) throw Exception("Unexpected Dali Kelvo Group Address " + IntToStr(Group));
  // The test uses the offset but the result keeps the line: group 200 has offset 72, below 80, and
  // maps to 200, while group 85 lies in the scene range and maps to 255.
  const int32_t a = Group % DaliAddress::LineB;
  return a < DaliAddress::ScenesA ? Group : DaliAddress::Unmapped;
}

int32_t TPU_DAL2B::GetDaliMonitorRate() { return DaliMonitorRate->AsInteger(); }
void TPU_DAL2B::SetDaliMonitorRate(int32_t Value) { DaliMonitorRate->SetAsInteger(Value); }

// L is pasted into the method names and Index picks the settings returned by Line, so they must be
// passed as matching pairs, A with 0 and B with 1. The group and level getters return null for an
// empty reference, and TriggerErrorAcSel is handled as a TLevel.
#define DALI_LINE_ACCESSORS(L, Index)                                                                         \
  bool TPU_DAL2B::GetDali##L##RampMatching() { return Line(Index).RampMatching->AsBoolean(); }                \
  void TPU_DAL2B::SetDali##L##RampMatching(bool Value) { Line(Index).RampMatching->SetAsBoolean(Value); }     \
  bool TPU_DAL2B::GetDali##L##ErrorReportingStatus() { return Line(Index).ErrorReportingStatus->AsBoolean(); } \
  void TPU_DAL2B::SetDali##L##ErrorReportingStatus(bool Value) {                                              \
    Line(Index).ErrorReportingStatus->SetAsBoolean(Value);                                                    \
  }                                                                                                           \
  bool TPU_DAL2B::GetEnableDali##L##ErrorRefreshTime() { return Line(Index).EnableErrorRefreshTime->AsBoolean(); } \
  void TPU_DAL2B::SetEnableDali##L##ErrorRefreshTime(bool Value) {                                            \
    Line(Index).EnableErrorRefreshTime->SetAsBoolean(Value);                                                  \
  }                                                                                                           \
  int32_t TPU_DAL2B::GetDali##L##ErrorRefreshTime() { return Line(Index).ErrorRefreshTime->AsInteger(); }     \
  void TPU_DAL2B::SetDali##L##ErrorRefreshTime(int32_t Value) { Line(Index).ErrorRefreshTime->SetAsInteger(Value); } \
  TKelvoGroup* TPU_DAL2B::GetDali##L##EnableErrorGroup() { return GroupOf(Line(Index).EnableErrorGroup); }     \
  void TPU_DAL2B::SetDali##L##EnableErrorGroup(TKelvoGroup* Value) {                                          \
    Line(Index).EnableErrorGroup->SetFlashObject(Value);                                                      \
  }                                                                                                           \
  TLevel* TPU_DAL2B::GetDali##L##EnableErrorLevel() { return LevelOf(Line(Index).EnableErrorLevel); }         \
  void TPU_DAL2B::SetDali##L##EnableErrorLevel(TLevel* Value) { Line(Index).EnableErrorLevel->SetFlashObject(Value); } \
  TKelvoGroup* TPU_DAL2B::GetDali##L##DisableErrorGroup() { return GroupOf(Line(Index).DisableErrorGroup); }   \
  void TPU_DAL2B::SetDali##L##DisableErrorGroup(TKelvoGroup* Value) {                                         \
    Line(Index).DisableErrorGroup->SetFlashObject(Value);                                                     \
  }                                                                                                           \
  TLevel* TPU_DAL2B::GetDali##L##DisableErrorLevel() { return LevelOf(Line(Index).DisableErrorLevel); }       \
  void TPU_DAL2B::SetDali##L##DisableErrorLevel(TLevel* Value) {                                              \
    Line(Index).DisableErrorLevel->SetFlashObject(Value);                                                     \
  }                                                                                                           \
  TKelvoGroup* TPU_DAL2B::GetDali##L##TriggerErrorGroup() { return GroupOf(Line(Index).TriggerErrorGroup); }   \
  void TPU_DAL2B::SetDali##L##TriggerErrorGroup(TKelvoGroup* Value) {                                         \
    Line(Index).TriggerErrorGroup->SetFlashObject(Value);                                                     \
  }                                                                                                           \
  TLevel* TPU_DAL2B::GetDali##L##TriggerErrorAcSel() { return LevelOf(Line(Index).TriggerErrorAcSel); }       \
  void TPU_DAL2B::SetDali##L##TriggerErrorAcSel(TLevel* Value) {                                              \
    Line(Index).TriggerErrorAcSel->SetFlashObject(Value);                                                     \
  }

DALI_LINE_ACCESSORS(A, 0)
DALI_LINE_ACCESSORS(B, 1)

#undef DALI_LINE_ACCESSORS

bool TPU_DAL2B::IsConvertableTo(TKELVOUnit* Unit) { return Unit && Unit->GetUnitType() == "PU_DAL2"; }

std::string TPU_DAL2B::DisplaySecondaryApplication() {
  // Reads the inherited second application, the one Application2Changed copies from, rather than
  // Application2; with none chosen the text is empty.
  TKELVOApplication* application = GetApplication2Object();
  return application ? application->TagName->GetAsString() : std::string();
}

void RegisterDaliGatewayModel() {
  // Initialising a local static runs the lambda once, even when several threads call at the same
  // time. If it throws, the static stays uninitialised and the next call tries again.
  static const bool registered = [] {
    RegisterClass(TPU_DAL2B::StaticClass());
    UnitTypeFactory().RegisterUnitType("PU_DAL2B", TPU_DAL2B::StaticClass(), "0", "9");
    MarloAgentFactory().RegisterAgent(TPU_DAL2B::StaticClass(), TKelvoPU_DAL2BMarloAgent::StaticClass());
    return true;
  }();
  (void)registered;
}
