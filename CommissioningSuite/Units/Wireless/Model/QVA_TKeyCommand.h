// The bus commands a wireless key event or a block's timer expiry can send
// (the key-command registry), the translation between command types and the
// command bytes of the unit's parameters, and the event object that holds
// the command chosen for one event with the data its two parameters need.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TMarloObject.h"
#include "QVA_WirelessCollections.h"

class TKelvoGroup;
class TLevel;
enum TKelvoRampRate : uint8_t;

enum TKeyCommandType : uint8_t {
  cmdIdle = 0,
  cmdSTORE1,
  cmdDNCYC,
  cmdMEMTOG2,
  cmdDNKEY,
  cmdUPKEY,
  cmdRECALL2,
  cmdRETRIG,
  cmdSTART,
  cmdRAMPOFF,
  cmdRAMPRCL1,
  cmdTOGGLE,
  cmdRECALL1,
  cmdONKEY,
  cmdENDRAMP,
  cmdOFFKEY,
  cmdRAMP,
  cmdFULLON,
  cmdINCREMENT,
  cmdDECREMENT,
  cmdUPCYC,
  cmdCtrlEnable,
  cmdSceneSet,
  cmdSceneDown,
  cmdSceneUp,
  cmdSceneStop,
  cmdSceneOff,
  cmdSceneToggle,
  cmdMacro
};
enum TKeyParameterType : uint8_t {
  prmNone = 0,
  prmMacroOffset,
  prmRampRate,
  prmTimeLow,
  prmTimeHigh,
  prmTargetLevel,
  prmLevelDelta,
  prmNWVariable,
  prmNWVarValue,
  prmSceneCtrlBlk
};
enum TKeyEventType : uint8_t {
  ketJustPressed = 0,
  ketShortRelease,
  ketLongPress,
  ketLongRelease,
  ketDoubleClick,
  ketExclusiveRelease,
  ketTimerExpiry
};
enum TKeyApplicationType : uint8_t { ectLighting = 0, ectScene, ectEnableControl };

PTypeInfo KeyCommandTypeTypeInfo();
PTypeInfo KeyParameterTypeTypeInfo();
PTypeInfo KeyEventTypeTypeInfo();
PTypeInfo KeyApplicationTypeTypeInfo();

// The command byte of a type; 0 for a value that is no type.
int32_t CommandTypeToByte(int32_t CommandType);
// The type a command byte stands for. Bytes 0-32 are taken as they are
// (29-32 name no type, so no command is found by them), 224-255 are all the
// macro, and any other byte is idle.
int32_t ByteToCommandType(int32_t Byte);

class TKeyCommand : public TKELVONonPersistantObject {
  QVA_CLASS(TKeyCommand, TKELVONonPersistantObject)
public:
  explicit TKeyCommand(TFlashWorkSpace* AWorkSpace = nullptr);
  void GetDefaultRepresentation(std::string& Text) override { Text = GetDescription(); }

  int32_t GetAddress() { return Address->AsInteger(); }
  void SetAddress(int32_t Value) { Address->SetAsInteger(Value); }
  std::string GetDescription() { return Description->GetAsString(); }
  void SetDescription(const std::string& Value) { Description->SetAsString(Value); }
  TKeyCommandType GetCommandType() { return static_cast<TKeyCommandType>(CommandType->AsInteger()); }
  void SetCommandType(TKeyCommandType Value) { CommandType->SetAsInteger(Value); }
  TKeyParameterType GetParameter1Type() { return static_cast<TKeyParameterType>(Parameter1Type->AsInteger()); }
  void SetParameter1Type(TKeyParameterType Value) { Parameter1Type->SetAsInteger(Value); }
  TKeyParameterType GetParameter2Type() { return static_cast<TKeyParameterType>(Parameter2Type->AsInteger()); }
  void SetParameter2Type(TKeyParameterType Value) { Parameter2Type->SetAsInteger(Value); }

  bool IsSceneCommand();
  bool IsMacroCommand() { return GetCommandType() == cmdMacro; }
  bool IsEnableControlCommand() { return GetCommandType() == cmdCtrlEnable; }

  // The command byte as registered ("<Macro>" is 255).
  TIntegerAttribute* Address;
  TStringAttribute* Description;
  TEnumeratedTypeAttribute* CommandType;
  TEnumeratedTypeAttribute* Parameter1Type;
  TEnumeratedTypeAttribute* Parameter2Type;
};

class TKeyCommandReferenceCollection : public TWirelessList<TKeyCommand, TFlashObjectReferenceCollection> {
  QVA_CLASS(TKeyCommandReferenceCollection, TFlashObjectReferenceCollection)
public:
  using TWirelessList::TWirelessList;

  TKeyCommand* Add() { return AddItem(); }
  // Each gives the first match in list order, or nullptr.
  TKeyCommand* ItemByAddress(int32_t Value);
  // Letter case ignored.
  TKeyCommand* ItemByDescription(const std::string& Value);
  TKeyCommand* ItemByCommandType(int32_t Value);
};

class TKeyCommandCollection : public TKeyCommandReferenceCollection {
  QVA_CLASS(TKeyCommandCollection, TKeyCommandReferenceCollection)
public:
  TKeyCommandCollection(TCollectionManager* AManager, const std::string& AName)
      : TKeyCommandReferenceCollection(AManager, AName) {
    FOwnsItems = true;
  }
};

// The registry of key commands; it owns them.
class TKeyCommandFactory : public TWirelessRegistry<TKeyCommandCollection> {
  QVA_CLASS(TKeyCommandFactory, TKeyCommandCollection)
public:
  TKeyCommandFactory() : TWirelessRegistry("KeyCommandFactory") {}

  TKeyCommand* GetKeyCommand(int32_t Address) { return ItemByAddress(Address); }
  TKeyCommand* GetKeyCommand(TKeyCommandType Type) { return ItemByCommandType(Type); }
  TKeyCommand* GetKeyCommand(const std::string& Description) { return ItemByDescription(Description); }
  // Only the first registration of an address counts.
  void RegisterKeyCommand(int32_t Address, const std::string& Description, TKeyCommandType CommandType,
                          TKeyParameterType Parameter1Type, TKeyParameterType Parameter2Type);
};

// The registry, filled with the 29 commands on first use.
TKeyCommandFactory& KeyCommandFactory();

// One key event or block expiry: the command it sends and the data of the
// command's parameters. An event starts without a command.
class TKeyEvent : public TKELVONonPersistantObject {
  QVA_CLASS(TKeyEvent, TKELVONonPersistantObject)
public:
  explicit TKeyEvent(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKeyEvent() override;
  // The command's description.
  void GetDefaultRepresentation(std::string& Text) override;

  TKeyEventType GetEventType() { return static_cast<TKeyEventType>(EventType->AsInteger()); }
  void SetEventType(TKeyEventType Value) { EventType->SetAsInteger(Value); }
  TKeyCommand* GetKeyCommand() { return dynamic_cast<TKeyCommand*>(Command->GetFlashObject()); }
  void SetKeyCommand(TKeyCommand* Value) { Command->SetFlashObject(Value); }
  int32_t GetDataMacroNumber() { return DataMacroNumber->AsInteger(); }
  void SetDataMacroNumber(int32_t Value) { DataMacroNumber->SetAsInteger(Value); }
  TKelvoRampRate GetDataRampRate();
  void SetDataRampRate(TKelvoRampRate Value);
  int32_t GetDataTimeSeconds() { return DataTimeSeconds->AsInteger(); }
  void SetDataTimeSeconds(int32_t Value) { DataTimeSeconds->SetAsInteger(Value); }
  int32_t GetDataLevel() { return DataLevel->AsInteger(); }
  void SetDataLevel(int32_t Value) { DataLevel->SetAsInteger(Value); }
  TKelvoGroup* GetDataGroup();
  void SetDataGroup(TKelvoGroup* Value);
  TLevel* GetDataGroupLevel();
  void SetDataGroupLevel(TLevel* Value);
  int32_t GetDataSceneBlock() { return DataSceneBlock->AsInteger(); }
  void SetDataSceneBlock(int32_t Value) { DataSceneBlock->SetAsInteger(Value); }

  // The data of every parameter, not the type or the command.
  void CopyDataFromEvent(TKeyEvent* SourceEvent);
  // The level of the new group at the address of the level held; none
  // when that group has no such level.
  void RefreshDataGroupLevelFromDataGroup();
  void HandleDataGroupAfterChange() { RefreshDataGroupLevelFromDataGroup(); }

  TEnumeratedTypeAttribute* EventType;
  TEnumeratedTypeAttribute* ApplicationType;
  TObjectReferenceAttribute* Command;
  TIntegerAttribute* DataMacroNumber;
  TEnumeratedTypeAttribute* DataRampRate;
  TIntegerAttribute* DataTimeSeconds;
  TIntegerAttribute* DataLevel;
  TObjectReferenceAttribute* DataGroup;
  TObjectReferenceAttribute* DataGroupLevel;
  TIntegerAttribute* DataSceneBlock;
};
