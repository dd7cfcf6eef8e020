/*
 * Holds what the Vira key directors share between the unit's model and the key panel. Two function
 * lists are filled from the unit's family names and application addresses, and refilled when an
 * application changes. One pair of links per key gives the choosers a path into the model. Key
 * changes come back through KelvoUnitInputKeyChanged, which rebinds and repopulates that key's row
 * by way of methods the concrete director supplies. The detail dialogs check the key's function
 * before they open and act on the result only when accepted.
 */
#include "QVA_TddViraBASE.h"

#include <QLabel>

#include "QVA_BlockDialogSeam.h"
#include "QVA_MicroButtons.h"
#include "QVA_FlashController.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoApplicationGUIAgent.h"
#include "QVA_TKelvoViraInputUnit.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TcdKeyMicroFunctions.h"
#include "QVA_TcdLightLevelRestore8.h"
#include "QVA_TcdUnitGlobal.h"
#include "QVA_TcdViraInputKeys.h"
#include "QVA_TcdViraSceneGroups.h"
#include "QVA_TfrmKeyInputFaceplate.h"
#include "QVA_TfrmKeyMicroFunctions.h"
#include "QVA_TfrmKeyScene.h"
#include "QVA_TfrmKeySceneModify.h"
#include "QVA_TfrmLightLevelRestore8.h"
#include "QVA_TfrmUnitGlobal.h"
#include "QVA_TfrmViraInputKeys.h"
#include "QVA_TfrmViraSceneGroups.h"
#include "TFlashComboBox.h"

QVA_REGISTER_CLASS(TddViraBASE);

TddViraBASE::TddViraBASE() = default;

TddViraBASE::~TddViraBASE() {
  RemoveUnitDecisionHandler();
  // FLinkOwner owns the links and the vectors merely point at them, so the pointers are dropped
  // before the owner is told to go.
  FKeyLinks.clear();
  FSceneLinks.clear();
  FLinkOwner.Destroying();
  // The faceplate sits on the key panel, which goes below.
  FreeDirectorAndForm(nullptr, Faceplate);
  Faceplate = nullptr;
  // The forms are held in QPointers, which read null once Qt has deleted the form along with its
  // parent page.
  FreeDirectorAndForm(ScenesController, ScenesForm.data());
  FreeDirectorAndForm(IndicatorsController, IndicatorsForm.data());
  FreeDirectorAndForm(BlocksController, BlocksForm.data());
  FreeDirectorAndForm(KeyPanel, KeyPanelForm.data());
}

TKelvoViraInputUnit* TddViraBASE::KeyObject() const { return dynamic_cast<TKelvoViraInputUnit*>(GetKelvoUnit()); }

void TddViraBASE::PopulateSubset(TFlashCollectionVariable* List, const std::string& Family,
                                 TKELVOApplication* Application) {
  // A unit without this application looks up its subset under address 0. The list is cleared
  // before the lookup, so when no subset is found it stays empty and does not keep the former
  // application's functions.
  const int32_t address = Application ? Application->GetAddressAsInteger() : 0;
  List->Clear();
  if (TKeyMacroFunctionTemplateSubset* subset =
          KeyMacroFunctionSubsetFactory().GetKeyMacroFunctionSubset(Family, address, false))
    List->LoadFromCollection(subset);
}

void TddViraBASE::PopulateMacroFunctions() {
  TKelvoViraInputUnit* unit = KeyObject();
  PopulateSubset(PrimaryFunctionList.get(), unit->MacroFunctionSubsetName(), unit->GetApplicationObject());
}

void TddViraBASE::PopulateMacroFunctions2() {
  TKelvoViraInputUnit* unit = KeyObject();
  PopulateSubset(SecondaryFunctionList.get(), unit->MacroFunctionSubsetNameSecondary(), unit->GetApplication2Object());
}

// Index i serves key i + 1: for key 3 the links are "InputKeys[2]" and
// "InputKeys[2].ExtensionVira.Scene". UnitLink must be set up beforehand, and the method may run
// only once, since it appends to the vectors.
void TddViraBASE::BuildKeyLinks() {
  const int keys = KeyObject()->InputKeys->GetCount();
  for (int i = 0; i < keys; ++i) {
    const std::string key = "InputKeys[" + std::to_string(i) + "]";
    auto* keyLink = new TFlashExpressionLink(&FLinkOwner);
    keyLink->GetFlashController()->SetRootLink(UnitLink);
    keyLink->GetFlashController()->SetExpression(key);
    keyLink->Loaded();
    FKeyLinks.push_back(keyLink);
    auto* sceneLink = new TFlashExpressionLink(&FLinkOwner);
    sceneLink->GetFlashController()->SetRootLink(UnitLink);
    sceneLink->GetFlashController()->SetExpression(key + ".ExtensionVira.Scene");
    sceneLink->Loaded();
    FSceneLinks.push_back(sceneLink);
  }
}

TFlashExpressionLink* TddViraBASE::KeyLink(int Index) const {
  return Index >= 0 && Index < static_cast<int>(FKeyLinks.size()) ? FKeyLinks[size_t(Index)] : nullptr;
}

TFlashExpressionLink* TddViraBASE::SceneLink(int Index) const {
  return Index >= 0 && Index < static_cast<int>(FSceneLinks.size()) ? FSceneLinks[size_t(Index)] : nullptr;
}

void TddViraBASE::InitialiseForm() {
  TKelvoViraInputUnit* unit = KeyObject();
  for (int i = 0; i < unit->InputKeys->GetCount(); ++i) PopulateKeyAll(unit->InputKeys->GetItem(i));
}

void TddViraBASE::InitialiseGroupCombos() {
  const int keys = KeyObject()->InputKeys->GetCount();
  for (int n = 1; n <= keys; ++n) InitialiseGroupCombo(n);
}

void TddViraBASE::PopulateKeyAll(TInputKey* Key) {
  PopulateFunctionMultipleText(Key);
  PopulateFunctionExtensionButton(Key);
  PopulateKeyPairings();
}

void TddViraBASE::HandleFormFunctionExtension(int KeyNumber) {
  TKelvoViraInputUnit* unit = KeyObject();
  QVAAssert(KeyNumber >= 1 && KeyNumber <= unit->InputKeys->GetCount(), "Invalid Key Number");
  TInputKey* key = unit->InputKeys->GetItem(KeyNumber - 1);
  TKeyMacroFunctionTemplate* function = key->GetMacroFunctionTemplate();
  // A key without a function template counts as kfUnused and so goes to the general details
  // dialog.
  switch (function ? function->GetFunctionType() : kfUnused) {
    case kfScene:
      ExecuteDialog_FunctionScene(key);
      break;
    case kfSceneModify:
      ExecuteDialog_FunctionSceneModify(key);
      break;
    default:
      ExecuteDialog_FunctionDetails(key);
      break;
  }
}

void TddViraBASE::ExecuteDialog_FunctionScene(TInputKey* Key) {
  QVAAssert(Key != nullptr, "Key is nil.");
  if (!Key->GetIsSceneInvokeKey()) throw Exception("Key is not set to a Scene function.");
  TfrmKeyScene form;
  form.Initialise(KeyObject(), Key);
  // A cancelled dialog leaves the scene displays as they are; only an accepted one has them
  // refreshed.
  if (ExecuteBlockDialog(&form)) SceneComponentsChanged();
}

void TddViraBASE::ExecuteDialog_FunctionSceneModify(TInputKey* Key) {
  QVAAssert(Key != nullptr, "Key is nil.");
  if (!Key->GetIsSceneModifyKey()) throw Exception("Key is not set to a Scene Modify function.");
  TInputKeyExtensionVira* extension = ViraKeyExtension(Key);
  // The registered template of the same function type stands for the key's own.
  auto registered = [](TKeyMacroFunctionTemplate* Template) {
    return Template ? KeyMacroFunctionFactory().GetTemplate(Template->GetFunctionType()) : nullptr;
  };
  TfrmKeySceneModify form;
  TKeySceneModifyData* data = form.Data();
  data->SetMacrofunctionTemplate(registered(extension->GetSceneRampMacroFunctionTemplate()));
  TInputBlock* block = Key->GetPrimaryBlock();
  // A key with no block has no stored levels, so the form is told and the levels are neither
  // loaded nor written back.
  data->HasBlock = block != nullptr;
  if (block) {
    data->SetLevel1(block->GetLightStoredLevel1());
    data->SetLevel2(block->GetLightStoredLevel2());
  }
  // The dialog works on its own data, and key and block are first written below this line, so
  // cancelling changes nothing.
  if (!ExecuteBlockDialog(&form)) return;
  extension->SetSceneRampMacroFunctionTemplate(registered(data->GetMacrofunctionTemplate()));
  if (block) {
    block->SetLightStoredLevel1(data->GetLevel1());
    block->SetLightStoredLevel2(data->GetLevel2());
  }
}

// Pairs run one way only: key 3 offers to key 4, but key 4 gives -1.
int TddViraBASE::GetKeyPair(int KeyNumber) {
  switch (KeyNumber) {
    case 1:
    case 3:
    case 5:
    case 7:
      return KeyNumber + 1;
    default:
      return -1;
  }
}

void TddViraBASE::AttemptKeyPair(int KeyNumber) { OfferKeyPair(KeyNumber, GetKeyPair(KeyNumber)); }

void TddViraBASE::HandlePrimaryGroupComboChange(QObject* Sender) {
  // The change is announced only if ReturnKeyToOneBlock reports true.
  if (ReturnKeyToOneBlock(Sender)) PrimaryGroupOrSceneComboChanged();
}

void TddViraBASE::HandleSceneComboChange(QObject* /*Sender*/) { PrimaryGroupOrSceneComboChanged(); }

void TddViraBASE::KelvoUnitApplicationChanged() {
  TddKeyBASE::KelvoUnitApplicationChanged();
  // The list is refilled in place, not replaced, so choosers bound to it keep a valid source.
  PopulateMacroFunctions();
}

void TddViraBASE::KelvoUnitApplication2Changed() {
  TddKeyBASE::KelvoUnitApplication2Changed();
  PopulateMacroFunctions2();
}

void TddViraBASE::KelvoUnitInputKeyChanged(TInputKey* Key, bool FromIndicator) {
  TddKeyBASE::KelvoUnitInputKeyChanged(Key, FromIndicator);
  // A key change can arrive when there is no panel yet, or for no particular key; there is then no
  // row to update.
  if (!Key || !KeyPanel) return;
  // A change that comes from an indicator leaves the group chooser bound as it is; only the texts
  // and the details button are refreshed.
  if (!FromIndicator) InitialiseGroupCombo(KeyObject()->InputKeys->IndexOf(Key) + 1);
  PopulateKeyAll(Key);
}
