/*
 * Runs the Vira key dialog from the class check to the notes shown before saving. ValidateObject
 * turns the unit's class into a model index, which decides which keys show, where they stand and
 * which faceplate is drawn. Initialise then builds form, key panel, links and pages in a fixed
 * order, because later steps read what earlier ones set. After that, combo, page and key events
 * take over, and each key's group chooser is bound anew to groups or scenes as its function
 * requires. The virtual steps let a derived director put in its own form, panel and layout.
 */
#include "QVA_TddPadM8.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

#include "QVA_Dialogs.h"
#include "QVA_Exception.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_MicroButtons.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TcdKeyInputBlocks8.h"
#include "QVA_TcdKeyMicroFunctions.h"
#include "QVA_TcdLightLevelRestore8.h"
#include "QVA_TcdUnitGlobal.h"
#include "QVA_TcdViraInputIndicators8.h"
#include "QVA_TcdViraInputKeys.h"
#include "QVA_TcdViraSceneGroups.h"
#include "QVA_TfrmKeyInputBlocks8.h"
#include "QVA_TfrmKeyInputFaceplate.h"
#include "QVA_TfrmLightLevelRestore8.h"
#include "QVA_TfrmPadM8.h"
#include "QVA_TfrmUnitGlobal.h"
#include "QVA_TfrmViraInputIndicators8.h"
#include "QVA_TfrmViraInputKeys.h"
#include "QVA_TfrmViraSceneGroups.h"
#include "TFlashComboBox.h"
#include "QVA_TddKelvoUnit.h"

QVA_REGISTER_CLASS(TddPadM8);

namespace {


struct TViraModel {
  TClass Class;
  // Handed to SetGraphic by InitialiseGraphic as the picture name under "UnitFaces".
  const char* Faceplate;
};

// The class test runs in this order; the model index is the place plus one.
const std::array<TViraModel, 13>& ViraModels() {
  // The order of the rows is fixed: ModelShowsKey, InitialiseFormMode and UnitInformationGather
  // compare against the resulting numbers, for instance 10 to 13 for PADM2 to PADM8. As a local
  // static the table is built on the first call, not among the statics set up at program start.
  static const std::array<TViraModel, 13> models = {{
      {TPADA1_A::StaticClass(), "PADA1"},
      {TPADAV2_A::StaticClass(), "PADAV2"},
      {TPADA3_A::StaticClass(), "PADA3"},
      {TPADAV4_A::StaticClass(), "PADAV4"},
      {TPADA6_A::StaticClass(), "PADA6"},
      {TPADA8_A::StaticClass(), "PADA8"},
      {TPADB2_A::StaticClass(), "PADB2"},
      {TPADB4_A::StaticClass(), "PADB4"},
      {TPADB6_A::StaticClass(), "PADB6"},
      {TPADM2_A::StaticClass(), "PADM2"},
      {TPADM4_A::StaticClass(), "PADM4"},
      {TPADM6_A::StaticClass(), "PADM6"},
      {TPADM8_A::StaticClass(), "PADM8"},
  }};
  return models;
}

// Whether model index Model shows key Number.
bool ModelShowsKey(int Model, int Number) {
  auto in = [Model](std::initializer_list<int> Models) {
    for (int m : Models)
      if (m == Model) return true;
    return false;
  };
  switch (Number) {
    case 1:
      return Model >= 1 && Model <= 13;
    case 2:
      return Model >= 2 && Model <= 13;
    case 3:
    case 4:
      // Keys 3 and 4 share one list, from which key 4 drops model 3. So PADA3 (3) shows keys 1 to
      // 3, while PADB2 (7) and PADM2 (10) stop at key 2.
      return in({3, 4, 5, 6, 8, 9, 11, 12, 13}) && (Number == 3 || Model != 3);
    case 5:
    case 6:
      return in({5, 6, 9, 12, 13});
    case 7:
    case 8:
      // Only PADA8 (6) and PADM8 (13) show all eight keys.
      return in({6, 13});
    default:
      return false;
  }
}

// Decides whether a key gets a details button. A type left out here has no button, although
// HandleFormFunctionExtension would still open the general details dialog for it.
bool HasDetails(TKeyMacroFunctionType Type) {
  switch (Type) {
    case kfDimmer:
    case kfTimer:
    case kfPreset1:
    case kfPreset2:
    case kfTrigger1:
    case kfTrigger2:
    case kfScene:
    case kfSceneModify:
      return true;
    default:
      return false;
  }
}

const char* const FirmwareSceneNote =
    "Vira Units with firmware version 1.4.00 have an issue where Scenes may not \r\n"
    "be remotely triggered if the 'Change brightness after a key is pressed' \r\n"
    "feature is enabled on the unit.";
const char* const TriggerLevelZeroNote =
    "This unit has a key programmed as a Trigger with an Action Selector \r\n"
    "at Address 0 (zero). Note that this key will only trigger once, and \r\n"
    "the unit will not recognise subsequent triggers.  The correct \r\n"
    "behaviour can be achieved by using a Scene on this key instead. ";
// The unit held "Ignore first keypress" on with its night light off; the
// Indicators page turned it off as it showed the unit.
const char* const FirstKeyClearedNote =
    "'Ignore first keypress' was on while the night light is off; it works only \r\n"
    "with the night light on, so it has been turned off and is saved off.";

}  // namespace

TddPadM8::TddPadM8() = default;

// The group chooser handlers capture this object, and the panel holding the choosers is freed
// later, in the base destructor. They are cut here so that no change signal sent during that
// teardown reaches a director already half destroyed.
TddPadM8::~TddPadM8() {
  for (QMetaObject::Connection& c : FGroupComboChange) QObject::disconnect(c);
}

TfrmPadM8* TddPadM8::PadM8Form() const { return dynamic_cast<TfrmPadM8*>(Form); }

void TddPadM8::ValidateObject() {
  TObject* unit = GetKelvoUnit();
  // The first row whose class the unit is or descends from wins, so a TPADA3_A, found at i = 2,
  // gives index 3. A null unit matches no row and ends in the same message and exception as a
  // wrong class.
  for (size_t i = 0; i < ViraModels().size(); ++i)
    if (unit && unit->ClassType()->InheritsFrom(ViraModels()[i].Class)) {
      FModelIndex = static_cast<uint8_t>(i + 1);
      return;
    }
  FModelIndex = 0;
  QVAError(IncompatibleObjectMessage);
  throw EDirectorFailed("Attempted to use dialog with incompatible object");
}

// Initialise uses PadM8Form() without a null test, so an override must also create a form that
// casts to TfrmPadM8.
void TddPadM8::CreateForm() { Form = amgSkerry()->CreateForm<TfrmPadM8>(); }

void TddPadM8::Initialise() {
  // Comes first so that an incompatible unit raises EDirectorFailed before any form or link is
  // built.
  ValidateObject();
  TddKeyBASE::Initialise();
  // Nothing below may run twice: BuildKeyLinks would append a second set of links and the pages
  // would be embedded again.
  if (Flag || Form) return;
  CreateForm();
  InitialiseKeyPanel();
  TfrmPadM8* form = PadM8Form();
  KeyPanel->OnFunctionExtension = [this](int KeyNumber) { HandleFormFunctionExtension(KeyNumber); };
  form->OnPageControlChanged = [this](QObject*) { HandleFormPageControlChange(); };
  TKelvoViraInputUnit* unit = KeyObject();
  form->SetData(unit);
  // The unit must be in UnitLink before the links below are loaded, since the application link and
  // every key link resolve their expressions from it.
  UnitLink->SetFlashObject(unit);
  ApplicationLink->GetFlashController()->SetRootLink(UnitLink);
  ApplicationLink->GetFlashController()->SetExpression("ApplicationObject");
  ApplicationLink->Loaded();
  BuildKeyLinks();
  // Needs the key panel, because the faceplate is placed on its graphic panel, and must precede
  // InitialiseGraphic, which draws on that faceplate.
  EmbedPages();
  PopulateMacroFunctions();
  PopulateMacroFunctions2();
  // The order matters. InitialiseForm sets the nil texts that InitialiseGroupCombos reads back,
  // and InitialiseFormMode hides the unused choosers, whose hidden state then decides whether
  // their micro buttons appear.
  InitialiseForm();
  InitialiseFormMode();
  InitialiseGroupCombos();
  InitialiseFunctionCombos();
  InitialiseGraphic();
  SetupFlashHooks();
  InstallUnitDecisionHandler();
  form->pnlNormal->setFocus();
}

void TddPadM8::EmbedPages() {
  TfrmPadM8* form = PadM8Form();
  TKelvoViraInputUnit* unit = KeyObject();
  EmbedUnitPages();
  // A derived director can switch off the Blocks or the Indicators page. The controller then stays
  // null, which is why FormPageControlChanged tests the pointers before using them.
  if (!ViraBlockTabDisabled()) {
    auto* blocksForm = new TfrmKeyInputBlocks8(form->tsBlocks);
    auto* blocks = new TcdKeyInputBlocks8();
    BlocksForm = blocksForm;
    BlocksController = blocks;
    blocks->Initialise(blocksForm, unit);
  }
  Faceplate = new TfrmKeyInputFaceplate(KeyPanel->GetGraphicPanel());
  TcdBase::InitialiseFormAsTab(Faceplate);
  if (!IndicatorTabDisabled()) {
    auto* indicatorsForm = new TfrmViraInputIndicators8(form->tsIndicators);
    auto* indicators = new TcdViraInputIndicators8();
    IndicatorsForm = indicatorsForm;
    IndicatorsController = indicators;
    indicators->Initialise(indicatorsForm, unit);
  }
  TfrmViraSceneGroups* scenes = nullptr;
  ScenesController = TcdViraSceneGroups::CreateInitialised(scenes, unit, form->tsScenes);
  ScenesForm = scenes;
}

void TddPadM8::EmbedUnitPages() {
  TfrmPadM8* form = PadM8Form();
  EmbedKeyPages(form->tsGlobal, form->tsPowerFail, new TfrmKeyMicroFunctions8(form->tsKeyFunctions));
}

void TddPadM8::InitialiseKeyPanel() {
  KeyPanel = TcdViraInputKeys::CreateInitialisedVira(KeysFlatForm, KeyObject(), PadM8Form()->pnlNormal);
  KeyPanelForm = KeysFlatForm;
}

void TddPadM8::SetValues() {
  TddKeyBASE::SetValues();
  QVAAssert(KeyObject() != nullptr, "FoundationObject not set");
  QVAAssert(PadM8Form() != nullptr, "PadM8Form not created");
}

void TddPadM8::VisibleKey(int KeyNumber, bool Visible) {
  KeyPanel->SetComponentKeyGroupVisible(KeyNumber, Visible);
  if (TcdGroupComboMicroButtons* buttons = KeyPanel->GetGroupComboIconsByKeyNumber(KeyNumber))
    buttons->setVisible(Visible);
}

// Moves widgets only: bindings, visibility and key numbers stay as they are, so key A's controls
// are still found under A. A part that either key lacks is left where it stands.
void TddPadM8::SwapKeys(int A, int B) {
  auto swap = [](QWidget* X, QWidget* Y) {
    if (!X || !Y) return;
    const QPoint at = X->pos();
    X->move(Y->pos());
    Y->move(at);
  };
  swap(KeyPanel->GetGroupComboByKeyNumber(A), KeyPanel->GetGroupComboByKeyNumber(B));
  swap(KeyPanel->GetGroupComboIconsByKeyNumber(A), KeyPanel->GetGroupComboIconsByKeyNumber(B));
  swap(KeyPanel->GetGroupLabelByKeyNumber(A), KeyPanel->GetGroupLabelByKeyNumber(B));
  swap(KeyPanel->GetFunctionComboByKeyNumber(A), KeyPanel->GetFunctionComboByKeyNumber(B));
  swap(KeyPanel->GetFunctionLabelByKeyNumber(A), KeyPanel->GetFunctionLabelByKeyNumber(B));
  swap(KeyPanel->GetFunctionExtensionButtonByKeyNumber(A), KeyPanel->GetFunctionExtensionButtonByKeyNumber(B));
}

void TddPadM8::InitialiseFormMode() {
  for (int n = 1; n <= KeyCount; ++n) VisibleKey(n, ModelShowsKey(FModelIndex, n));
  // The one-column models stand their keys one under another on the left.
  if (FModelIndex >= 2 && FModelIndex <= 4) {
    SwapKeys(6, 7);
    SwapKeys(4, 6);
    SwapKeys(2, 3);
    SwapKeys(3, 5);
  }
}

void TddPadM8::InitialiseGraphic() {
  // Index 0 leaves the faceplate alone, which TddViraPro relies on for the models it draws itself.
  if (FModelIndex >= 1 && FModelIndex <= ViraModels().size())
    Faceplate->SetGraphic("UnitFaces", ViraModels()[FModelIndex - 1].Faceplate);
}

void TddPadM8::InitialiseGroupCombo(int KeyNumber) {
  TKelvoViraInputUnit* unit = KeyObject();
  // InitialiseGroupCombos asks for every key of the unit; numbers beyond the eight rows of the
  // panel end here.
  if (KeyNumber < 1 || KeyNumber > unit->InputKeys->GetCount() || KeyNumber > KeyCount) return;
  TInputKey* key = unit->InputKeys->GetItem(KeyNumber - 1);
  TFlashComboBox* combo = KeyPanel->GetGroupComboByKeyNumber(KeyNumber);
  // This method runs again whenever the key changes, so the old handler is dropped first;
  // otherwise each run would add one more. Both controllers are switched off as well while the
  // chooser is bound to another list.
  QObject::disconnect(FGroupComboChange[size_t(KeyNumber - 1)]);
  combo->GetFlashController()->SetActive(false);
  combo->GetFlashListController()->SetActive(false);
  QLabel* label = KeyPanel->GetGroupLabelByKeyNumber(KeyNumber);
  TcdGroupComboMicroButtons* buttons = KeyPanel->GetGroupComboIconsByKeyNumber(KeyNumber);
  const std::string number = std::to_string(KeyNumber);
  const std::string index = std::to_string(KeyNumber - 1);
  const std::string nilText = combo->GetFlashController()->GetNilRepresentation();
  // A scene key chooses from the unit's scenes and writes to its Scene property. A scene modify
  // key has nothing to choose, so its chooser stays unbound and disabled. Any other key chooses
  // from the groups of its own application: key 3 lists "InputKeys[2].Application.Groups".
  if (key->GetIsSceneInvokeKey()) {
    label->setText(QString::fromStdString("Key " + number + " Scene"));
    buttons->hide();
    combo->setEnabled(true);
    PrepareFlashComboBox(combo, UnitLink, "Scenes", KeyLink(KeyNumber - 1), "ExtensionVira.Scene", false, umExit,
                         nilText, false, umChange, fssNone);
    FGroupComboChange[size_t(KeyNumber - 1)] = QObject::connect(
        combo, &TFlashComboBox::Changed, combo, [this, combo] { HandleSceneComboChange(combo); });
  } else if (key->GetIsSceneModifyKey()) {
    label->setText(QString::fromStdString("Key " + number));
    buttons->hide();
    combo->setEnabled(false);
  } else {
    label->setText(QString::fromStdString("Key " + number + " Group"));
    // isHidden() tells whether the chooser itself was hidden by VisibleKey. isVisible() would also
    // be false while the form is not yet on screen, and the buttons would be lost.
    buttons->setVisible(!combo->isHidden());
    combo->setEnabled(true);
    key->GetApplicationForKey();
    PrepareFlashComboBox(combo, UnitLink, "InputKeys[" + index + "].Application.Groups", KeyLink(KeyNumber - 1),
                         "PrimaryGroup", false, umExit, nilText, false, umChange, fssAscending);
    FGroupComboChange[size_t(KeyNumber - 1)] = QObject::connect(
        combo, &TFlashComboBox::Changed, combo, [this, combo] { HandlePrimaryGroupComboChange(combo); });
  }
}

void TddPadM8::InitialiseFunctionCombos() {
  const int keys = std::min(KeyObject()->InputKeys->GetCount(), KeyCount);
  for (int n = 1; n <= keys; ++n) {
    TFlashComboBox* function = KeyPanel->GetFunctionComboByKeyNumber(n);
    // Connected once here and kept, while RefreshFunctionComboAppLink only changes the binding.
    // Calling this method again would make each choice act twice.
    QObject::connect(function, &TFlashComboBox::Changed, function,
                     [this, function] { HandleFunctionComboChange(function); });
    RefreshFunctionComboAppLink(n);
  }
}

void TddPadM8::RefreshFunctionComboAppLink(int KeyNumber) {
  TKelvoViraInputUnit* unit = KeyObject();
  if (KeyNumber < 1 || KeyNumber > unit->InputKeys->GetCount() || KeyNumber > KeyCount) return;
  TFlashCollectionVariable* list = FunctionListForKey(unit->InputKeys->GetItem(KeyNumber - 1));
  TFlashComboBox* function = KeyPanel->GetFunctionComboByKeyNumber(KeyNumber);
  function->GetFlashController()->SetActive(false);
  function->GetFlashListController()->SetActive(false);
  PrepareFlashComboBox(function, list, "", KeyLink(KeyNumber - 1), "MacroFunctionTemplate", true, umExit, "", false,
                       umChange, fssNone);
}

bool TddPadM8::FunctionHasDetails(int Type) { return HasDetails(static_cast<TKeyMacroFunctionType>(Type)); }

TFlashCollectionVariable* TddPadM8::FunctionListForKey(TInputKey* Key) {
  // Every state other than kaSecondary falls back to the primary list.
  return Key->GetApplicationState() == kaSecondary ? SecondaryFunctionList.get() : PrimaryFunctionList.get();
}

void TddPadM8::HandleFunctionComboChange(QObject* Sender) {
  auto* combo = qobject_cast<TFlashComboBox*>(Sender);
  // Signals sent while the chooser is being rebound (controller inactive) or while its list is
  // still open are not a finished choice, and would offer a pair or open details too early.
  if (!combo || !combo->GetFlashController()->GetActive() || combo->DroppedDown()) return;
  const int number = KeyPanel->GetKeyNumberByFunctionCombo(combo);
  // The pair is offered and the choice checked before the details open, so a derived
  // CheckFunctionSelection can still act on the key first.
  AttemptKeyPair(number);
  CheckFunctionSelection(number);
  AttemptExtensionClick(number);
}

void TddPadM8::PopulateFunctionExtensionButton(TInputKey* Key) {
  const int number = KeyObject()->InputKeys->IndexOf(Key) + 1;
  if (number < 1 || number > KeyCount) return;
  TKeyMacroFunctionTemplate* function = Key->GetMacroFunctionTemplate();
  KeyPanel->GetFunctionExtensionButtonByKeyNumber(number)->setVisible(function &&
                                                                      HasDetails(function->GetFunctionType()));
}

void TddPadM8::PopulateFunctionMultipleText(TInputKey* Key) {
  const int number = KeyObject()->InputKeys->IndexOf(Key) + 1;
  if (number < 1 || number > KeyCount) return;
  // The chooser shows this text when the key has no single group. Scene modify is tested first, so
  // such a key reads "<Scene Modify>" even if it also has several blocks.
  const char* text = Key->GetIsSceneModifyKey()      ? "<Scene Modify>"
                     : Key->HasMultipleKeyBlocks() ? "<Multiple>"
                                                   : "<Unassigned>";
  TFlashComboBox* combo = KeyPanel->GetGroupComboByKeyNumber(number);
  combo->GetFlashController()->SetNilRepresentation(text);
}

void TddPadM8::FormPageControlChanged() {
  TddViraBASE::FormPageControlChanged();
  TfrmPadM8* form = PadM8Form();
  if (!form) return;
  QWidget* page = form->pcMain->currentWidget();
  // Each controller is told on every page change whether its page is in front, so the one just
  // left hears false. The scenes page is instead refilled each time it comes up.
  if (KeyFunctionsController) KeyFunctionsController->SetNowShowing(page == form->tsKeyFunctions);
  if (BlocksController) BlocksController->SetNowShowing(page == form->tsBlocks);
  if (!IndicatorTabDisabled() && IndicatorsController)
    IndicatorsController->SetNowShowing(page == form->tsIndicators);
  if (page == form->tsScenes && ScenesController) ScenesController->Populate();
}

void TddPadM8::SceneComponentsChanged() {
  TddViraBASE::SceneComponentsChanged();
  TfrmPadM8* form = PadM8Form();
  // Needed only while the scenes page is in front; otherwise FormPageControlChanged refills it
  // when the user turns to it.
  if (form && ScenesController && form->pcMain->currentWidget() == form->tsScenes) ScenesController->Populate();
}

void TddPadM8::UnitInformationGather() {
  TddViraBASE::UnitInformationGather();
  TKelvoViraInputUnit* unit = KeyObject();
  // A prefix test: "1.4.00" and "1.4.01" match, "1.4.10" does not. The note also needs a scene in
  // use, a key that invokes one and a brightness duration above zero.
  if (FModelIndex >= 10 && FModelIndex <= 13 && unit->GetFirmwareVersion().rfind("1.4.0", 0) == 0) {
    bool sceneKey = false;
    for (int i = 0; i < unit->InputKeys->GetCount(); ++i)
      sceneKey = sceneKey || unit->InputKeys->GetItem(i)->GetIsSceneInvokeKey();
    if (unit->GetSceneManager()->GetNumberOfScenesInUse() > 0 && sceneKey &&
        unit->GetKeyPressBrightnessDuration() > 0)
      UnitInformationAdd(FirmwareSceneNote);
  }
  auto* indicators = dynamic_cast<TcdViraInputIndicators8*>(IndicatorsController);
  // If the user has switched the setting on again since it was cleared, the note would be untrue
  // and is left out.
  if (indicators && indicators->FirstKeyClearedAsShown() && !unit->FirstKeyThrowAway->AsBoolean())
    UnitInformationAdd(FirstKeyClearedNote);
  for (int i = 0; i < unit->InputKeys->GetCount(); ++i)
    if (unit->InputKeys->GetItem(i)->HasTriggerLevelZero()) {
      UnitInformationAdd(TriggerLevelZeroNote);
      // One note covers the unit, however many keys are affected.
      break;
    }
}
