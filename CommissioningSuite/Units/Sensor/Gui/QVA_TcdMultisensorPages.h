// The controllers of the multisensor's own pages: each binds its page to
// the unit and adds the page's rules. The dialog's director makes them,
// Initialises them with their page and the unit and frees each with its page.
#pragma once

#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "QVA_FlashComponent.h"
#include "QVA_FlashController.h"
#include "QVA_MicroButtons.h"
#include "QVA_TcdBaseExtra.h"
#include "QVA_TfrmMultisensorPages.h"

class QComboBox;
class TFlashCollectionVariable;
class TInputBlock;
class TInputBlockBankSwitch;
class TKelvoMultisensorUnit;
class TcdUnitGlobalLearnMode;

// Keeps a lux bar and an integer lux attribute in step: the bar holds the
// byte, the edit and the attribute hold its lux by the unit's formula.
class TLuxBarBinding {
public:
  // BadText gives the byte position a typed text that is no number takes;
  // -1 leaves bar and value as they were.
  TLuxBarBinding(TLuxBar Bar, TKelvoMultisensorUnit* Unit, TCustomFlashObject* Owner, const std::string& Attribute,
                 int BadText);
  ~TLuxBarBinding();
  TLuxBarBinding(const TLuxBarBinding&) = delete;
  TLuxBarBinding& operator=(const TLuxBarBinding&) = delete;

  std::function<void()> OnChange;

private:
  void ShowValue();
  void TakePosition(int Position);
  void TakeText();

  TLuxBar FBar;
  TKelvoMultisensorUnit* FUnit;
  TCustomFlashObject* FOwner;
  std::string FAttribute;
  int FBadText;
  bool FShowing = false;
  TFlashLinkManager FWatch;
  std::vector<QMetaObject::Connection> FConnections;
};

class TcdMultisensorGlobal : public TcdBase {
  QVA_CLASS(TcdMultisensorGlobal, TcdBase)
public:
  TcdMultisensorGlobal();
  ~TcdMultisensorGlobal() override;

  void Initialise(TfrmMultisensorGlobal* Form, TKelvoMultisensorUnit* Unit);
  TfrmMultisensorGlobal* Form() const { return FForm; }

  void HandlePotAFuncChange();
  void HandlePotBFuncChange();
  void HandlePEActiveChange();
  void HandlePIRActiveChange();
  // Both readings: "Checking..." while the unit is asked, then its answers.
  void HandlePotRefreshClick();
  void RefreshPotentiometerDisplay();

private:
  QPointer<TfrmMultisensorGlobal> FForm;
  TKelvoMultisensorUnit* FUnit = nullptr;
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashExpressionLink* FApplicationLink;
  TFlashLinkManager FWatch;
  std::unique_ptr<TcdUnitGlobalLearnMode> FLearnMode;
};

class TcdLightLevelSensor : public TcdBaseExtra {
  QVA_CLASS(TcdLightLevelSensor, TcdBaseExtra)
public:
  TcdLightLevelSensor();
  ~TcdLightLevelSensor() override;

  void Initialise(TfrmLightLevelSensor* Form, TKelvoMultisensorUnit* Unit);
  TfrmLightLevelSensor* Form() const { return FForm; }

  bool GetAmbientStatusActive() const;
  // Ticks or clears the refresh box; the refresh follows it.
  void SetAmbientStatusActive(bool Value);
  // Every block no key with an occupancy function uses, in block order.
  void PopulateAvailableBroadcastBlocks();
  void UpdateLightLevelRange();
  void HandleAmbientLightCheck();
  void HandleAmbientLightChange();
  void HandleBroadcastBlockExtensionClick();
  TFlashCollectionVariable* BroadcastBlocks() const { return FBroadcastBlocks.get(); }

  std::function<void(QComboBox*)> OnBroadcastBlockBeforeChange;
  std::function<void(QComboBox*)> OnBroadcastBlockChanged;

private:
  void RefreshPanels();

  QPointer<TfrmLightLevelSensor> FForm;
  TKelvoMultisensorUnit* FUnit = nullptr;
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashExpressionLink* FApplicationLink;
  TFlashLinkManager FWatch;
  std::unique_ptr<TFlashCollectionVariable> FBroadcastBlocks;
  std::unique_ptr<TLuxBarBinding> FTarget;
  QPointer<TcdGroupComboMicroButtons> FGroupButtons;
};

class TcdLightLevelBankSwitch : public TcdBase {
  QVA_CLASS(TcdLightLevelBankSwitch, TcdBase)
public:
  TcdLightLevelBankSwitch();
  ~TcdLightLevelBankSwitch() override;

  void Initialise(TfrmLightLevelBankSwitch* Form, TKelvoMultisensorUnit* Unit);
  TfrmLightLevelBankSwitch* Form() const { return FForm; }

  void RefreshBankEnableable(int Number);
  void RefreshBankEnabled(int Number);
  void RefreshBankHint(int Number);

private:
  TInputBlockBankSwitch* Bank(int Number) const;
  int Banks() const;

  QPointer<TfrmLightLevelBankSwitch> FForm;
  TKelvoMultisensorUnit* FUnit = nullptr;
  TComponent FLinks;
  std::vector<TFlashObjectLink*> FBankLinks;
  TFlashLinkManager FWatch;
  std::vector<std::unique_ptr<TLuxBarBinding>> FBars;
};

class TcdOccupancySensor : public TcdBase {
  QVA_CLASS(TcdOccupancySensor, TcdBase)
public:
  TcdOccupancySensor();
  ~TcdOccupancySensor() override;

  void Initialise(TfrmOccupancySensor* Form, TKelvoMultisensorUnit* Unit);
  TfrmOccupancySensor* Form() const { return FForm; }

  // A key changed: its boxes at once, the group texts at the next tick.
  void HandleUnitObjectChange();
  void HandleRefreshKeyGroupsTimer();
  void RefreshKeyGroups();
  void RefreshCheckboxEnables();
  QTimer* RefreshTimer() { return &FTimer; }

private:
  QPointer<TfrmOccupancySensor> FForm;
  TKelvoMultisensorUnit* FUnit = nullptr;
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashExpressionLink* FApplicationLink;
  std::vector<TFlashObjectLink*> FKeyLinks;
  TFlashLinkManager FWatch;
  QTimer FTimer;
  QPointer<TcdGroupComboMicroButtons> FGroupButtons;
};

class TcdMultisensorRestore : public TcdBase {
  QVA_CLASS(TcdMultisensorRestore, TcdBase)
public:
  TcdMultisensorRestore();
  ~TcdMultisensorRestore() override;

  void Initialise(TfrmMultisensorRestore* Form, TKelvoMultisensorUnit* Unit);

private:
  QPointer<TfrmMultisensorRestore> FForm;
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
};
