/*
 * Connects the key and channel rows of a form to a wireless input unit, so that choosing a group,
 * function or application in a row changes the unit. Initialise builds expression links rooted at
 * the unit, binds the combos and radio groups to them and installs callbacks; it must run before
 * the handlers can work. A function choice passes through default parameters, optional pairing
 * with the neighbouring key and an optional detail dialog, while a changed application moves
 * groups to the same addresses in the new one. Rows are 1-based and are resolved against the
 * unit's selected key set at each use. FInitialising, FUpdating and FSceneChangeGuard keep the
 * page's own writes from being handled as edits.
 */
#include "QVA_TcdWirelessInputUnitGroups.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QRadioButton>
#include <QToolButton>

#include "QVA_Dialogs.h"
#include "QVA_Exception.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_KelvoConversions.h"
#include "QVA_LongAction.h"
#include "QVA_MicroButtons.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TOrvinMacroFunctionSubset.h"
#include "QVA_TOrvinMicroFunction.h"
#include "QVA_TWirelessInputUnitModels.h"
#include "QVA_TfrmWirelessKeyGroups.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_UnitAddresses.h"

QVA_REGISTER_CLASS(TcdWirelessInputUnitGroups);

namespace {

constexpr int CreateMissingGroupsMessage = 1044;
constexpr int NoBlockMessage = 1071;
constexpr int SeveralBlocksMessage = 1073;
constexpr int PairKeysMessage = 2160;
// Shown in a key's group combo when the key has more than one associated block, because then no
// single group can stand for the key.
const char* const MultipleText = "<Multiple>";

// A null key and a key without a function template both give kfUnused, so callers can pass the
// result of KeyOfRow without testing it first.
int FunctionTypeOf(TWirelessInputKey* Key) {
  TOrvinMacroFunctionTemplate* function = Key ? Key->GetOrvinMacroFunctionTemplate() : nullptr;
  return function ? function->GetFunctionType() : kfUnused;
}

// Tests two ranges of the function type constants, so it relies on their numeric order: a constant
// inserted inside either range would be treated as a dimmer function too.
bool IsDimmerType(int Type) { return (Type >= kfToggleDimUpcycle && Type <= kfOffDown) || (Type >= kfDimmerUp && Type <= kfSoftDown); }

// A missing group is turned into UnusedGroupAddress, which lets callers carry "no group" over to
// another application by address like a real group.
int GroupAddress(TKelvoGroup* Group) { return Group ? Group->GetAddressAsInteger() : UnusedGroupAddress; }

// Without an application the result is null and nothing is created. Otherwise the lookup, and with
// Create set the making of a missing group, is left to the application's own group list.
TKelvoGroup* GroupOrUnused(TKELVOApplication* Application, int32_t Address, bool Create) {
  if (!Application) return nullptr;
  return Application->Groups->FindGroupByAddress(Address, Create);
}

}  // namespace

TcdWirelessInputUnitGroups::TcdWirelessInputUnitGroups()
    : FUnitLink(new TFlashObjectLink(&FLinks)),
      FPrimaryTemplates(std::make_unique<TFlashCollectionVariable>()),
      FSecondaryTemplates(std::make_unique<TFlashCollectionVariable>()) {}

// Callbacks that captured this object are removed before anything they use is freed. The Qt
// connections have the form as their context, so they would outlive this object if they were not
// cut here. The expression links are reset before FLinks is torn down because FUnitLink, their
// root, was made with FLinks as its owner.
TcdWirelessInputUnitGroups::~TcdWirelessInputUnitGroups() {
  ReleaseUnit();
  if (FForm) {
    FForm->OnFunctionExtension = nullptr;
    FForm->OnResizeFinished = nullptr;
    FForm->imgGraphic->OnDblClick = nullptr;
    FForm->lblKeySetNo->OnDblClick = nullptr;
    for (int n = 1; n <= TfrmWirelessKeyGroups::KeyRows; ++n) {
      // With the signal and the slot both null this cuts every connection from the combo to the
      // form, not just those made by Initialise.
      QObject::disconnect(FForm->KeyGroupCombo(n), nullptr, FForm, nullptr);
      QObject::disconnect(FForm->KeyMacroFunctionCombo(n), nullptr, FForm, nullptr);
      for (int b = 0; b < 2; ++b)
        if (QRadioButton* button = FForm->KeyGroupApplication(n)->Button(b)) QObject::disconnect(button, nullptr, FForm, nullptr);
      if (auto* controller = FForm->KeyMacroFunctionCombo(n)->GetFlashController()) controller->SetOnElementChange(nullptr);
    }
    for (int n = 1; n <= TfrmWirelessKeyGroups::ChannelRows; ++n)
      for (int b = 0; b < 2; ++b)
        if (QRadioButton* button = FForm->ChannelGroupApplication(n)->Button(b)) QObject::disconnect(button, nullptr, FForm, nullptr);
  }
  for (auto& buttons : FKeyMicroButtons) delete buttons.data();
  for (auto& buttons : FChannelMicroButtons) delete buttons.data();
  FUnitKeyLinks.reset();
  FBlockApplicationLinks.reset();
  FUnitChLinks.reset();
  FChannelApplicationLinks.reset();
  FLinks.Destroying();
  FPrimaryTemplates.reset();
  FSecondaryTemplates.reset();
  FUnit = nullptr;
}

// Row 1 is item 0 of the selected set. Null comes back when there is no unit, no selected set or
// no such row, for example row 5 of a set with four keys. The answer changes with the selected key
// set, so a key should not be kept across a change of set.
TWirelessInputKey* TcdWirelessInputUnitGroups::KeyOfRow(int N) const {
  TWirelessKeySet* set = FUnit ? FUnit->GetSelectedKeySet() : nullptr;
  if (!set || N < 1 || N > set->AssociatedKeys->GetCount()) return nullptr;
  return set->AssociatedKeys->GetItem(N - 1);
}

// Clears the scene callback on all of the unit's input keys, not just those in the selected set,
// because Initialise installs it on all of them. It must run while FUnit is still set.
void TcdWirelessInputUnitGroups::ReleaseUnit() {
  if (!FUnit) return;
  FUnit->OnApplicationChanged = nullptr;
  FUnit->OnApplication2Changed = nullptr;
  for (int i = 0; i < FUnit->InputKeys->GetCount(); ++i) FUnit->InputKeys->GetItem(i)->OnSceneChange = nullptr;
}

// The reverse of KeyOfRow: the key at index 0 is row 1. Callers treat a result below 1 as a key
// that has no row on the page. Unlike KeyOfRow it needs FUnit to be set.
int TcdWirelessInputUnitGroups::RowOfKey(TWirelessInputKey* Key) const {
  TWirelessKeySet* set = FUnit->GetSelectedKeySet();
  return set ? set->AssociatedKeys->IndexOf(Key) + 1 : 0;
}

bool TcdWirelessInputUnitGroups::SecondaryApplicationSet() { return FUnit->GetSecondaryApplicationSet(); }

// Meant to run once per object, as the assertions on the link lists enforce. The order matters:
// links come first because the combos are bound to them, template lists come before the function
// combos that show them, and signals are connected after the binding of each combo so that filling
// it is not taken for a choice.
void TcdWirelessInputUnitGroups::Initialise(TfrmWirelessKeyGroups* Form, TKelvoWirelessInputUnit* Unit) {
  FAsked = false;
  FForm = Form;
  FUnit = Unit;
  FUnitLink->SetFlashObject(FUnit);
  QVAAssert(!FUnitKeyLinks, "Attempt to create second instance of fUnitKeyLinks");
  QVAAssert(!FBlockApplicationLinks, "Attempt to create second instance of fBlockApplicationLinks");
  QVAAssert(!FUnitChLinks, "Attempt to create second instance of UnitChLinks");
  FUnitKeyLinks = std::make_unique<TFlashExpressionLinkList>();
  FBlockApplicationLinks = std::make_unique<TFlashExpressionLinkList>();
  FUnitChLinks = std::make_unique<TFlashExpressionLinkList>();
  FChannelApplicationLinks = std::make_unique<TFlashExpressionLinkList>();
  // A unit may report more keys than its model has: only the model's get rows.
  FInstalledKeys = std::min<int>({FUnit->GetInstalledKeys(), FUnit->GetKeyCount(), TfrmWirelessKeyGroups::KeyRows});
  FInstalledChannels = std::min<int>(FUnit->GetInstalledChannels(), TfrmWirelessKeyGroups::ChannelRows);
  for (int n = 1; n <= FInstalledKeys; ++n) {
    TFlashExpressionLink* key = FUnitKeyLinks->AddLink();
    key->GetFlashController()->SetRootLink(FUnitLink);
    // The path goes through SelectedKeySet rather than a fixed set, so the link names whatever key
    // the selected set has in this place. Row 1 uses AssociatedKeys[0].
    key->GetFlashController()->SetExpression("SelectedKeySet.AssociatedKeys[" + std::to_string(n - 1) + "]");
    // Only the root is set here; SetBlockApplicationLink supplies the expression in the next loop,
    // since it depends on the key's application type.
    FBlockApplicationLinks->AddLink()->GetFlashController()->SetRootLink(FUnitLink);
  }
  for (int n = 1; n <= FInstalledKeys; ++n) {
    FUnitKeyLinks->GetLink(n - 1)->Loaded();
    SetBlockApplicationLink(n);
  }
  for (int n = 1; n <= FInstalledChannels; ++n) {
    TFlashExpressionLink* channel = FUnitChLinks->AddLink();
    channel->GetFlashController()->SetRootLink(FUnitLink);
    channel->GetFlashController()->SetExpression("Channels[" + std::to_string(n - 1) + "]");
    channel->Loaded();
    FChannelApplicationLinks->AddLink()->GetFlashController()->SetRootLink(FUnitLink);
    SetChannelApplicationLink(n);
  }
  // Both applications share one handler; the flag tells it which application type's keys, blocks
  // and channels to move.
  FUnit->OnApplicationChanged = [this](TObject* Changed) { HandleApplicationChange(Changed, false); };
  FUnit->OnApplication2Changed = [this](TObject* Changed) { HandleApplicationChange(Changed, true); };

  // Runs over all the form's rows, not just the installed ones, so that surplus rows are hidden
  // and FKeyMicroButtons has an entry at index n - 1 for every row.
  for (int n = 1; n <= TfrmWirelessKeyGroups::KeyRows; ++n) {
    auto* buttons = new TcdGroupComboMicroButtons(FForm->KeyGroupCombo(n), false);
    FKeyMicroButtons.emplace_back(buttons);
    const bool shown = n <= FInstalledKeys;
    for (QWidget* w : std::initializer_list<QWidget*>{FForm->KeyGroupLabel(n), FForm->KeyGroupCombo(n),
                                                      FForm->KeyGroupApplicationPanel(n),
                                                      FForm->KeyMacroFunctionCombo(n),
                                                      FForm->KeyFunctionExtensionButton(n)})
      w->setVisible(shown);
    buttons->SetEnabled(shown);
    FForm->KeyGroupLabel(n)->setText(shown ? QString::number(n) : QString());
    if (shown) {
      // Adding or renaming a group through the micro buttons is handled like choosing one in the
      // combo, so the key's block and indicator follow in these cases too.
      buttons->OnAdd = [this, n](TcdComboMicroButtons*) { HandleGroupComboChange(n); };
      buttons->OnRename = [this, n](TcdComboMicroButtons*) { HandleGroupComboChange(n); };
    }
    // The rows are made while the dialog opens, a long action: the window's
    // events are processed between them.
    TLongAction::PumpIfDue();
  }
  for (int i = 0; i < FUnit->InputKeys->GetCount(); ++i)
    FUnit->InputKeys->GetItem(i)->OnSceneChange = [this](TWirelessInputKey*) { HandleKeySceneChange(); };
  for (int n = 1; n <= FInstalledKeys; ++n) {
    InitialiseKeyGroupCombo(n);
    QObject::connect(FForm->KeyGroupCombo(n), &TFlashComboBox::Changed, FForm, [this, n] { HandleGroupComboChange(n); });
    TLongAction::PumpIfDue();
  }
  // The lists must be filled before the loop below, which binds each function combo to one of
  // them. RefreshMacroFunctionsFromApplication later refills these same two objects.
  FillTemplateList(FPrimaryTemplates.get(), FUnit->GetApplicationObject());
  FillTemplateList(FSecondaryTemplates.get(), FUnit->GetApplication2Object());
  for (int n = 1; n <= FInstalledKeys; ++n) {
    InitialiseFunctionCombo(n);
    QObject::connect(FForm->KeyMacroFunctionCombo(n), &TFlashComboBox::Changed, FForm,
                     [this, n] { HandleFunctionComboChange(n); });
    PrepareFlashRadioGroupSimple(FForm->KeyGroupApplication(n), FUnitKeyLinks->GetLink(n - 1), "ApplicationType", "",
                                 false, umChange);
    TLongAction::PumpIfDue();
  }
  for (int n = 1; n <= TfrmWirelessKeyGroups::ChannelRows; ++n) {
    auto* buttons = new TcdGroupComboMicroButtons(FForm->ChannelGroupCombo(n), false);
    FChannelMicroButtons.emplace_back(buttons);
    const bool shown = n <= FInstalledChannels;
    for (QWidget* w : std::initializer_list<QWidget*>{FForm->ChannelGroupLabel(n), FForm->ChannelGroupCombo(n),
                                                      FForm->ChannelGroupApplicationPanel(n)})
      w->setVisible(shown);
    buttons->SetEnabled(shown);
    FForm->ChannelGroupLabel(n)->setText(shown ? QString::number(n) : QString());
    TLongAction::PumpIfDue();
    if (!shown) continue;
    InitialiseGroupCombo(FForm->ChannelGroupCombo(n), FChannelApplicationLinks->GetLink(n - 1),
                         FUnitChLinks->GetLink(n - 1));
    FForm->ChannelGroupCombo(n)->setToolTip(
        QString::fromStdString("Select the Group to be associated with Output Channel " + std::to_string(n)));
    PrepareFlashRadioGroupSimple(FForm->ChannelGroupApplication(n), FUnitChLinks->GetLink(n - 1), "ApplicationType",
                                 "", false, umChange);
  }
  LayoutChannelRows();
  TWirelessKeySet* selected = FUnit->GetSelectedKeySet();
  // Falls back to the number 1 in the label when no key set is selected.
  UpdateKeySetNo(selected ? selected->KeySetNumber : 1);
  EnableKeySetChange(FUnit->GetEnableKeySets());
  for (int n = 1; n <= FInstalledKeys; ++n) {
    ShowDetailsButton(n);
    EnableApplicationSelectionKey(KeyOfRow(n));
  }
  // The clicked signal comes from user action and not from setChecked, so showing a stored
  // application type in the radio buttons does not run ApplicationTypeClick, which would reset the
  // group.
  for (int n = 1; n <= TfrmWirelessKeyGroups::KeyRows; ++n)
    for (int b = 0; b < 2; ++b)
      if (QRadioButton* button = FForm->KeyGroupApplication(n)->Button(b))
        QObject::connect(button, &QRadioButton::clicked, FForm, [this, n] { ApplicationTypeClick(false, n); });
  for (int n = 1; n <= TfrmWirelessKeyGroups::ChannelRows; ++n)
    for (int b = 0; b < 2; ++b)
      if (QRadioButton* button = FForm->ChannelGroupApplication(n)->Button(b))
        QObject::connect(button, &QRadioButton::clicked, FForm, [this, n] { ApplicationTypeClick(true, n); });
  FForm->OnFunctionExtension = [this](int N) { HandleFormFunctionExtension(N); };
  FForm->OnResizeFinished = [this](QObject* Sender, int Width) {
    if (OnResizeFinished) OnResizeFinished(Sender, Width);
  };
  FForm->imgGraphic->OnDblClick = [this] { HandleImageDblClick(); };
  FForm->lblKeySetNo->OnDblClick = [this] { HandleImageDblClick(); };
  FForm->imgGraphic->setToolTip("Double click image to cycle through Key Sets");
  // A key with exactly one block takes over that block's group and application type, across all
  // key sets. Keys with no block or with several are left as they are, since there is no single
  // value to take.
  for (int i = 0; i < FUnit->InputKeys->GetCount(); ++i) {
    TWirelessInputKey* key = FUnit->InputKeys->GetItem(i);
    if (key->GetAssociatedBlocks()->GetCount() != 1) continue;
    TWirelessInputBlock* block = key->GetAssociatedBlocks()->GetItem(0);
    key->SetGroup(block->GetGroup());
    key->SetApplicationType(block->GetApplicationType());
  }
  for (int n = 1; n <= TfrmWirelessKeyGroups::KeyRows; ++n) FForm->KeyFunctionExtensionButton(n)->setText("...");
  // SetIndicator, HandleKeySceneChange and both EnableApplicationSelection methods return early
  // while this flag is set. It therefore has to be cleared before the call below, which brings the
  // application selectors to their right state.
  FInitialising = false;
  EnableApplicationSelectionAllControls();
}

// Chooses which of the unit's applications supplies the groups offered in row N. The link is made
// inactive before its expression is replaced and loaded again afterwards. A row without a key uses
// the first application. Call it again whenever the row's key or that key's application type may
// have changed, as UpdateKeySetNo, UpdateKeys and ApplicationTypeClick do.
void TcdWirelessInputUnitGroups::SetBlockApplicationLink(int N) {
  TFlashExpressionLink* link = FBlockApplicationLinks->GetLink(N - 1);
  TWirelessInputKey* key = KeyOfRow(N);
  link->GetFlashController()->SetActive(false);
  link->GetFlashController()->SetExpression(key && key->GetApplicationType() == uapSecondary ? "Application2Object"
                                                                                            : "ApplicationObject");
  link->Loaded();
}

// The channel counterpart of SetBlockApplicationLink. Channels do not belong to a key set, so a
// change of key set needs no new call.
void TcdWirelessInputUnitGroups::SetChannelApplicationLink(int N) {
  TFlashExpressionLink* link = FChannelApplicationLinks->GetLink(N - 1);
  TWirelessChannel* channel = FUnit->Channels->GetItem(N - 1);
  link->GetFlashController()->SetActive(false);
  link->GetFlashController()->SetExpression(channel && channel->GetApplicationType() == uapSecondary
                                                ? "Application2Object"
                                                : "ApplicationObject");
  link->Loaded();
}

// ListRoot supplies the choices, the "Groups" of an application, and ValueRoot the object whose
// "Group" is shown and set. ListRoot must already point at the right application, so set its
// expression first.
void TcdWirelessInputUnitGroups::InitialiseGroupCombo(TFlashComboBox* Combo, TFlashExpressionLink* ListRoot,
                                                      TFlashExpressionLink* ValueRoot) {
  Combo->setEnabled(true);
  PrepareFlashComboBox(Combo, ListRoot, "Groups", ValueRoot, "Group", false, umChange, UnassignedText, false,
                       umChange, fssAscending);
}

// What the combo lists depends on the kind of key: scenes for a scene key, groups of the row's
// application for an ordinary key. It is run again when the key's function changes, because that
// can change the kind. A row without a key is left untouched.
void TcdWirelessInputUnitGroups::InitialiseKeyGroupCombo(int N) {
  TWirelessInputKey* key = KeyOfRow(N);
  if (!key) return;
  TFlashComboBox* combo = FForm->KeyGroupCombo(N);
  const std::string number = std::to_string(N);
  if (key->GetIsSceneKey()) {
    combo->setEnabled(true);
    PrepareFlashComboBox(combo, FUnitLink, "SceneDirector.Scenes", FUnitKeyLinks->GetLink(N - 1), "Scene", false,
                         umChange, UnassignedText, false, umChange, fssAscending);
    combo->setToolTip(QString::fromStdString("Select the Scene to be manipulated by Key " + number));
  } else if (key->GetIsMacroKey()) {
    combo->setEnabled(true);
    combo->setToolTip(QString::fromStdString("Select the Macro to be manipulated by Key " + number));
  } else if (key->GetIsEnableControlKey()) {
    // An enable control key has no group to choose, so only the hint is cleared here;
    // EnableGroupCombo is what disables the combo.
    combo->setToolTip(QString());
  } else {
    InitialiseGroupCombo(combo, FBlockApplicationLinks->GetLink(N - 1), FUnitKeyLinks->GetLink(N - 1));
    combo->setToolTip(QString::fromStdString("Select the Group to be manipulated by Key " +
                                             FForm->KeyGroupLabel(N)->text().toStdString()));
    // With exactly one block, the block is the source and the key receives its application type
    // and group. With several blocks the key keeps its values and the combo's empty text is set to
    // the multiple marker below.
    if (key->GetAssociatedBlocks()->GetCount() == 1) {
      TWirelessInputBlock* block = key->GetAssociatedBlocks()->GetItem(0);
      key->SetApplicationType(block->GetApplicationType());
      key->SetGroup(block->GetGroup());
    }
  }
  SetGroupComboNilRepresentation(key);
}

// The list is emptied first, so when there is no subset for this unit and address it stays empty
// instead of keeping the previous application's functions. A missing application is looked up
// under UnusedGroupAddress.
void TcdWirelessInputUnitGroups::FillTemplateList(TFlashCollectionVariable* List, TKELVOApplication* Application) {
  List->Clear();
  TOrvinMacroFunctionTemplateSubset* subset = OrvinMacroFunctionSubsetFactory().GetOrvinMacroFunctionSubset(
      FUnit->MacroFunctionSubsetName(), Application ? Application->GetAddressAsInteger() : UnusedGroupAddress, false);
  if (!subset) return;
  for (int i = 0; i < subset->GetCount(); ++i) List->Add(subset->GetItem(i));
}

// The choices come from the template list of the key's application, so this has to run again when
// the key changes application. Two notifications leave the combo: the element change set here
// leads to HandleKeyFunctionChange, while the Changed signal connected in Initialise leads to
// HandleFunctionComboChange.
void TcdWirelessInputUnitGroups::InitialiseFunctionCombo(int N) {
  QVAAssert(N >= 1 && N <= TfrmWirelessKeyGroups::KeyRows, "Assertion failure");
  TWirelessInputKey* key = KeyOfRow(N);
  TFlashComboBox* combo = FForm->KeyMacroFunctionCombo(N);
  TFlashCollectionVariable* list =
      key && key->GetApplicationType() == uapSecondary ? FSecondaryTemplates.get() : FPrimaryTemplates.get();
  PrepareFlashComboBox(combo, list, "", FUnitKeyLinks->GetLink(N - 1), "OrvinMacroFunctionTemplate", true, umChange,
                       "", false, umChange, fssNone);
  combo->AutoDropDownWidth = false;
  combo->view()->setMinimumWidth(150);
  combo->GetFlashController()->SetOnElementChange([this, N](TFlashHandle*) { HandleKeyFunctionChange(N); });
}

// Hides the details button for functions that have no branch naming them in
// HandleFormFunctionExtension. A function type that gains a detail dialog must be left out of this
// list, or its button never appears.
void TcdWirelessInputUnitGroups::ShowDetailsButton(int N) {
  const int type = FunctionTypeOf(KeyOfRow(N));
  const bool hidden = type == kfOn || type == kfOff || type == kfOnOff || type == kfBellPress || type == kfUnused ||
                      type == kfAdvanced || type == kfFullOn;
  FForm->KeyFunctionExtensionButton(N)->setVisible(N <= FInstalledKeys && !hidden);
}

void TcdWirelessInputUnitGroups::LayoutChannelRows() {
  // The panel's own layout places the rows below the unit's keys; only a
  // second column of channels needs its heading.
  FForm->PlaceChannelRowsAfter((FInstalledKeys + 1) / 2);
  FForm->lblChannelGroupsHeader2->setVisible(FInstalledChannels >= 2);
}

// The two labels are crossed against the row order: row 1's key is named on the bottom label and
// row 2's on the top one. Without a key in the row, the numbers 1 and 2 are used.
void TcdWirelessInputUnitGroups::RelabelPlugInKeys() {
  const bool plugIn = dynamic_cast<TAQP2*>(FUnit) != nullptr;
  FForm->lblAQPTopKey->setVisible(plugIn);
  FForm->lblAQPBottomKey->setVisible(plugIn);
  if (!plugIn) return;
  TWirelessInputKey* first = KeyOfRow(1);
  TWirelessInputKey* second = KeyOfRow(2);
  FForm->lblAQPTopKey->setText(QString("Key %1").arg(second ? second->KeyNumber : 2));
  FForm->lblAQPBottomKey->setText(QString("Key %1").arg(first ? first->KeyNumber : 1));
}

// The unit must already have the new set selected, because KeyOfRow reads the keys from it; Number
// only fills the label.
void TcdWirelessInputUnitGroups::UpdateKeySetNo(int Number) {
  FForm->lblKeySetNo->setText(QString::number(Number));
  for (int n = 1; n <= FInstalledKeys; ++n)
    if (TWirelessInputKey* key = KeyOfRow(n)) FForm->KeyGroupLabel(n)->setText(QString::number(key->KeyNumber));
  // Comes before the links are set below, because without a second application it puts the keys
  // back to uapPrimary, and SetBlockApplicationLink picks its expression by that type.
  EnableApplicationSelectionAllControls();
  RelabelPlugInKeys();
  for (int n = 1; n <= FInstalledKeys; ++n) {
    SetBlockApplicationLink(n);
    SetGroupComboNilRepresentation(KeyOfRow(n));
  }
}

void TcdWirelessInputUnitGroups::EnableKeySetChange(bool Enabled) { FForm->EnableKeySetNumberLabel(Enabled); }

// Brings the rest of the row in line after the key's function has changed. The key events are
// updated first, then the combo, details button and application selector are set again for what
// may now be another kind of key.
void TcdWirelessInputUnitGroups::HandleKeyFunctionChange(int N) {
  TWirelessInputKey* key = KeyOfRow(N);
  if (!key || !FForm) return;
  key->UpdateKeyEvents();
  InitialiseKeyGroupCombo(N);
  ShowDetailsButton(N);
  EnableApplicationSelectionKey(key);
  const bool groupKey = !key->GetIsSceneKey() && !key->GetIsEnableControlKey();
  // Scene keys and enable control keys lose the add and rename buttons, since their combo does not
  // choose a group.
  if (N - 1 < int(FKeyMicroButtons.size()) && FKeyMicroButtons[size_t(N - 1)])
    FKeyMicroButtons[size_t(N - 1)]->SetEnabled(groupKey);
  if (key->GetIsEnableControlKey()) key->SetGroup(nullptr);
  EnableGroupCombo(key);
  // While the unit is switching key sets the row merely shows another key, so the indicator is not
  // rewritten and no key change is reported.
  if (!FUnit->GetSelectingKeySet()) {
    SetIndicator(key);
    if (OnKeyChange) OnKeyChange(key, true);
  }
  UpdateBlockParameters(key);
}

// Gives the first block of a kfSoftUp or kfSoftDown key a usable stored level: a memory 1 of 0
// becomes 255, while a value such as 128 is kept. The change is reported only when it is made.
void TcdWirelessInputUnitGroups::UpdateBlockParameters(TWirelessInputKey* Key) {
  const int type = FunctionTypeOf(Key);
  if (type != kfSoftUp && type != kfSoftDown) return;
  TWirelessInputBlockReferenceCollection* blocks = Key->GetAssociatedBlocks();
  if (blocks->GetCount() == 0 || blocks->GetItem(0)->GetMemory1() != 0) return;
  blocks->GetItem(0)->SetMemory1(255);
  if (OnBlockMemoryParameterChanged) OnBlockMemoryParameterChanged(this);
}

// Defaults are set before the pairing and the dialog, so the dialog opens with them. The partner
// needs its own defaults, indicator and change report here because the choice was made in row N
// and not in the partner's row.
void TcdWirelessInputUnitGroups::HandleFunctionComboChange(int N) {
  SetDefaultFunctionParameters(N);
  const int partner = AttemptKeyPair(N);
  if (partner > 0) {
    SetDefaultFunctionParameters(partner);
    TWirelessInputKey* partnerKey = KeyOfRow(partner);
    SetIndicator(partnerKey);
    if (OnKeyChange) OnKeyChange(partnerKey, false);
  }
  AttemptExtensionClick(N, partner);
  TFlashComboBox* combo = FForm->KeyMacroFunctionCombo(N);
  const QString chosen = combo->currentText();
  combo->setToolTip(chosen.isEmpty() || chosen == "Unused"
                        ? QString::fromStdString("Select the Function invoked by Key " + std::to_string(N))
                        : chosen);
}

// Presets are set to 255 even when a level was stored, unlike the check for 0 in
// UpdateBlockParameters. Timer and preset defaults live in the block, so they are skipped unless
// the key has exactly one.
void TcdWirelessInputUnitGroups::SetDefaultFunctionParameters(int N) {
  TWirelessKeySet* set = FUnit->GetSelectedKeySet();
  QVAAssert(set && N >= 1 && N <= set->AssociatedKeys->GetCount(), "Invalid Key Number");
  TWirelessInputKey* key = KeyOfRow(N);
  const int type = FunctionTypeOf(key);
  TWirelessInputBlockReferenceCollection* blocks = key->GetAssociatedBlocks();
  if (IsDimmerType(type)) {
    key->GetLPEvent()->SetDataRampRate(rr4Seconds);
  } else if (type == kfTimer || type == kfTimerFullOn) {
    if (blocks->GetCount() != 1) return;
    TKeyEvent* expiry = blocks->GetItem(0)->GetExpiryEvent();
    TKeyCommand* command = expiry ? expiry->GetKeyCommand() : nullptr;
    // Only an idle expiry command is replaced by the off command; one that was already chosen is
    // kept.
    if (command && command->GetCommandType() == cmdIdle) expiry->SetKeyCommand(KeyCommandFactory().GetKeyCommand(cmdOFFKEY));
  } else if (type == kfPreset1 || type == kfPreset2) {
    if (blocks->GetCount() != 1) return;
    if (type == kfPreset1)
      blocks->GetItem(0)->SetMemory1(255);
    else
      blocks->GetItem(0)->SetMemory2(255);
  }
}

// Pairs run from an odd row to the next: 1 with 2, 3 with 4, up to 7 with 8. For N = 3 an accepted
// pairing returns 4; an even row, a row above 7 or a refusal returns -1. Both rows must hold a
// key.
int TcdWirelessInputUnitGroups::AttemptKeyPair(int N) {
  if (N % 2 == 0 || N > 7) return -1;
  TWirelessInputKey* a = KeyOfRow(N);
  TWirelessInputKey* b = KeyOfRow(N + 1);
  QVAAssert(a != nullptr && b != nullptr, "Cannot pair these keys");
  TOrvinMacroFunctionTemplate* function = a->GetOrvinMacroFunctionTemplate();
  if (!function) return -1;
  const int pair = function->GetPairFunctionType();
  // No question is asked when the function has no counterpart or the neighbour already has it.
  if (pair == kfUnused || FunctionTypeOf(b) == pair) return -1;
  TOrvinMacroFunctionTemplate* complement = OrvinMacroFunctionFactory().GetTemplate(pair);
  if (!complement) return -1;
  if (QVAError(PairKeysMessage, {function->GetDescription(), std::to_string(a->KeyNumber),
                                 std::to_string(b->KeyNumber), complement->GetDescription()}) != YesButton)
    return -1;
  FUnit->InputKeys->PairKeys(a, b);
  return N + 1;
}

// Depends on a user preference; when it is off neither the dialog nor the copying takes place. The
// parameters are copied after the dialog closes so that the partner gets the edited values.
void TcdWirelessInputUnitGroups::AttemptExtensionClick(int N, int Partner) {
  if (!SkerryPreferences().AutoInvokeMacroFunctionDialog->Value) return;
  HandleFormFunctionExtension(N);
  if (Partner <= 0) return;
  TWirelessInputKey* from = KeyOfRow(N);
  TWirelessInputKey* to = KeyOfRow(Partner);
  FUnit->InputKeys->CopyKeyParameters(from, to);
  // The scene is set separately from CopyKeyParameters, and only when the source is a scene key.
  if (from->GetIsSceneKey()) to->SetScene(from->GetScene());
  if (OnKeyParametersChange) OnKeyParametersChange(this);
}

// Timer and preset settings are stored in a block, so they can be edited only when the key has
// exactly one. With none or several the user gets a message naming Function, and the null result
// tells the caller to stop.
TWirelessInputBlock* TcdWirelessInputUnitGroups::SingleBlockOf(TWirelessInputKey* Key, const std::string& Function) {
  TWirelessInputBlockReferenceCollection* blocks = Key->GetAssociatedBlocks();
  if (blocks->GetCount() == 0) {
    QVAError(NoBlockMessage, {Function});
    return nullptr;
  }
  if (blocks->GetCount() > 1) {
    QVAError(SeveralBlocksMessage, {Function});
    return nullptr;
  }
  return blocks->GetItem(0);
}

// Each branch loads the current settings into one request, shows the dialog and writes the edited
// request back if show returns true. With no dialog handler set, show gives false and that writing
// back is skipped. The change is then reported once, after all values are stored.
void TcdWirelessInputUnitGroups::HandleFormFunctionExtension(int N) {
  QVAAssert(N >= 1 && N <= FInstalledKeys, "Invalid Key Number");
  TWirelessInputKey* key = KeyOfRow(N);
  QVAAssert(key != nullptr, "Key is nil");
  const int type = FunctionTypeOf(key);
  TWirelessKeyDetailRequest request;
  request.Unit = FUnit;
  request.Key = key;
  TOrvinMicroFunctionGroup* group = key->GetOrvinMicroFunctionGroup();
  request.MicroFunctionGroupType = group ? group->GetGroupType() : 0;
  auto show = [&] { return OnShowKeyDetailDialog && OnShowKeyDetailDialog(request); };
  auto changed = [this] {
    if (OnKeyParametersChange) OnKeyParametersChange(this);
  };
  if (IsDimmerType(type)) {
    request.Kind = TWirelessKeyDetailRequest::kdDimmer;
    // In mode 2 the ramp rate is also written to the key's second event below; in mode 3, used for
    // kfDimmerUp and kfDimmerDown, only the first event gets it.
    request.DimmerMode = type == kfDimmerUp || type == kfDimmerDown ? 3 : 2;
    request.Event = key->GetLPEvent();
    request.RampRate = key->GetLPEvent()->DataRampRate->AsInteger();
    if (!show()) return;
    key->GetLPEvent()->DataRampRate->SetAsInteger(request.RampRate);
    if (request.DimmerMode == 2) key->GetSREvent()->DataRampRate->SetAsInteger(request.RampRate);
    changed();
  } else if (type == kfTimer || type == kfTimerFullOn) {
    TWirelessInputBlock* block = SingleBlockOf(key, "Timer");
    if (!block) return;
    TKeyEvent* release = key->GetSREvent();
    // A time of 0 is replaced by 300 seconds, five minutes. This is stored in the event before the
    // dialog opens, so it does not depend on the dialog being accepted.
    if (release->GetDataTimeSeconds() == 0) release->SetDataTimeSeconds(300);
    TKeyEvent* expiry = block->GetExpiryEvent();
    request.Kind = TWirelessKeyDetailRequest::kdTimer;
    request.TimerTypeSelectable = type == kfTimer;
    request.TimeSeconds = release->GetDataTimeSeconds();
    request.Event = expiry;
    TKeyCommand* command = expiry->GetKeyCommand();
    request.ExpiryFunctionType = command ? command->GetCommandType() : cmdIdle;
    request.RampRate = expiry->DataRampRate->AsInteger();
    request.TargetPercent = LevelToPercent(expiry->GetDataLevel());
    // Target and increment start from the same data level because the event has a single level
    // field; the chosen expiry command decides which of the two is written back.
    request.IncrementPercent = LevelToPercent(expiry->GetDataLevel());
    if (request.ExpiryFunctionType == cmdRECALL1) request.RecallPercent = LevelToPercent(block->GetMemory1());
    if (request.ExpiryFunctionType == cmdRECALL2) request.RecallPercent = LevelToPercent(block->GetMemory2());
    // The ramp to a recalled level takes its target from memory 1, so this replaces the value read
    // from the event above.
    if (request.ExpiryFunctionType == cmdRAMPRCL1) request.TargetPercent = LevelToPercent(block->GetMemory1());
    request.TimerFunctionGroupType = request.MicroFunctionGroupType;
    if (!show()) return;
    release->SetDataTimeSeconds(request.TimeSeconds);
    key->GetLREvent()->SetDataTimeSeconds(request.TimeSeconds);
    // Only kfTimer lets the dialog choose the group; kfTimerFullOn keeps okfgTimer_FullOn whatever
    // the request holds.
    const int timerGroup = request.TimerTypeSelectable ? request.TimerFunctionGroupType : okfgTimer_FullOn;
    if (TOrvinMicroFunctionGroup* chosen = OrvinMicroFunctionGroupFactory().GetOrvinMicroFunctionGroup(timerGroup))
      key->SetOrvinMicroFunctionGroup(chosen);
    expiry->SetKeyCommand(KeyCommandFactory().GetKeyCommand(TKeyCommandType(request.ExpiryFunctionType)));
    // Only the fields used by the chosen expiry command are stored. With cmdRECALL2, for instance,
    // memory 2 is written while memory 1, the ramp rate and the data level keep their values.
    switch (request.ExpiryFunctionType) {
      case cmdRECALL2:
        block->SetMemory2(PercentToLevel(request.RecallPercent));
        break;
      case cmdRAMPOFF:
        expiry->DataRampRate->SetAsInteger(request.RampRate);
        break;
      case cmdRAMPRCL1:
        expiry->DataRampRate->SetAsInteger(request.RampRate);
        block->SetMemory1(PercentToLevel(request.TargetPercent));
        break;
      case cmdRECALL1:
        block->SetMemory1(PercentToLevel(request.RecallPercent));
        break;
      case cmdRAMP:
        expiry->DataRampRate->SetAsInteger(request.RampRate);
        expiry->SetDataLevel(PercentToLevel(request.TargetPercent));
        break;
      case cmdINCREMENT:
      case cmdDECREMENT:
        expiry->DataRampRate->SetAsInteger(request.RampRate);
        expiry->SetDataLevel(PercentToLevel(request.IncrementPercent));
        break;
      default:
        break;
    }
    changed();
  } else if (type == kfPreset1 || type == kfPreset2) {
    TWirelessInputBlock* block = SingleBlockOf(key, "Preset");
    if (!block) return;
    request.Kind = TWirelessKeyDetailRequest::kdPreset;
    request.PresetMemory = type == kfPreset1 ? 1 : 2;
    // The dialog works in percent and the block stores a level, so the value is converted on the
    // way in and again on the way out.
    request.LevelPercent = LevelToPercent(type == kfPreset1 ? block->GetMemory1() : block->GetMemory2());
    if (!show()) return;
    if (type == kfPreset1)
      block->SetMemory1(PercentToLevel(request.LevelPercent));
    else
      block->SetMemory2(PercentToLevel(request.LevelPercent));
    changed();
  } else if (type == kfRamp || type == kfIncrement || type == kfDecrement) {
    TKeyEvent* release = key->GetSREvent();
    request.Kind = type == kfRamp ? TWirelessKeyDetailRequest::kdRamp : TWirelessKeyDetailRequest::kdIncrement;
    request.Decrement = type == kfDecrement;
    request.Event = release;
    request.LevelPercent = LevelToPercent(release->GetDataLevel());
    request.RampRate = release->DataRampRate->AsInteger();
    if (!show()) return;
    release->SetDataLevel(PercentToLevel(request.LevelPercent));
    release->DataRampRate->SetAsInteger(request.RampRate);
    changed();
  } else if (type >= kfScene && type <= kfSceneTrigger) {
    request.Kind = TWirelessKeyDetailRequest::kdScene;
    request.RemoteTrigger = type == kfSceneTrigger;
    // The wrapper looks up OnScenesEdited at the moment it is called, so a handler set or cleared
    // after the request was filled is respected.
    request.OnScenesEdited = [this](int A, int B) {
      if (OnScenesEdited) OnScenesEdited(A, B);
    };
    if (show()) changed();
  } else if (type == kfControlEnable) {
    request.Kind = TWirelessKeyDetailRequest::kdControlEnable;
    if (!show()) return;
    changed();
    // The key's indicator limits follow its enable control level, which the dialog may have
    // changed, so they are worked out again.
    SetIndicator(key);
  }
}

// Derives the indicator from the key's function. An ordinary key shows levels 1 to 255; an enable
// control key shows a single level, so an address of 7 gives 7 for both limits. Scene keys, and
// enable control keys lacking a group or level, keep the limits they had.
void TcdWirelessInputUnitGroups::SetIndicator(TWirelessInputKey* Key) {
  if (FInitialising || !Key) return;
  const int type = FunctionTypeOf(Key);
  const TOrvinIndicatorMode mode = type == kfTimer || type == kfTimerFullOn ? imStatusOfBlockTimer
                                   : type == kfUnused                      ? imAlwaysOff
                                                                           : imStatusOfBlock;
  TWirelessInputIndicator* indicator = Key->GetInputIndicator();
  if (Key->GetIsEnableControlKey()) {
    TLevel* level = Key->GetEnableControlLevel();
    if (Key->GetEnableControlGroup() && level) {
      indicator->SetLowerLimit(level->GetAddressAsInteger());
      indicator->SetUpperLimit(level->GetAddressAsInteger());
    }
  } else if (!Key->GetIsSceneKey()) {
    indicator->SetLowerLimit(1);
    indicator->SetUpperLimit(255);
  }
  // Block numbers start at 1: the block at index 2 of InputBlocks is stored as 3. A key without
  // blocks keeps its old number.
  if (Key->GetAssociatedBlocks()->GetCount() > 0)
    indicator->SetBlockNumber(FUnit->InputBlocks->IndexOf(Key->GetAssociatedBlocks()->GetItem(0)) + 1);
  indicator->SetIndicatorMode(mode);
  if (OnIndicatorChanged) OnIndicatorChanged(Key);
}

// FUpdating stops a group change caused by this handler from entering it again, and the local
// struct clears it even if an exception is thrown. The block is assigned before the indicator is
// set because SetIndicator stores the number of the key's first block.
void TcdWirelessInputUnitGroups::HandleGroupComboChange(int N) {
  if (FUpdating) return;
  TWirelessInputKey* key = KeyOfRow(N);
  if (!key) return;
  FUpdating = true;
  struct TRelease {
    bool& Flag;
    ~TRelease() { Flag = false; }
  } release{FUpdating};
  FUnit->AssignDefaultSingleBlock(key);
  SetIndicator(key);
  if (OnKeyChange) OnKeyChange(key, false);
}

// The guard covers the case where the parameter change handler itself alters a scene, which would
// otherwise call back into here.
void TcdWirelessInputUnitGroups::HandleKeySceneChange() {
  if (FInitialising || FSceneChangeGuard) return;
  FSceneChangeGuard = true;
  struct TRelease {
    bool& Flag;
    ~TRelease() { Flag = false; }
  } release{FSceneChangeGuard};
  if (OnKeyParametersChange) OnKeyParametersChange(this);
}

// Groups belong to one application, so after a switch the old group cannot stay: the row takes the
// group at the unused address of the newly chosen application, if there is one. The link is then
// moved before the combo is bound, as the combo lists the groups found through that link.
void TcdWirelessInputUnitGroups::ApplicationTypeClick(bool Channel, int N) {
  if (FUpdating || FUnit->GetSelectingKeySet()) return;
  if (Channel) {
    TWirelessChannel* channel = N <= FInstalledChannels ? FUnit->Channels->GetItem(N - 1) : nullptr;
    if (!channel) return;
    channel->SetGroup(GroupOrUnused(FUnit->GetChannelApplication(channel->GetApplicationType() == uapSecondary),
                                    UnusedGroupAddress, false));
    SetChannelApplicationLink(N);
    InitialiseGroupCombo(FForm->ChannelGroupCombo(N), FChannelApplicationLinks->GetLink(N - 1),
                         FUnitChLinks->GetLink(N - 1));
  } else {
    TWirelessInputKey* key = N <= FInstalledKeys ? KeyOfRow(N) : nullptr;
    if (!key) return;
    key->SetGroup(GroupOrUnused(FUnit->GetChannelApplication(key->GetApplicationType() == uapSecondary),
                                UnusedGroupAddress, false));
    SetBlockApplicationLink(N);
    InitialiseGroupCombo(FForm->KeyGroupCombo(N), FBlockApplicationLinks->GetLink(N - 1), FUnitKeyLinks->GetLink(N - 1));
    FUnit->AssignDefaultSingleBlock(key);
    // The block follows the key's application type only when the key has a group and the block is
    // its only one.
    if (key->GetGroup() && key->GetAssociatedBlocks()->GetCount() == 1)
      key->GetAssociatedBlocks()->GetItem(0)->SetApplicationType(key->GetApplicationType());
    // The other application may offer other functions, so the function combo is bound to that
    // application's template list.
    InitialiseFunctionCombo(N);
  }
  if (OnKeyChange) OnKeyChange(KeyOfRow(N), false);
}

// Looks for any group address in use that the application lacks. A null group counts as
// UnusedGroupAddress and so can be missing too. Without an application, or with one at the unused
// address, nothing is reported missing and the user is not asked.
bool TcdWirelessInputUnitGroups::CheckGroupsMissing(bool Secondary) {
  TKELVOApplication* application = FUnit->GetChannelApplication(Secondary);
  if (!application || application->GetAddressAsInteger() == UnusedGroupAddress) return false;
  const TWirelessUnitApplicationType type = Secondary ? uapSecondary : uapPrimary;
  auto missing = [application](TKelvoGroup* Group) {
    return application->Groups->FindGroupByAddress(GroupAddress(Group), false) == nullptr;
  };
  if (TWirelessKeySet* set = FUnit->GetSelectedKeySet())
    for (int i = 0; i < set->AssociatedKeys->GetCount(); ++i) {
      TWirelessInputKey* key = set->AssociatedKeys->GetItem(i);
      if (key->GetApplicationType() == type && missing(key->GetGroup())) return true;
    }
  for (int b = 0; b < FUnit->InputBlocks->GetCount(); ++b) {
    TWirelessInputBlock* block = FUnit->InputBlocks->GetItem(b);
    if (block->GetApplicationType() == type && missing(block->GetGroup())) return true;
  }
  for (TObjectReferenceAttribute* slot :
       {FUnit->IndicatorActivityGroup, FUnit->IndicatorBackgroundGroup, FUnit->IndicatorNightlightGroup})
    if (missing(dynamic_cast<TKelvoGroup*>(slot->GetFlashObject()))) return true;
  return false;
}

// Keeps group addresses across a change of application: a block on group 12 moves to group 12 of
// the new application, which is made there if creation was agreed. If the application is gone, the
// groups become null.
void TcdWirelessInputUnitGroups::HandleApplicationChange(TObject* /*Changed*/, bool Secondary) {
  if (!FForm) return;
  // Runs first because it may put keys and channels back to uapPrimary, and the loops below select
  // them by that type.
  if (Secondary) EnableApplicationSelectionAllControls();
  if (CheckGroupsMissing(Secondary) && !FAsked) {
    // The question comes up at most once after Initialise; later changes reuse the answer in
    // FCreateGroups. The flag is set before asking, so a change arriving while the question is
    // open does not ask again.
    FAsked = true;
    if (OnDecideCreateGroups)
      OnDecideCreateGroups(FCreateGroups);
    else
      FCreateGroups = QVAError(CreateMissingGroupsMessage) == YesButton;
  }
  TKELVOApplication* application = FUnit->GetChannelApplication(Secondary);
  const TWirelessUnitApplicationType type = Secondary ? uapSecondary : uapPrimary;
  FUnit->BeginUpdate();
  try {
    for (int b = 0; b < FUnit->InputBlocks->GetCount(); ++b) {
      TWirelessInputBlock* block = FUnit->InputBlocks->GetItem(b);
      if (block->GetApplicationType() == type)
        block->SetGroup(GroupOrUnused(application, GroupAddress(block->GetGroup()), FCreateGroups));
    }
    if (TWirelessKeySet* set = FUnit->GetSelectedKeySet())
      for (int i = 0; i < set->AssociatedKeys->GetCount(); ++i) {
        TWirelessInputKey* key = set->AssociatedKeys->GetItem(i);
        if (key->GetApplicationType() == type)
          key->SetGroup(GroupOrUnused(application, GroupAddress(key->GetGroup()), FCreateGroups));
      }
    for (int n = 1; n <= FInstalledChannels; ++n) {
      TWirelessChannel* channel = FUnit->Channels->GetItem(n - 1);
      if (channel && channel->GetApplicationType() == type)
        channel->SetGroup(GroupOrUnused(application, GroupAddress(channel->GetGroup()), FCreateGroups));
    }
  } catch (...) {
    // BeginUpdate must be matched on the error path too, otherwise the unit would stay in its
    // updating state.
    FUnit->EndUpdate();
    throw;
  }
  FUnit->EndUpdate();
  RefreshMacroFunctionsFromApplication(Secondary);
  if (OnApplicationChange) OnApplicationChange(FCreateGroups, Secondary);
}

// Keys of the selected set whose function the new application does not offer fall back to
// kfUnused. The template list is refilled only after that.
void TcdWirelessInputUnitGroups::RefreshMacroFunctionsFromApplication(bool Secondary) {
  TKELVOApplication* application = FUnit->GetChannelApplication(Secondary);
  const int32_t address = application ? application->GetAddressAsInteger() : UnusedGroupAddress;
  const TWirelessUnitApplicationType type = Secondary ? uapSecondary : uapPrimary;
  if (TWirelessKeySet* set = FUnit->GetSelectedKeySet())
    for (int i = 0; i < set->AssociatedKeys->GetCount(); ++i) {
      TWirelessInputKey* key = set->AssociatedKeys->GetItem(i);
      if (key->GetApplicationType() != type) continue;
      if (!OrvinMacroFunctionSubsetFactory().CheckOrvinMacroFunctionSubset(FUnit->MacroFunctionSubsetName(), address,
                                                                           key->GetOrvinMacroFunctionTemplate()))
        key->SetOrvinMacroFunctionTemplate(OrvinMacroFunctionFactory().GetTemplate(kfUnused));
    }
  FillTemplateList(Secondary ? FSecondaryTemplates.get() : FPrimaryTemplates.get(), application);
}

void TcdWirelessInputUnitGroups::EnableApplicationSelectionKey(TWirelessInputKey* Key) {
  if (FInitialising || !Key) return;
  const int n = RowOfKey(Key);
  if (n < 1 || n > FInstalledKeys) return;
  FForm->KeyGroupApplication(n)->setEnabled(!Key->GetIsSceneKey() && !Key->GetIsMacroKey() &&
                                            !Key->GetIsEnableControlKey() && SecondaryApplicationSet());
}

// Without a second application there is nothing to choose, so the selected set's keys and the
// installed channels return to the first one before their selectors are disabled.
void TcdWirelessInputUnitGroups::EnableApplicationSelectionAllControls() {
  if (FInitialising) return;
  const bool second = SecondaryApplicationSet();
  if (!second) {
    for (int n = 1; n <= FInstalledKeys; ++n)
      if (TWirelessInputKey* key = KeyOfRow(n)) key->SetApplicationType(uapPrimary);
    for (int n = 1; n <= FInstalledChannels; ++n) FUnit->Channels->GetItem(n - 1)->SetApplicationType(uapPrimary);
  }
  for (int n = 1; n <= FInstalledKeys; ++n) EnableApplicationSelectionKey(KeyOfRow(n));
  for (int n = 1; n <= FInstalledChannels; ++n) FForm->ChannelGroupApplication(n)->setEnabled(second);
}

void TcdWirelessInputUnitGroups::EnableGroupCombo(TWirelessInputKey* Key) {
  QVAAssert(Key != nullptr, "Key is nil.");
  const int n = RowOfKey(Key);
  if (n < 1 || n > FInstalledKeys) return;
  TFlashComboBox* combo = FForm->KeyGroupCombo(n);
  const bool enable = !Key->GetIsEnableControlKey();
  combo->setEnabled(enable);
  // Replaces a multiple marker that may have been left from the key's earlier function, so the
  // disabled combo reads as unassigned.
  if (!enable) combo->GetFlashController()->SetNilRepresentation(UnassignedText);
}

void TcdWirelessInputUnitGroups::SetGroupComboNilRepresentation(TWirelessInputKey* Key) {
  if (!Key) return;
  const int n = RowOfKey(Key);
  if (n < 1 || n > FInstalledKeys) return;
  FForm->KeyGroupCombo(n)->GetFlashController()->SetNilRepresentation(
      Key->GetAssociatedBlocks()->GetCount() > 1 ? MultipleText : UnassignedText);
}

// The unit's selection is changed before UpdateKeySetNo, which reads the new keys through it. When
// there is no next set, nothing changes.
void TcdWirelessInputUnitGroups::HandleImageDblClick() {
  TWirelessKeySet* next = FUnit->KeySets->GetNext(FUnit->GetSelectedKeySet());
  if (!next) return;
  FUnit->SetSelectedKeySet(next);
  UpdateKeySetNo(next->KeySetNumber);
  if (OnKeySetChange) OnKeySetChange(next->KeySetNumber);
}

// Takes groups from the blocks back to the keys after the blocks were edited elsewhere. FUpdating
// makes HandleGroupComboChange ignore the combo changes this causes, which would otherwise assign
// blocks anew.
void TcdWirelessInputUnitGroups::UpdateKeys() {
  FUpdating = true;
  struct TRelease {
    bool& Flag;
    ~TRelease() { Flag = false; }
  } release{FUpdating};
  for (int i = 0; i < FUnit->InputKeys->GetCount(); ++i) {
    TWirelessInputKey* key = FUnit->InputKeys->GetItem(i);
    if (key->GetIsSceneKey() || key->GetIsMacroKey() || key->GetIsEnableControlKey()) continue;
    TWirelessInputBlockReferenceCollection* blocks = key->GetAssociatedBlocks();
    if (blocks->GetCount() == 1) {
      key->SetApplicationType(blocks->GetItem(0)->GetApplicationType());
      key->SetGroup(blocks->GetItem(0)->GetGroup());
    } else {
      // With no block or several the key has no single group; the cleared value lets the combo
      // show its empty text, chosen below by the number of blocks.
      key->SetGroup(nullptr);
    }
  }
  for (int n = 1; n <= FInstalledKeys; ++n) {
    // The application types may just have changed, so each row's group list is pointed at the
    // right application again.
    SetBlockApplicationLink(n);
    SetGroupComboNilRepresentation(KeyOfRow(n));
  }
}
