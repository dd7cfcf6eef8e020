/*
 * Directs one dialog shared by ten unit classes. ValidateObject finds the unit's row in the type
 * table, and that row decides how many keys are shown, what they are called and which faceplate
 * appears. Initialise creates the form, binds the choosers to the keys through FKeyLinks and
 * ApplicationLink, and then sets up the change hooks. After that a changed key refreshes its own
 * chooser text and details button, and a newly chosen function can lead to a pair offer and a
 * details dialog. Key numbers start at 1, while the arrays and the unit's key list start at 0.
 */
#include "QVA_TddPad4.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

#include "QVA_Dialogs.h"
#include "QVA_Exception.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_MicroButtons.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoApplicationGUIAgent.h"
#include "QVA_TKelvoKeyInputUnit.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TcdKeyInputBlocks4.h"
#include "QVA_TcdKeyMicroFunctions.h"
#include "QVA_TcdLightLevelRestore8.h"
#include "QVA_TcdUnitGlobal.h"
#include "QVA_TfrmKeyInputBlocks4.h"
#include "QVA_TfrmKeyInputFaceplate.h"
#include "QVA_TfrmKeyMicroFunctions.h"
#include "QVA_TfrmLightLevelRestore8.h"
#include "QVA_TfrmPad4.h"
#include "QVA_TfrmUnitGlobal.h"
#include "TFlashComboBox.h"
#include "QVA_TddKelvoUnit.h"

QVA_REGISTER_CLASS(TddPad4);

namespace {


// Keys is the number of key rows the form shows for the class, and TypeCode doubles as the name of
// its faceplate graphic.
struct TUnitType {
  TClass Class;
  const char* TypeCode;
  int Keys;
  const char* KeyCaption;
};

// The class test runs in this order and the first match wins.
const std::array<TUnitType, 10>& UnitTypes() {
  // FUnitTypeNumber is the row's position plus one, so moving rows has effects beyond the class
  // test: TPADIR1 at index 3 has number 4, and InitialiseFormMode tests for that 4.
  static const std::array<TUnitType, 10> types = {{
      {TPad1::StaticClass(), "PAD1", 1, "Key"},
      {TPad2::StaticClass(), "PAD2", 2, "Key"},
      {TPad4::StaticClass(), "PAD4", 4, "Key"},
      {TPADIR1::StaticClass(), "PADIR1", 4, "Virtual Key"},
      {TPADIR4::StaticClass(), "PADIR4", 4, "Key"},
      {TPADBC2::StaticClass(), "PADBC2", 2, "Channel"},
      {TPADBC4::StaticClass(), "PADBC4", 4, "Channel"},
      {TTMK2::StaticClass(), "TMK2", 2, "Key"},
      {TPADAUX4::StaticClass(), "PADAUX4", 4, "Channel"},
      {TRALAUX4::StaticClass(), "RALAUX4", 4, "Channel"},
  }};
  return types;
}

// Types whose function has a details dialog.
bool HasDetails(TKeyMacroFunctionType Type) {
  // These types must match the ones ExecuteDialog_FunctionDetails handles, since this test decides
  // whether the details button is visible.
  switch (Type) {
    case kfDimmer:
    case kfTimer:
    case kfPreset1:
    case kfPreset2:
    case kfTrigger1:
    case kfTrigger2:
      return true;
    default:
      return false;
  }
}

}  // namespace

TddPad4::TddPad4() = default;

TddPad4::~TddPad4() {
  // The unit decision handler goes first, before the objects it might rely on are taken down.
  RemoveUnitDecisionHandler();
  // The links are owned by FKeyLinkOwner, so the array is emptied rather than deleted, and no
  // entry is left pointing at a link the owner has destroyed.
  for (TFlashExpressionLink*& link : FKeyLinks) link = nullptr;
  FKeyLinkOwner.Destroying();
  FreeDirectorAndForm(nullptr, Faceplate);
  // The member is inherited, so clearing it leaves no stale pointer for the base class destructor.
  Faceplate = nullptr;
  FreeDirectorAndForm(BlocksController, BlocksForm);
  for (auto& buttons : FGroupButtons) delete buttons.data();
}

// Zero in FUnitTypeNumber means not validated. A null unit matches no row and is refused like a
// unit of a foreign class.
void TddPad4::ValidateObject() {
  TObject* unit = GetKelvoUnit();
  for (size_t i = 0; i < UnitTypes().size(); ++i)
    if (unit && unit->ClassType()->InheritsFrom(UnitTypes()[i].Class)) {
      FUnitTypeNumber = static_cast<int>(i) + 1;
      return;
    }
  QVAError(IncompatibleObjectMessage);
  throw EDirectorFailed("Attempted to use dialog with incompatible object");
}

TCoreKeyInputUnit* TddPad4::KeyObject() const { return KelvoUnit(); }

TfrmPad4* TddPad4::Pad4Form() const { return dynamic_cast<TfrmPad4*>(Form); }

int TddPad4::KeysShown() const { return FUnitTypeNumber > 0 ? UnitTypes()[FUnitTypeNumber - 1].Keys : 0; }

const char* TddPad4::TypeCode() const { return FUnitTypeNumber > 0 ? UnitTypes()[FUnitTypeNumber - 1].TypeCode : ""; }

// A number out of range throws here, while GetGroupComboIconsByKeyNumber answers null for one, so
// its callers have to check.
TFlashExpressionLink* TddPad4::GetUnitInputKeyLinkByKeyNumber(int Number) const {
  if (Number < 1 || Number > static_cast<int>(FKeyLinks.size())) throw Exception(ClassName() + " link index error.");
  return FKeyLinks[Number - 1];
}

TcdGroupComboMicroButtons* TddPad4::GetGroupComboIconsByKeyNumber(int Number) const {
  if (Number < 1 || Number > static_cast<int>(FGroupButtons.size())) return nullptr;
  return FGroupButtons[Number - 1];
}

void TddPad4::Initialise() {
  if (!FUnitTypeNumber) ValidateObject();
  TddKeyBASE::Initialise();
  if (Flag || Form) return;
  auto* form = amgSkerry()->CreateForm<TfrmPad4>();
  Form = form;
  form->OnFunctionExtension = [this](int KeyNumber) { HandleFormFunctionExtension(KeyNumber); };
  form->OnPageControlChanged = [this](QObject*) { HandleFormPageControlChange(); };
  form->SetData(KeyObject());

  TCoreKeyInputUnit* unit = KeyObject();
  UnitLink->SetFlashObject(unit);
  // ApplicationLink is rooted in UnitLink and so resolves ApplicationObject on the unit set just
  // above; the group choosers later take their Groups from it.
  ApplicationLink->GetFlashController()->SetRootLink(UnitLink);
  ApplicationLink->GetFlashController()->SetExpression("ApplicationObject");
  ApplicationLink->Loaded();
  LinkKeys(FKeyLinkOwner, FKeyLinks.data(), FKeyLinks.size());
  for (int n = 1; n <= TfrmPad4::KeyCount; ++n)
    FGroupButtons[n - 1] = new TcdGroupComboMicroButtons(form->GetGroupComboByKeyNumber(n), false);

  // The order matters. EmbedPages makes the blocks form that InitialiseFormMode labels and the
  // faceplate that InitialiseGraphic fills, and InitialiseCombos needs the key links made above.
  // The hooks come after all of these, so they do not fire on a half-built form.
  EmbedPages();
  PopulateMacroFunctions();
  InitialiseFormMode();
  InitialiseForm();
  InitialiseCombos();
  InitialiseGraphic();
  SetupFlashHooks();
  InstallUnitDecisionHandler();
  form->GetGroupComboByKeyNumber(1)->setFocus();
}

void TddPad4::EmbedPages() {
  TfrmPad4* form = Pad4Form();
  TCoreKeyInputUnit* unit = KeyObject();
  EmbedKeyPages(form->tsGlobal, form->tsPowerFail, new TfrmKeyMicroFunctions(form->tsKeyFunctions));
  BlocksForm = new TfrmKeyInputBlocks4(form->tsBlocks);
  BlocksController = new TcdKeyInputBlocks4();
  BlocksController->Initialise(BlocksForm, unit);
  Faceplate = new TfrmKeyInputFaceplate(form->pnlGraphic);
  TcdBase::InitialiseFormAsTab(Faceplate);
}

void TddPad4::SetValues() {
  TddKeyBASE::SetValues();
  QVAAssert(KeyObject() != nullptr, "FoundationObject not set");
  QVAAssert(Pad4Form() != nullptr, "Pad4Form not created");
}

// The function choosers list what the unit's primary application allows.
void TddPad4::PopulateMacroFunctions() { LoadPrimaryFunctionList(); }

void TddPad4::InitialiseForm() {
  TCoreKeyInputUnit* unit = KeyObject();
  // Bounded by both counts, because the unit may have fewer keys than the form has rows, or more.
  for (int i = 0; i < unit->InputKeys->GetCount() && i < TfrmPad4::KeyCount; ++i) {
    TInputKey* key = unit->InputKeys->GetItem(i);
    PopulateFunctionMultipleText(key);
    PopulateFunctionExtensionButton(key);
  }
}

void TddPad4::PopulateFunctionMultipleText(TInputKey* Key) {
  const int number = KeyObject()->InputKeys->IndexOf(Key) + 1;
  // A key whose number falls outside the form's rows has no chooser and is passed over.
  if (number < 1 || number > TfrmPad4::KeyCount) return;
  ShowMultipleBlocks(Pad4Form()->GetGroupComboByKeyNumber(number), Key);
}

// A hidden key keeps its button hidden whatever its function.
void TddPad4::PopulateFunctionExtensionButton(TInputKey* Key) {
  const int number = KeyObject()->InputKeys->IndexOf(Key) + 1;
  if (number < 1 || number > TfrmPad4::KeyCount) return;
  TKeyMacroFunctionTemplate* function = Key->GetMacroFunctionTemplate();
  const bool details = function && HasDetails(function->GetFunctionType());
  // A key without a function template has no details either. On a TPADBC2, which shows two keys,
  // key 3 with a dimmer function has details, but 3 <= 2 fails and the button stays hidden.
  Pad4Form()->GetFunctionExtensionButtonByKeyNumber(number)->setVisible(details && number <= KeysShown());
}

void TddPad4::InitialiseFormMode() {
  TfrmPad4* form = Pad4Form();
  // Goes through every row the form has, not just those in use, so that surplus rows are hidden: a
  // TPad2 keeps rows 1 and 2. The caption lookup below needs a validated unit, as number 0 has no
  // row.
  for (int n = 1; n <= TfrmPad4::KeyCount; ++n) {
    const bool shown = n <= KeysShown();
    form->SetComponentKeyGroupVisible(n, shown);
    if (FGroupButtons[n - 1]) FGroupButtons[n - 1]->setVisible(shown);
  }
  const std::string caption = UnitTypes()[FUnitTypeNumber - 1].KeyCaption;
  form->SetKeyLabel(caption);
  KeyFunctionsForm->SetKeyLabel(caption);
  // Number 4 is TPADIR1, whose "Virtual Key" caption is shortened for the blocks page only.
  BlocksForm->SetKeyLabel(FUnitTypeNumber == 4 ? "Virt. Key" : caption);
}

void TddPad4::InitialiseCombos() {
  TfrmPad4* form = Pad4Form();
  for (int n = 1; n <= TfrmPad4::KeyCount; ++n) {
    TFlashComboBox* group = form->GetGroupComboByKeyNumber(n);
    PrepareFlashComboBox(group, ApplicationLink, "Groups", FKeyLinks[n - 1], "PrimaryGroup", false, umChange,
                         group->GetFlashController()->GetNilRepresentation(), false, umChange, fssAscending);
    // Connected after the chooser is prepared, so changes made during the preparation do not reach
    // the handler. The form is the context object, so Qt drops the connection together with it.
    QObject::connect(group, &TFlashComboBox::Changed, form, [this, group] { HandlePrimaryGroupComboChange(group); });
    TFlashComboBox* function = form->GetFunctionComboByKeyNumber(n);
    // The choice is written to the key's MacroFunctionTemplate. Unlike the groups, which sort
    // ascending, the functions are left unsorted.
    PrepareFlashComboBox(function, PrimaryFunctionList.get(), "", FKeyLinks[n - 1], "MacroFunctionTemplate", true,
                         umChange, "", false, umChange, fssNone);
    QObject::connect(function, &TFlashComboBox::Changed, form,
                     [this, function] { HandleFormFunctionComboChange(function); });
  }
}

void TddPad4::InitialiseGraphic() {
  Faceplate->SetGraphic("UnitFaces", TypeCode());
  TfrmPad4* form = Pad4Form();
  for (int n = 1; n <= TfrmPad4::KeyCount; ++n)
    SetSpeedButtonGlyph(form->GetFunctionExtensionButtonByKeyNumber(n), "ButtonIcons", "Details");
  form->FormCreate();
}

// Choosing a group for a key that drives several blocks returns it to one block.
void TddPad4::HandlePrimaryGroupComboChange(QObject* Sender) { ReturnKeyToOneBlock(Sender); }

void TddPad4::HandleFormFunctionComboChange(QObject* Sender) {
  auto* combo = qobject_cast<TFlashComboBox*>(Sender);
  // A change that arrives while the list is still open is ignored, so moving through the open list
  // brings up no pair offer and no dialog.
  if (!combo || combo->DroppedDown()) return;
  const int number = Pad4Form()->GetKeyNumberByControl(combo);
  AttemptKeyPair(number);
  AttemptExtensionClick(number);
}

// Keys 1 and 2, and 3 and 4, make pairs; the second of a pair offers nothing.
void TddPad4::AttemptKeyPair(int KeyNumber) {
  // Zero stands for no partner: key 3 gives 4, key 4 gives 0 and nothing is offered.
  const int partner = KeyNumber == 1 ? 2 : KeyNumber == 3 ? 4 : 0;
  if (partner) OfferKeyPair(KeyNumber, partner);
}

void TddPad4::HandleFormFunctionExtension(int KeyNumber) {
  TCoreKeyInputUnit* unit = KeyObject();
  // The number is checked against the unit's own keys, not the form's rows, before it becomes a
  // list index: key 3 is item 2.
  QVAAssert(KeyNumber >= 1 && KeyNumber <= unit->InputKeys->GetCount(), "Invalid Key Number");
  ExecuteDialog_FunctionDetails(unit->InputKeys->GetItem(KeyNumber - 1));
}

void TddPad4::KelvoUnitApplicationChanged() {
  TddKeyBASE::KelvoUnitApplicationChanged();
  // The functions on offer depend on the primary application, so the list has to be loaded again
  // when that changes.
  PopulateMacroFunctions();
}

void TddPad4::KelvoUnitInputKeyChanged(TInputKey* Key, bool FromIndicator) {
  TddKeyBASE::KelvoUnitInputKeyChanged(Key, FromIndicator);
  // The base class is told even without a key or form; the refresh below needs both. It does not
  // look at FromIndicator, so an indicator's change refreshes its key as well.
  if (!Key || !Pad4Form()) return;
  PopulateFunctionMultipleText(Key);
  PopulateFunctionExtensionButton(Key);
  PopulateKeyPairings();
}

void TddPad4::FormPageControlChanged() {
  TddKeyBASE::FormPageControlChanged();
  TfrmPad4* form = Pad4Form();
  if (!form) return;
  QWidget* page = form->pcMain->currentWidget();
  // Both controllers hear of each page change, so the one whose page is left is told it no longer
  // shows. The null checks cover changes that come before EmbedPages has made them.
  if (KeyFunctionsController) KeyFunctionsController->SetNowShowing(page == form->tsKeyFunctions);
  if (BlocksController) BlocksController->SetNowShowing(page == form->tsBlocks);
}
