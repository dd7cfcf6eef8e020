// Binds the "Remotes" page to a wireless input unit: for each of the two
// remote controls the unit answers, which remote of the network it is, a
// new remote made and programmed from here, the remote's own dialog, and
// the unit key each of the remote's ten keys works. A remote chosen on one
// panel is not offered on the other.
#pragma once

#include <functional>
#include <memory>

#include "QVA_TfSkerryBaseGUI.h"

class QComboBox;
class QWidget;
class TKELVOUnit;
class TKelvoRemoteControl;
class TKelvoWirelessInputUnit;
class TWirelessInputKey;
class TfrmWirelessRemoteKeys;
class TfrmWirelessRemotes;

// The remote control messages; later calls do nothing.
void RegisterWirelessRemotesMessages();

class TcdWirelessRemote : public TObject {
  QVA_CLASS(TcdWirelessRemote, TObject)
public:
  TcdWirelessRemote();
  ~TcdWirelessRemote() override;
  TcdWirelessRemote(const TcdWirelessRemote&) = delete;
  TcdWirelessRemote& operator=(const TcdWirelessRemote&) = delete;

  void Initialise(QWidget* Panel, TKelvoWirelessInputUnit* Unit, int RemoteNumber);
  TfrmWirelessRemoteKeys* Form() const { return FForm; }
  int RemoteNumber() const { return FRemoteNumber; }

  // Lists the network's remotes but the one the other panel has, then
  // "<None>", and shows this panel's remote.
  void PopulateRemoteControls();
  TKelvoRemoteControl* GetSelectedRemote() const;
  void SetSelectedRemote(TKelvoRemoteControl* Remote);
  TKelvoRemoteControl* GetCurrentRemote() const;
  void SetCurrentRemote(TKelvoRemoteControl* Remote);

  void HandleRemoteChanged();
  void HandleRemoteKeyComboChanged(QComboBox* Combo);
  void HandleAddRemoteControl();
  void HandleEditRemoteControl();

  // This panel's remote changed (the new one, or none).
  std::function<void(TKelvoRemoteControl* Remote)> OnRemoteChanged;
  // A remote unit was made in the network.
  std::function<void(TKELVOUnit* Remote)> OnRemoteAdded;

private:
  void SetupRemoteCombo();
  void SetupRemoteKeyCombos();
  void SetupButtons();
  void EnableButtons();
  void EnableKeySelection();
  void PopulateKeyCombos();
  void ShowSerialNumber();
  // Runs the dialog of Remote's type modally; true on OK. False, with
  // message 2064, when no dialog is registered for the type.
  bool RunRemoteDialog(TKelvoRemoteControl* Remote, bool& Registered);
  void RemoveRemote(TKelvoRemoteControl* Remote);

  QWidget* FPanel = nullptr;
  TKelvoWirelessInputUnit* FUnit = nullptr;  // not owned
  TfrmWirelessRemoteKeys* FForm = nullptr;   // owned by the panel
  int FRemoteNumber = 0;
  bool FPopulating = false;
};

class TcdWirelessRemotes : public TcdBase {
  QVA_CLASS(TcdWirelessRemotes, TcdBase)
public:
  static constexpr int RemoteCount = 2;

  TcdWirelessRemotes();
  ~TcdWirelessRemotes() override;
  TcdWirelessRemotes(const TcdWirelessRemotes&) = delete;
  TcdWirelessRemotes& operator=(const TcdWirelessRemotes&) = delete;

  void Initialise(QWidget* Host, TKelvoWirelessInputUnit* Unit);
  TfrmWirelessRemotes* Form() const { return FForm; }
  TcdWirelessRemote* Remote(int Number) const;

  // A remote unit was made in the network from this page.
  std::function<void(TKELVOUnit* Remote)> OnRemoteControlAdded;

private:
  void SetupRemotes();
  QWidget* GetPanelByRemoteNo(int Number) const;

  TKelvoWirelessInputUnit* FUnit = nullptr;  // not owned
  TfrmWirelessRemotes* FForm = nullptr;      // owned by the host
  std::unique_ptr<TcdWirelessRemote> FRemotes[RemoteCount];
};
