// The "Global" page of wireless units: the base the gateway's page shares,
// and the input units' page with its radio networking (shown, only
// "Repeat Transmissions" changeable), learn mode, key timings and key-set
// control.
#pragma once

#include <QPointer>
#include <array>
#include <memory>

#include "QVA_FlashComponent.h"
#include "QVA_TBaseObject.h"

class QGroupBox;
class QWidget;
class TFlashObjectExpressionLink;
class TFlashObjectLink;
class TKelvoGroup;
class TKelvoWirelessInputUnit;
class TKelvoWirelessUnit;
class TcdGroupComboMicroButtons;
class TcdLevelComboMicroButtons;
class TfrmWirelessGlobalNetworking;
class TfrmWirelessInputUnitGlobal;
class TfrmWirelessUnitGlobalKeySet;
class TfrmWirelessUnitGlobalLearn;

// Holds the panel, the unit and the links that a derived page binds its controls to. The unit is
// kept as a plain pointer and has to outlive its use here.
class TcdWirelessUnitGlobal : public TObject {
  QVA_CLASS(TcdWirelessUnitGlobal, TObject)
public:
  TcdWirelessUnitGlobal();
  ~TcdWirelessUnitGlobal() override;
  TcdWirelessUnitGlobal(const TcdWirelessUnitGlobal&) = delete;
  TcdWirelessUnitGlobal& operator=(const TcdWirelessUnitGlobal&) = delete;

  // An override should call this version first, since PlaceInPanel and the bindings rely on what
  // it stores.
  virtual void Initialise(QWidget* Panel, TKelvoWirelessUnit* Unit);

protected:
  // Puts the page's sub-form into the panel, filling it.
  void PlaceInPanel(QWidget* Form);

  // Becomes null by itself when the panel is destroyed, which PlaceInPanel checks.
  QPointer<QWidget> FPanel;
  TKelvoWirelessUnit* FUnit = nullptr;  // not owned
  // Declared before the link pointers because members are built in declaration order, and the
  // constructor passes the address of FLinks to the new links.
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashObjectLink* FNetworkLink;
};

// Shows the radio settings of any wireless unit, not just an input unit, which is why it takes the
// more general type.
class TcdWirelessGlobalNetworking : public TObject {
  QVA_CLASS(TcdWirelessGlobalNetworking, TObject)
public:
  TcdWirelessGlobalNetworking();
  ~TcdWirelessGlobalNetworking() override;
  TcdWirelessGlobalNetworking(const TcdWirelessGlobalNetworking&) = delete;
  TcdWirelessGlobalNetworking& operator=(const TcdWirelessGlobalNetworking&) = delete;

  void Initialise(QGroupBox* GroupBox, TKelvoWirelessUnit* Unit);
  TfrmWirelessGlobalNetworking* Form() const { return FForm; }

private:
  // The group box is the form's parent and may destroy it first. The QPointer then turns null,
  // which keeps the destructor from deleting it twice.
  QPointer<TfrmWirelessGlobalNetworking> FForm;
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
};

// Keeps the learn check boxes bound and watches the unit's learned flag for as long as the
// controller lives. The destructor uses the unit to end that watch, so the controller has to go
// before the unit.
class TcdWirelessUnitGlobalLearn : public TObject {
  QVA_CLASS(TcdWirelessUnitGlobalLearn, TObject)
public:
  TcdWirelessUnitGlobalLearn();
  ~TcdWirelessUnitGlobalLearn() override;
  TcdWirelessUnitGlobalLearn(const TcdWirelessUnitGlobalLearn&) = delete;
  TcdWirelessUnitGlobalLearn& operator=(const TcdWirelessUnitGlobalLearn&) = delete;

  void Initialise(QGroupBox* GroupBox, TKelvoWirelessInputUnit* Unit);
  TfrmWirelessUnitGlobalLearn* Form() const { return FForm; }
  // The server said the unit's learn mode ended.
  void LearnModeFinished();

private:
  TKelvoWirelessInputUnit* FUnit = nullptr;  // not owned
  QPointer<TfrmWirelessUnitGlobalLearn> FForm;
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  // Null until Initialise is given a unit. It is owned directly, not through FLinks, so that the
  // destructor can detach its handler first and free it last.
  std::unique_ptr<TFlashObjectExpressionLink> FLearnedFlagLink;
};

// Keeps three rules between the control group and the key sets' selectors: a new group resets the
// selectors, the later selectors wait for the first, and a level taken by one key set isn't
// offered to another.
class TcdWirelessUnitGlobalKeySet : public TObject {
  QVA_CLASS(TcdWirelessUnitGlobalKeySet, TObject)
public:
  TcdWirelessUnitGlobalKeySet();
  ~TcdWirelessUnitGlobalKeySet() override;
  TcdWirelessUnitGlobalKeySet(const TcdWirelessUnitGlobalKeySet&) = delete;
  TcdWirelessUnitGlobalKeySet& operator=(const TcdWirelessUnitGlobalKeySet&) = delete;

  void Initialise(QGroupBox* GroupBox, TKelvoWirelessInputUnit* Unit);
  TfrmWirelessUnitGlobalKeySet* Form() const { return FForm; }
  // The control group was chosen (or added); a repeated notice of the same
  // group does nothing.
  void ControlGroupChange();
  // Brings the enabled states and the lists in line with the unit's present group and first
  // selector. It changes no selector, so it may be called repeatedly.
  void Selector1Change();

private:
  bool ControlGroupSet();
  void RebuildSelectorLists();

  QPointer<QGroupBox> FGroupBox;
  TKelvoWirelessInputUnit* FUnit = nullptr;  // not owned
  // Number of selector rows in use; zero without a unit.
  int FKeySetCount = 0;
  QPointer<TfrmWirelessUnitGlobalKeySet> FForm;
  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashObjectLink* FApplicationLink;
  std::array<TFlashObjectLink*, 4> FKeySetLinks{};
  TcdGroupComboMicroButtons* FGroupButtons = nullptr;
  // Entries from FKeySetCount on stay null, as do all of them before Initialise.
  std::array<TcdLevelComboMicroButtons*, 4> FLevelButtons{};
  // Used only for comparison with the unit's present group and never dereferenced. It means
  // something only once FGroupRemembered is true.
  TKelvoGroup* FControlGroup = nullptr;
  bool FGroupRemembered = false;
};

class TcdWirelessInputUnitGlobal : public TcdWirelessUnitGlobal {
  QVA_CLASS(TcdWirelessInputUnitGlobal, TcdWirelessUnitGlobal)
public:
  TcdWirelessInputUnitGlobal();
  ~TcdWirelessInputUnitGlobal() override;

  void Initialise(QWidget* Panel, TKelvoWirelessUnit* Unit) override;
  TfrmWirelessInputUnitGlobal* Form() const { return FForm; }
  TcdWirelessGlobalNetworking* Networking() const { return FNetworking.get(); }
  TcdWirelessUnitGlobalLearn* Learn() const { return FLearn.get(); }
  TcdWirelessUnitGlobalKeySet* KeySet() const { return FKeySet.get(); }

private:
  // The three sub-controllers exist from construction, so their accessors don't return null before
  // Initialise, though the Form() of each still does.
  std::unique_ptr<TcdWirelessGlobalNetworking> FNetworking;
  std::unique_ptr<TcdWirelessUnitGlobalLearn> FLearn;
  std::unique_ptr<TcdWirelessUnitGlobalKeySet> FKeySet;
  QPointer<TfrmWirelessInputUnitGlobal> FForm;
};
