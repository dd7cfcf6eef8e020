/*
 * Gives key unit dialogs their shared behaviour: embedding pages, listening to the unit, and
 * opening the details dialog that fits a key's function. SetupFlashHooks turns changes of keys,
 * indicators, function templates and applications into calls of the KelvoUnit... methods.
 * ExecuteDialog_FunctionDetails picks a dialog by function type, and each dialog method checks the
 * key again before it touches a block. The unit is looked up afresh through KelvoUnit, which
 * yields null once the object is no longer a key input unit.
 */
#include "QVA_TddKeyBASE.h"

#include "QVA_Dialogs.h"
#include "QVA_FlashController.h"
#include "QVA_TCoreKeyInputUnit.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TfrmBlockDimmer.h"
#include "QVA_TfrmBlockPreset.h"
#include "QVA_TfrmBlockTimer.h"
#include "QVA_TfrmBlockTrigger.h"
#include "QVA_BlockDialogSeam.h"
#include "QVA_MicroButtons.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TKelvoApplicationGUIAgent.h"
#include "QVA_TcdKeyMicroFunctions.h"
#include "QVA_TcdLightLevelRestore8.h"
#include "QVA_TcdUnitGlobal.h"
#include "QVA_TfrmKeyInputFaceplate.h"
#include "QVA_TfrmKeyMicroFunctions.h"
#include "QVA_TfrmLightLevelRestore8.h"
#include "QVA_TfrmUnitGlobal.h"
#include "TFlashComboBox.h"
#include "QVA_UnitAddresses.h"

namespace {
constexpr int SingleBlockMissingMessage = 1071;
constexpr int BlockMissingMessage = 1072;
constexpr int SeveralBlocksMessage = 1073;
constexpr int WrongApplicationMessage = 1074;
constexpr int32_t NoTriggerLevel = 255;

// A key without a template counts as kfUnused, so the details dispatcher does nothing for it and
// the type checks below reject it.
TKeyMacroFunctionType FunctionTypeOf(TInputKey* Key) {
  TKeyMacroFunctionTemplate* t = Key->GetMacroFunctionTemplate();
  return t ? t->GetFunctionType() : kfUnused;
}

int BlockCount(TInputKey* Key) { return Key->GetBlocks()->GetCount(); }
}  // namespace

TddKeyBASE::TddKeyBASE()
    : PrimaryFunctionList(std::make_unique<TFlashCollectionVariable>()),
      SecondaryFunctionList(std::make_unique<TFlashCollectionVariable>()) {}

TddKeyBASE::~TddKeyBASE() {
  FreeDirectorAndForm(nullptr, Faceplate);
  FreeDirectorAndForm(KeyFunctionsController, KeyFunctionsForm);
  FreeDirectorAndForm(PowerFailController, PowerFailForm);
  FreeDirectorAndForm(GlobalController, GlobalForm);
}

// The caller makes the KeyFunctions form, but the destructor deletes it along with the two forms
// made here, so the caller must not free it as well.
void TddKeyBASE::EmbedKeyPages(QWidget* GlobalPage, QWidget* PowerFailPage, TfrmKeyMicroFunctions* KeyFunctions) {
  TCoreKeyInputUnit* unit = KelvoUnit();
  GlobalForm = new TfrmUnitGlobal(GlobalPage);
  GlobalController = new TcdUnitGlobal();
  GlobalController->Initialise(GlobalForm, unit);
  PowerFailForm = new TfrmLightLevelRestore8(PowerFailPage);
  PowerFailController = new TcdLightLevelRestore8();
  PowerFailController->Initialise(PowerFailForm, unit);
  KeyFunctionsForm = KeyFunctions;
  KeyFunctionsController = new TcdKeyMicroFunctions();
  KeyFunctionsController->Initialise(KeyFunctionsForm, unit->InputKeys);
}

TInputKey* TddKeyBASE::ReturnKeyToOneBlock(QObject* Sender) {
  auto* combo = qobject_cast<TFlashComboBox*>(Sender);
  // A combo whose controller is inactive is ignored, so only a live chooser can change the key.
  if (!combo || !combo->GetFlashController()->GetActive()) return nullptr;
  TFlashLink* root = combo->GetFlashController()->GetRootLink();
  // The key is whatever the combo's root link currently points at; a missing root, handle or
  // element ends in a null key.
  TFlashElement* element = root && root->GetHandle() ? root->GetHandle()->GetCurrentElement() : nullptr;
  auto* key = dynamic_cast<TInputKey*>(element);
  // Only a key with several blocks is changed, but the key is returned either way, so null means
  // that no key was found.
  if (key && key->HasMultipleKeyBlocks()) {
    key->SetAllowMultipleKeyBlocks(false);
    key->AllowMultipleKeyBlocksRefresh();
  }
  return key;
}

void TddKeyBASE::OfferKeyPair(int Source, int Target) {
  // Key numbers count from 1: with 8 keys, a Target of 0 or 9 is dropped without a message. Source
  // is not checked here.
  if (Target < 1 || Target > KelvoUnit()->InputKeys->GetCount()) return;
  TKelvoUnitGUIAgent agent;
  agent.Unit = KelvoUnit();
  agent.PairKeys(Source, Target);
}

void TddKeyBASE::AttemptExtensionClick(int KeyNumber) {
  if (SkerryPreferences().AutoInvokeMacroFunctionDialog->Value) HandleFormFunctionExtension(KeyNumber);
}

TCoreKeyInputUnit* TddKeyBASE::KelvoUnit() const { return dynamic_cast<TCoreKeyInputUnit*>(GetKelvoUnit()); }

// Needs a valid unit, and adds new links on each call, so a second call would make every change
// arrive twice. The links belong to LinkManager, and their handlers capture this director.
void TddKeyBASE::SetupFlashHooks() {
  TCoreKeyInputUnit* unit = KelvoUnit();
  for (int i = 0; i < unit->InputKeys->GetCount(); ++i) {
    TInputKey* key = unit->InputKeys->GetItem(i);
    auto* keyLink = new TFlashObjectLink();
    LinkManager->AddObject(keyLink);
    keyLink->SetFlashObject(key);
    keyLink->OnFlashObjectChange = [this](TObject* Link, TCustomFlashObject* Changed) { HandleKeyChange(Link, Changed); };
    // The indicator is heard on its own so that its changes say where they came from.
    if (TInputIndicator* indicator = key->GetInputIndicator()) {
      auto* indicatorLink = new TFlashObjectLink();
      LinkManager->AddObject(indicatorLink);
      indicatorLink->SetFlashObject(indicator);
      indicatorLink->OnFlashObjectChange = [this](TObject* Link, TCustomFlashObject* Changed) {
        HandleKeyChange(Link, Changed);
      };
    }
    // The template is watched by expression, apart from the key's general changes, so that a new
    // function reaches its own handler with the key attached.
    LinkManager->AddObjectExpression(key, "MacroFunctionTemplate",
                                     [this, key](TObject*, TFlashElement* Value, const std::string&) {
                                       HandleKeyFunctionChange(key, Value);
                                     });
  }
  LinkManager->AddObjectExpression(unit, "ApplicationObject",
                                   [this](TObject*, TFlashElement*, const std::string&) { KelvoUnitApplicationChanged(); });
  LinkManager->AddObjectExpression(unit, "Application2Object", [this](TObject*, TFlashElement*, const std::string&) {
    KelvoUnitApplication2Changed();
  });
}

void TddKeyBASE::HandleKeyChange(TObject* /*Link*/, TCustomFlashObject* Changed) {
  // A unit being freed under its open dialog lets go of its keys one by
  // one; it is no input unit any more by then, and nothing is left to show.
  if (!Changed || !KelvoUnit()) return;
  TInputKey* key = dynamic_cast<TInputKey*>(Changed);
  if (!key) {
    auto* indicator = dynamic_cast<TInputIndicator*>(Changed);
    if (!indicator) throw Exception("Unsupported FlashElement class " + Changed->ClassName());
    key = indicator->GetOwnerKey();
  }
  // When an indicator changed, key was replaced by its owner and differs from Changed, so the
  // second argument is true; for a change of the key itself it is false.
  KelvoUnitInputKeyChanged(key, key != Changed);
}

void TddKeyBASE::HandleKeyFunctionChange(TInputKey* Key, TFlashElement* Value) {
  TCustomFlashObject* object = dynamic_cast<TCustomFlashObject*>(Value);
  // The value may be the template itself or an attribute referring to it; a reference is followed
  // to its object first.
  if (auto* reference = dynamic_cast<TObjectReferenceAttribute*>(Value)) object = reference->GetFlashObject();
  // The class must match exactly, unlike a cast, which would let descendants through. A cleared
  // template leaves object null, and nothing is reported.
  if (object && object->ClassType() == TKeyMacroFunctionTemplate::StaticClass() && Key)
    KelvoUnitInputKeyFunctionChanged(Key);
}

void TddKeyBASE::HandleFormPageControlChange() { FormPageControlChanged(); }

void TddKeyBASE::KelvoUnitInputKeyChanged(TInputKey* /*Key*/, bool /*FromIndicator*/) {
  KelvoUnit()->RefreshKeyBlockOverrides();
}

// Both preset types share one dialog, as do both trigger types; the called method reads the type
// again to tell them apart. Other functions have no details and return silently.
void TddKeyBASE::ExecuteDialog_FunctionDetails(TInputKey* Key) {
  QVAAssert(Key != nullptr, "Key is nil.");
  switch (FunctionTypeOf(Key)) {
    case kfDimmer:
      ExecuteDialog_FunctionDimmer(Key);
      break;
    case kfTimer:
      ExecuteDialog_FunctionTimer(Key);
      break;
    case kfPreset1:
    case kfPreset2:
      ExecuteDialog_FunctionPreset(Key);
      break;
    case kfTrigger1:
    case kfTrigger2:
      ExecuteDialog_FunctionTrigger(Key);
      break;
    default:
      break;
  }
}

// Passes only a key with exactly one block: 0 blocks raise message 1071, 2 or more raise 1073, and
// FunctionName fills the text.
bool TddKeyBASE::CheckSingleBlock(TInputKey* Key, const std::string& FunctionName) {
  const int blocks = BlockCount(Key);
  if (blocks == 0) {
    QVAError(SingleBlockMissingMessage, {FunctionName});
    return false;
  }
  if (blocks >= 2) {
    QVAError(SeveralBlocksMessage, {FunctionName});
    return false;
  }
  return true;
}

// Works on the key's micro function group and not on a block, so there is no block check here. A
// wrong function type is a caller's error and throws, where the user's own mistakes get a message
// in the other dialogs.
void TddKeyBASE::ExecuteDialog_FunctionDimmer(TInputKey* Key) {
  QVAAssert(Key != nullptr, "Key is nil.");
  if (FunctionTypeOf(Key) != kfDimmer) throw Exception("Key is not set to a Dimmer function.");
  TfrmBlockDimmer form;
  TKeyMicroFunctionGroup* group = Key->GetMicroFunctionGroup();
  // A key with no micro function group opens the dialog as custom.
  form.SetDimmerFunction(group ? group->GetGroupType() : kfgCustom);
  // The group is replaced only when the dialog is accepted; otherwise the key stays as it was.
  if (ExecuteBlockDialog(&form))
    Key->SetMicroFunctionGroup(KeyMicroFunctionGroupFactory().GetKeyMicroFunctionGroup(form.GetDimmerFunction()));
}

void TddKeyBASE::ExecuteDialog_FunctionTimer(TInputKey* Key) {
  QVAAssert(Key != nullptr, "Key is nil.");
  if (FunctionTypeOf(Key) != kfTimer) throw Exception("Key is not set to a Timer function.");
  if (!CheckSingleBlock(Key, "Timer")) return;
  TfrmBlockTimer form;
  form.SetBlock(Key->GetPrimaryBlock());
  form.SetKey(Key);
  form.Execute();
}

// Unlike the plain timer dialog, this one accepts any function type and a key with several blocks;
// it refuses only a key with none, and edits the primary block.
void TddKeyBASE::ExecuteDialog_FunctionAdvancedTimer(TInputKey* Key) {
  QVAAssert(Key != nullptr, "Key is nil.");
  if (BlockCount(Key) == 0) {
    QVAError(BlockMissingMessage, {"Timer"});
    return;
  }
  TfrmBlockTimer form;
  form.SetBlock(Key->GetPrimaryBlock());
  form.SetKey(Key);
  form.DisableTimerSubFunctions();
  form.Execute();
}

void TddKeyBASE::ExecuteDialog_FunctionPreset(TInputKey* Key) {
  QVAAssert(Key != nullptr, "Key is nil.");
  // The type is read once, so the same preset number is used to load the form and to write the
  // block back.
  const TKeyMacroFunctionType type = FunctionTypeOf(Key);
  if (type != kfPreset1 && type != kfPreset2) throw Exception("Key is not set to a Preset function.");
  if (!CheckSingleBlock(Key, "Preset")) return;
  TInputBlock* block = Key->GetPrimaryBlock();
  TfrmBlockPreset form;
  form.InitialiseBlock(type, block);
  if (ExecuteBlockDialog(&form)) form.FinaliseBlock(type, block);
}

void TddKeyBASE::ExecuteDialog_FunctionTrigger(TInputKey* Key) {
  QVAAssert(Key != nullptr, "Key is nil.");
  const TKeyMacroFunctionType type = FunctionTypeOf(Key);
  if (type != kfTrigger1 && type != kfTrigger2) throw Exception("Key is not set to a Trigger function.");
  if (!CheckSingleBlock(Key, "Trigger")) return;
  TKELVOApplication* application = Key->GetApplicationForKey();
  // Checked before the block is read, because the stored level is looked up below as a level
  // address within a trigger group.
  if (!application || application->GetAddressAsInteger() != TriggerControlApplication) {
    QVAError(WrongApplicationMessage, {"Trigger", "Trigger Control"});
    return;
  }
  TInputBlock* block = Key->GetPrimaryBlock();
  TKelvoGroup* group = block->GetGroup();
  const int32_t stored = type == kfTrigger1 ? block->GetLightStoredLevel1() : block->GetLightStoredLevel2();
  // With no group there is nothing to search, and the dialog starts without a current level.
  TLevel* current = group ? group->Levels->FindLevelByAddress(stored, false) : nullptr;
  TfrmBlockTrigger form;
  form.SetValues(group, current);
  if (!ExecuteBlockDialog(&form)) return;
  TLevel* chosen = form.GetValueLevel();
  // Accepting without a level stores 255. For kfTrigger2, choosing the level at address 12 writes
  // 12 to stored level 2 and leaves stored level 1 alone.
  const int32_t address = chosen ? chosen->GetAddressAsInteger() : NoTriggerLevel;
  if (type == kfTrigger1)
    block->SetLightStoredLevel1(address);
  else
    block->SetLightStoredLevel2(address);
}

void TddKeyBASE::LoadPrimaryFunctionList() {
  TCoreKeyInputUnit* unit = KelvoUnit();
  TKELVOApplication* application = unit->GetApplicationObject();
  const int32_t address = application ? application->GetAddressAsInteger() : 0;
  // Cleared before the lookup, so if no subset is found the list is empty and does not keep the
  // previous application's functions. Without an application the lookup uses address 0.
  PrimaryFunctionList->Clear();
  if (TKeyMacroFunctionTemplateSubset* subset =
          KeyMacroFunctionSubsetFactory().GetKeyMacroFunctionSubset(unit->MacroFunctionSubsetName(), address, false))
    PrimaryFunctionList->LoadFromCollection(subset);
}

// Links must have room for Count pointers; the links themselves belong to Owner.
void TddKeyBASE::LinkKeys(TComponent& Owner, TFlashExpressionLink** Links, size_t Count) {
  TCoreKeyInputUnit* unit = KelvoUnit();
  for (size_t i = 0; i < Count; ++i) {
    Links[i] = new TFlashExpressionLink(&Owner);
    // Every slot gets a link, but those beyond the unit's keys stay unbound: with Count 8 and 4
    // keys, slots 0 to 3 point at "InputKeys[0]" to "InputKeys[3]" and 4 to 7 at nothing.
    if (static_cast<int>(i) >= unit->InputKeys->GetCount()) continue;
    Links[i]->GetFlashController()->SetRootLink(UnitLink);
    Links[i]->GetFlashController()->SetExpression("InputKeys[" + std::to_string(i) + "]");
    // Comes after the root and expression are set, so the link has both when it is told that
    // loading is done.
    Links[i]->Loaded();
  }
}

void TddKeyBASE::ShowMultipleBlocks(TFlashComboBox* Combo, TInputKey* Key) {
  // Changes only the text standing for a nil value, so an empty choice caused by several blocks
  // can be told from a key with no function.
  Combo->GetFlashController()->SetNilRepresentation(Key->HasMultipleKeyBlocks() ? "<Multiple>" : "<Unassigned>");
}
