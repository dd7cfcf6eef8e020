// The hand-held remote controls a wireless input unit learns. A remote is a
// unit of the network's database in its own right, known by its serial
// number (its identity number); each of its keys is mapped to a key of the
// input unit through the unit's 16-entry key map.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_TKELVOUnit.h"
#include "QVA_WirelessCollections.h"

class TKelvoRemoteControl : public TKELVOUnit {
  QVA_CLASS(TKelvoRemoteControl, TKELVOUnit)
public:
  explicit TKelvoRemoteControl(TFlashWorkSpace* AWorkSpace = nullptr) : TKELVOUnit(AWorkSpace) {}

  // The tag name.
  void GetDefaultRepresentation(std::string& Text) override { Text = TagName->GetAsString(); }
  std::string DisplayPrimaryApplication() override { return "<Unused>"; }
  std::string DisplaySecondaryApplication() override { return "<Unused>"; }

  // The position in the input unit's key map that remote key Index operates.
  virtual int32_t GetRemoteKeyMap(int32_t /*Index*/) { return 0; }
  virtual int32_t GetKeyCount() { return 0; }

  // A remote a unit's identity names that the project lacks: held in memory
  // by that unit, neither listed nor stored, until the user makes it.
  bool OnlyInMemory = false;
};

// The ten-key remote.
class TAQTXU : public TKelvoRemoteControl {
  QVA_CLASS(TAQTXU, TKelvoRemoteControl)
public:
  explicit TAQTXU(TFlashWorkSpace* AWorkSpace = nullptr) : TKelvoRemoteControl(AWorkSpace) {}

  int32_t GetRemoteKeyMap(int32_t Index) override;
  int32_t GetKeyCount() override { return 10; }
};

// The network's remotes, as an input unit lists them; never owned.
class TKelvoRemoteControlCollection : public TWirelessList<TKelvoRemoteControl, TFlashObjectReferenceCollection> {
  QVA_CLASS(TKelvoRemoteControlCollection, TFlashObjectReferenceCollection)
public:
  using TWirelessList::TWirelessList;

  virtual TKelvoRemoteControl* Add() { return NewItem(); }
  virtual void SetCount(int Count) { ResizeTo(Count); }
  // The first remote whose serial number, trimmed, is the trimmed text
  // (letter case counts); remotes without one never match.
  TKelvoRemoteControl* UnitByIdentityNo(const std::string& Text);
};
