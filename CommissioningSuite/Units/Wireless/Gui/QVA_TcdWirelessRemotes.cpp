/*
 * Runs the remotes page of a wireless input unit: two panels, each assigning a remote control to
 * the unit and mapping that remote's keys to the unit's input keys. Combo items carry object
 * pointers, so a choice is read back from the item and written straight to the unit. Filling a
 * combo raises the same Qt signal as a user's choice, so FPopulating marks refills whose signals
 * must not be written back. The page links the panels: a change on one rebuilds the other's list,
 * because a remote may serve only one of them. Adding or editing goes through a modal dialog found
 * by unit type.
 */
#include "QVA_TcdWirelessRemotes.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <string>

#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_Exception.h"
#include "QVA_GUI.h"
#include "QVA_MicroButtons.h"
#include "QVA_TDialogDirector.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoRemoteControl.h"
#include "QVA_TKelvoWirelessInputUnit.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TWirelessInputKey.h"
#include "QVA_TfrmWirelessRemotes.h"

QVA_REGISTER_CLASS(TcdWirelessRemote);
QVA_REGISTER_CLASS(TcdWirelessRemotes);

namespace {

constexpr int RemoteNotFoundMessage = 4567;
constexpr int UnitNotSupportedMessage = 2064;
constexpr int ButtonSize = 11;
const char* const NoneText = "<None>";
const char* const MissingSuffix = " (missing)";

// Index may be -1, Qt's value for no selection, which gives null just as the "<None>" item does. T
// must be the type the pointer was stored as, because the cast from void* is unchecked.
template <class T>
T* ItemObject(QComboBox* Combo, int Index) {
  if (Index < 0) return nullptr;
  return static_cast<T*>(Combo->itemData(Index).value<void*>());
}

// Passing null finds the "<None>" item, which the callers use as their fallback. Returns -1 when
// the object is not listed.
int IndexOfObject(QComboBox* Combo, const void* Object) {
  for (int i = 0; i < Combo->count(); ++i)
    if (Combo->itemData(i).value<void*>() == Object) return i;
  return -1;
}

// An unknown graphic gives an empty pixmap, so the button is left without a picture.
QPixmap Picture(const std::string& Set, const std::string& Name) {
  QImage* image = ImageFactory().FindGraphic(Set, Name);
  return image ? QPixmap::fromImage(*image) : QPixmap();
}

void SetupPDJButton(TPDJButton* Button, const std::string& Normal, const std::string& Hot, const char* Hint) {
  Button->setText(QString());
  Button->setFixedSize(ButtonSize, ButtonSize);
  Button->setFocusPolicy(Qt::NoFocus);
  Button->SetGlyph(Picture("TinyIcons", Normal));
  Button->SetHotGlyph(Picture("TinyIcons", Hot));
  Button->setToolTip(Hint);
}

}  // namespace

void RegisterWirelessRemotesMessages() {
  // The static initialiser runs once however often this is called, and a message already
  // registered under the number is kept.
  static const bool registered = [] {
    TErrorManager& manager = ErrorManager();
    if (!manager.GetErrorByNumber(RemoteNotFoundMessage, false))
      manager.RegisterError(RemoteNotFoundMessage, RemoteNotFoundMessage, "Remote Control cannot be found", mtError);
    return true;
  }();
  (void)registered;
}

// ---------------------------------------------------------------------------
// One remote's panel

TcdWirelessRemote::TcdWirelessRemote() = default;

TcdWirelessRemote::~TcdWirelessRemote() {
  if (!FForm) return;
  // The panel may outlive this controller: nothing of it calls back here.
  QObject::disconnect(FForm->cmbRemote, nullptr, nullptr, nullptr);
  QObject::disconnect(FForm->btnAddRemote, nullptr, nullptr, nullptr);
  QObject::disconnect(FForm->btnEditRemote, nullptr, nullptr, nullptr);
  for (int n = 1; n <= TfrmWirelessRemoteKeys::RemoteKeyCount; ++n)
    QObject::disconnect(FForm->GetRemoteKeyGroupComboByRemoteKeyNumber(n), nullptr, nullptr, nullptr);
}

// The order matters: the key combos are filled with items before PopulateKeyCombos selects in
// them, and the enabling steps read the remote that SetupRemoteCombo has selected.
void TcdWirelessRemote::Initialise(QWidget* Panel, TKelvoWirelessInputUnit* Unit, int RemoteNumber) {
  FPanel = Panel;
  FUnit = Unit;
  FRemoteNumber = RemoteNumber;
  FPanel->setVisible(true);
  FForm = new TfrmWirelessRemoteKeys(FPanel);
  TcdBase::InitialiseFormAsTab(FForm);
  SetupRemoteCombo();
  SetupRemoteKeyCombos();
  SetupButtons();
  EnableButtons();
  EnableKeySelection();
  PopulateKeyCombos();
}

void TcdWirelessRemote::SetupRemoteCombo() {
  const QString caption = "Remote Control " + QString::number(FRemoteNumber);
  FForm->lblRemoteNo->setText(caption);
  FForm->gbRemote->setTitle(caption);
  // Filled before the signal is connected, so the first fill cannot reach HandleRemoteChanged.
  PopulateRemoteControls();
  QObject::connect(FForm->cmbRemote, &QComboBox::currentIndexChanged, FForm, [this] {
    if (!FPopulating) HandleRemoteChanged();
  });
}

void TcdWirelessRemote::SetupRemoteKeyCombos() {
  TWirelessInputKeyCollection* keys = FUnit->InputKeys;
  // Lists just the keys the unit can really have: with 2 key sets of 4 installed keys and 16 keys
  // in the collection, the first 8 are offered.
  const int count = std::min(keys->GetCount(), FUnit->KeySets->GetCount() * FUnit->GetInstalledKeys());
  for (int n = 1; n <= TfrmWirelessRemoteKeys::RemoteKeyCount; ++n) {
    QComboBox* combo = FForm->GetRemoteKeyGroupComboByRemoteKeyNumber(n);
    combo->clear();
    for (int i = 0; i < count; ++i) {
      TWirelessInputKey* key = keys->GetItem(i);
      std::string text;
      key->GetDefaultRepresentation(text);
      combo->addItem(QString::fromStdString(text), QVariant::fromValue<void*>(key));
    }
    combo->addItem(NoneText, QVariant::fromValue<void*>(nullptr));
    // Connected only after the items are in. Qt makes the first item added to an empty combo
    // current and signals it, which would otherwise overwrite the stored key map with the first
    // key.
    QObject::connect(combo, &QComboBox::currentIndexChanged, FForm, [this, combo] {
      if (!FPopulating) HandleRemoteKeyComboChanged(combo);
    });
  }
}

void TcdWirelessRemote::SetupButtons() {
  SetupPDJButton(FForm->btnAddRemote, "ADD-SD", "ADD-H", "Add new Remote Control");
  SetupPDJButton(FForm->btnEditRemote, "MODIFY-SD", "MODIFY-H", "Edit selected Remote Control");
  QObject::connect(FForm->btnAddRemote, &QToolButton::clicked, FForm, [this] {
    // A click runs in the event loop: nothing may leave it.
    try {
      HandleAddRemoteControl();
    } catch (...) {
      ReportCaughtException("Adding a remote control");
    }
  });
  QObject::connect(FForm->btnEditRemote, &QToolButton::clicked, FForm, [this] {
    try {
      HandleEditRemoteControl();
    } catch (...) {
      ReportCaughtException("Editing a remote control");
    }
  });
}

// Rebuilds the list from the unit and reselects the unit's own remote for this panel. It can be
// called at any time, also by the other panel's change, without writing to the unit.
void TcdWirelessRemote::PopulateRemoteControls() {
  FPopulating = true;
  // Clears the flag on every way out, including an exception; a flag left set would make the panel
  // ignore the user's later choices.
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FPopulating};
  FUnit->PopulateRemotesCollection();
  // The remote held by the other panel is left out below, so one remote cannot be picked for both
  // numbers.
  TKelvoRemoteControl* other = FUnit->GetRemote(FRemoteNumber == 1 ? 2 : 1);
  QComboBox* combo = FForm->cmbRemote;
  combo->clear();
  for (int i = 0; i < FUnit->Remotes->GetCount(); ++i) {
    TKelvoRemoteControl* remote = FUnit->Remotes->GetItem(i);
    if (!remote || remote == other) continue;
    combo->addItem(QString::fromStdString(remote->TagName->GetAsString()), QVariant::fromValue<void*>(remote));
  }
  // A remote the unit names that the project lacks shows as missing.
  if (TKelvoRemoteControl* current = GetCurrentRemote(); current && current->OnlyInMemory)
    combo->addItem(QString::fromStdString(current->TagName->GetAsString() + MissingSuffix),
                   QVariant::fromValue<void*>(current));
  combo->addItem(NoneText, QVariant::fromValue<void*>(nullptr));
  SetSelectedRemote(GetCurrentRemote());
  ShowSerialNumber();
}

void TcdWirelessRemote::ShowSerialNumber() {
  TKelvoRemoteControl* remote = GetCurrentRemote();
  FForm->edtRemoteSerialNo->setText(remote ? QString::fromStdString(remote->DisplayableSerialNumber()) : QString());
}

// What the combo shows, as opposed to GetCurrentRemote, which asks the unit. The two differ
// between a user's choice and the write in HandleRemoteChanged.
TKelvoRemoteControl* TcdWirelessRemote::GetSelectedRemote() const {
  return ItemObject<TKelvoRemoteControl>(FForm->cmbRemote, FForm->cmbRemote->currentIndex());
}

// A remote that is not in the list, or null, selects "<None>".
void TcdWirelessRemote::SetSelectedRemote(TKelvoRemoteControl* Remote) {
  const int index = IndexOfObject(FForm->cmbRemote, Remote);
  FForm->cmbRemote->setCurrentIndex(index >= 0 ? index : IndexOfObject(FForm->cmbRemote, nullptr));
}

TKelvoRemoteControl* TcdWirelessRemote::GetCurrentRemote() const { return FUnit->GetRemote(FRemoteNumber); }

void TcdWirelessRemote::SetCurrentRemote(TKelvoRemoteControl* Remote) { FUnit->SetRemote(FRemoteNumber, Remote); }

// A remote shown as missing still counts as selected, so Edit stays available and leads to making
// it in the project.
void TcdWirelessRemote::EnableButtons() { FForm->btnEditRemote->setEnabled(GetSelectedRemote() != nullptr); }

void TcdWirelessRemote::EnableKeySelection() {
  const bool enabled = GetSelectedRemote() != nullptr;
  ComponentEnabled(FForm->gbKeys1, enabled);
  ComponentEnabled(FForm->gbKeys2, enabled);
}

// Selects in each combo the key stored in the unit's map. Remote keys are numbered from 1 but the
// map from 0, so remote key 3 reads entry 2. A stored key that the combo does not list shows as
// "<None>".
void TcdWirelessRemote::PopulateKeyCombos() {
  FPopulating = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FPopulating};
  for (int n = 1; n <= TfrmWirelessRemoteKeys::RemoteKeyCount; ++n) {
    QComboBox* combo = FForm->GetRemoteKeyGroupComboByRemoteKeyNumber(n);
    const int index = IndexOfObject(combo, FUnit->GetRemoteKeyMap(FRemoteNumber, n - 1));
    combo->setCurrentIndex(index >= 0 ? index : IndexOfObject(combo, nullptr));
  }
}

// The unit is written first, because the serial number, the callback and the other panel's rebuilt
// list all read the remote back from the unit.
void TcdWirelessRemote::HandleRemoteChanged() {
  SetCurrentRemote(GetSelectedRemote());
  EnableButtons();
  EnableKeySelection();
  ShowSerialNumber();
  if (OnRemoteChanged) OnRemoteChanged(GetCurrentRemote());
}

void TcdWirelessRemote::HandleRemoteKeyComboChanged(QComboBox* Combo) {
  const int number = FForm->GetRemoteKeyNumberByCombo(Combo);
  // The same shift from 1-based key number to 0-based map entry as in PopulateKeyCombos. "<None>"
  // stores null.
  FUnit->SetRemoteKeyMap(FRemoteNumber, number - 1, ItemObject<TWirelessInputKey>(Combo, Combo->currentIndex()));
}

// Returns true only if the dialog was accepted. Registered tells the caller why it got false: when
// it is false too, there is no dialog for this unit type and the user has been told; when it is
// true, the dialog was cancelled or could not open. Exceptions other than EDirectorFailed pass on
// to the click handler.
bool TcdWirelessRemote::RunRemoteDialog(TKelvoRemoteControl* Remote, bool& Registered) {
  std::unique_ptr<TDialogDirector> director(TUnitNodeManagers::GetDirector(Remote->GetUnitType()));
  Registered = director != nullptr;
  if (!director) {
    QVAError(UnitNotSupportedMessage);
    return false;
  }
  // Only directors of this kind can be handed the remote to work on.
  auto* unitDirector = dynamic_cast<TddFoundationObject*>(director.get());
  if (!unitDirector) return false;
  unitDirector->FoundationObject = Remote;
  unitDirector->Mode = TDialogDirector::dmModal;
  unitDirector->ParentControl = FForm->window();
  try {
    return unitDirector->Direct();
  } catch (const EDirectorFailed&) {
    // The director told the user why it could not open.
    LogCaughtException("Opening the remote control's dialog");
    return false;
  }
}

void TcdWirelessRemote::HandleEditRemoteControl() {
  TKelvoRemoteControl* remote = GetCurrentRemote();
  if (!remote) {
    QVAError(RemoteNotFoundMessage);
    return;
  }
  // A missing remote is made in the project first.
  if (remote->OnlyInMemory) {
    HandleAddRemoteControl();
    return;
  }
  bool registered = false;
  // An accepted edit may have changed the tag name, so the list is built again.
  if (RunRemoteDialog(remote, registered)) PopulateRemoteControls();
}

void TcdWirelessRemote::HandleAddRemoteControl() {
  // On a panel showing a missing remote, Add makes that remote, its
  // identity kept; Cancel in its dialog leaves it missing.
  TKelvoRemoteControl* missing = GetCurrentRemote();
  TKelvoRemoteControl* remote = missing && missing->OnlyInMemory ? FUnit->MakeRemoteInProject(missing)
                                                                 : FUnit->CreateWirelessRemoteUnit();
  if (!remote) return;
  if (OnRemoteAdded) OnRemoteAdded(remote);
  bool registered = false;
  const bool ok = RunRemoteDialog(remote, registered);
  // Without a dialog for the type the remote is neither removed nor assigned to this panel.
  if (!registered) return;
  if (!ok) {
    RemoveRemote(remote);
    return;
  }
  // Must come before the refill, which selects whatever remote the unit holds. Because the refill
  // suppresses the change signal, the enabling and the callback that HandleRemoteChanged would run
  // are done here by hand.
  SetCurrentRemote(remote);
  PopulateRemoteControls();
  EnableButtons();
  EnableKeySelection();
  ShowSerialNumber();
  if (OnRemoteChanged) OnRemoteChanged(remote);
}

// Undoes an add whose dialog did not end in acceptance: deletes the stored remote, frees the unit
// listed at its address, has the unit gather its remotes again and saves the project. Callers must
// not use Remote afterwards.
void TcdWirelessRemote::RemoveRemote(TKelvoRemoteControl* Remote) {
  TKelvoNetwork* network = FUnit->GetNetwork();
  // Read before the deletion, since the address is the key for finding the listed unit afterwards.
  const int32_t address = Remote->GetAddressAsInteger();
  Remote->StorageDelete();
  if (network)
    if (TKELVOUnit* listed = network->Units->UnitByAddress(address)) listed->Free();
  FUnit->PopulateRemotesCollection();
  if (TProject* project = network ? network->Project() : nullptr) project->StorageSave({"ProjectSave"});
}

// ---------------------------------------------------------------------------
// The page

TcdWirelessRemotes::TcdWirelessRemotes() = default;

// A panel's callbacks reach into the other panel, so they are cleared before that panel is
// destroyed. Entries are null if Initialise never ran.
TcdWirelessRemotes::~TcdWirelessRemotes() {
  for (std::unique_ptr<TcdWirelessRemote>& remote : FRemotes) {
    if (!remote) continue;
    remote->OnRemoteChanged = nullptr;
    remote->OnRemoteAdded = nullptr;
    remote.reset();
  }
}

void TcdWirelessRemotes::Initialise(QWidget* Host, TKelvoWirelessInputUnit* Unit) {
  FUnit = Unit;
  FForm = new TfrmWirelessRemotes(Host);
  InitialiseFormAsTab(FForm);
  SetupRemotes();
}

// Accepts 1 and 2 and throws for other numbers.
QWidget* TcdWirelessRemotes::GetPanelByRemoteNo(int Number) const {
  if (Number == 1) return FForm->pnlRemote1;
  if (Number == 2) return FForm->pnlRemote2;
  throw Exception("Wireless IO Unit can support maximum of 2 Remote Controls, but the Remote Control with index " +
                  std::to_string(Number) + " was requested");
}

TcdWirelessRemote* TcdWirelessRemotes::Remote(int Number) const {
  // Called just for its range check, which keeps the index below within 0 and 1.
  GetPanelByRemoteNo(Number);
  return FRemotes[Number - 1].get();
}

void TcdWirelessRemotes::SetupRemotes() {
  for (int number = 1; number <= RemoteCount; ++number) {
    auto& remote = FRemotes[number - 1];
    remote = std::make_unique<TcdWirelessRemote>();
    remote->Initialise(GetPanelByRemoteNo(number), FUnit, number);
  }
  // A remote chosen on one panel leaves the other panel's list.
  FRemotes[0]->OnRemoteChanged = [this](TKelvoRemoteControl*) { FRemotes[1]->PopulateRemoteControls(); };
  FRemotes[1]->OnRemoteChanged = [this](TKelvoRemoteControl*) { FRemotes[0]->PopulateRemoteControls(); };
  for (auto& remote : FRemotes)
    remote->OnRemoteAdded = [this](TKELVOUnit* Added) {
      // The page's own callback is looked up at the time of the call, so it may be assigned after
      // Initialise.
      if (OnRemoteControlAdded) OnRemoteControlAdded(Added);
    };
}
