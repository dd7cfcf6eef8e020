/*
 * Drives the dialog of the occupancy sensors, whose four keys stand for fixed events: day
 * movement, night movement, sunset and security. Initialise builds everything in an order that
 * matters: the form, the links to unit and application, the pages, the combos and last the hooks.
 * Changes in the unit come back through the KelvoUnit overrides and a watch on the enable group,
 * while clicks on the form write straight to the unit. FKeyLinks connects each key with its group
 * combo, and FModelKind, set by ValidateObject, helps to choose the picture.
 */
#include "QVA_TddDETPIRSS.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "QVA_Dialogs.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_MicroButtons.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TDETPIR.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TcdKeyInputBlocks4.h"
#include "QVA_TcdKeyMicroFunctions.h"
#include "QVA_TcdUnitGlobal.h"
#include "QVA_TfrmDETPIRSS.h"
#include "QVA_TfrmKeyInputBlocks4.h"
#include "QVA_SensorFormParts.h"
#include "QVA_TfrmKeyInputFaceplate.h"
#include "QVA_TfrmKeyMicroFunctions.h"
#include "QVA_TfrmUnitGlobal.h"
#include "TFlashComboBox.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_UnitAddresses.h"

QVA_REGISTER_CLASS(TddDETPIRSS);
QVA_REGISTER_CLASS(TnmDETPIRSS);
QVA_REGISTER_CLASS(TnmDETPIR);

namespace {
// The occupancy sensor of this catalogue number looks like a DETPIR.
const char* const DETPIRLookalikeCatalogNumber = "7813K";
// In key order, as are the captions and hints below. The same letters stand in brackets in the
// long captions of InitialiseFormMode, so a change here has to be made there too.
const std::array<std::string, 4> KeyShortCaptions = {"LI", "DA", "SS", "SE"};
}  // namespace

TddDETPIRSS::TddDETPIRSS() = default;

TddDETPIRSS::~TddDETPIRSS() {
  // Pairs with InstallUnitDecisionHandler in Initialise.
  RemoveUnitDecisionHandler();
  // The watch calls back into this director, so it ends before the parts that its handler touches
  // are taken down.
  FEnableGroupWatch.reset();
  // The pointers are cleared before the owner of the links is shut down, so none of them is left
  // pointing at a link that is gone.
  for (TFlashExpressionLink*& link : FKeyLinks) link = nullptr;
  FKeyLinkOwner.Destroying();
  // The faceplate is a bare form without a controller, hence the null director.
  FreeDirectorAndForm(nullptr, Faceplate);
  Faceplate = nullptr;
  FreeDirectorAndForm(BlocksController, BlocksForm);
  // Covers the four key combos and the enable group. A slot that is empty yields null, which
  // delete ignores.
  for (auto& buttons : FGroupButtons) delete buttons.data();
}

// Sets the kind to 1 for a DETPIR, 2 for any other DETPIRSS and 0 before it throws. Initialise
// reads 0 as not yet validated, and InitialiseGraphic uses 1 to choose the picture.
void TddDETPIRSS::ValidateObject() {
  TKELVOUnit* unit = GetKelvoUnit();
  // Every DETPIR is also a DETPIRSS, so it is asked first.
  if (dynamic_cast<TDETPIR*>(unit)) {
    FModelKind = 1;
  } else if (dynamic_cast<TDETPIRSS*>(unit)) {
    FModelKind = 2;
  } else {
    FModelKind = 0;
    QVAError(IncompatibleObjectMessage);
    throw EDirectorFailed("Attempted to use dialog with incompatible object");
  }
}

TDETPIRSS* TddDETPIRSS::KeyObject() const { return dynamic_cast<TDETPIRSS*>(GetKelvoUnit()); }
TfrmDETPIRSS* TddDETPIRSS::DETForm() const { return dynamic_cast<TfrmDETPIRSS*>(Form); }

// Numbers start at 1, so key 1 is entry 0. A number out of range throws here, while
// GetGroupComboIconsByKeyNumber answers it with null.
TFlashExpressionLink* TddDETPIRSS::GetUnitInputKeyLinkByKeyNumber(int Number) const {
  if (Number < 1 || Number > static_cast<int>(FKeyLinks.size())) throw Exception(ClassName() + " link index error.");
  return FKeyLinks[Number - 1];
}

TcdGroupComboMicroButtons* TddDETPIRSS::GetGroupComboIconsByKeyNumber(int Number) const {
  // The array has a fifth entry for the enable group. The limit of KeyCount keeps it out of reach
  // of a key number.
  if (Number < 1 || Number > TfrmDETPIRSS::KeyCount) return nullptr;
  return FGroupButtons[Number - 1];
}

void TddDETPIRSS::Initialise() {
  if (!FModelKind) ValidateObject();
  TddKeyBASE::Initialise();
  // A second call stops here, so the form, its connections and the pages are made once.
  if (Form) return;
  auto* form = amgSkerry()->CreateForm<TfrmDETPIRSS>();
  Form = form;
  form->OnKeyFunctionExtension = [this](int KeyNumber) { HandleFormFunctionExtension(KeyNumber); };
  QObject::connect(form->chkPad2UsePad1, &QCheckBox::clicked, form, [this] { HandleFormUseNightSettings(); });
  TDETPIRSS* unit = KeyObject();
  form->SetData(unit);
  // The application link starts from the unit link, so the unit is set first. InitialiseCombos
  // takes its list of groups from the application link and needs both in place.
  UnitLink->SetFlashObject(unit);
  ApplicationLink->GetFlashController()->SetRootLink(UnitLink);
  ApplicationLink->GetFlashController()->SetExpression("ApplicationObject");
  ApplicationLink->Loaded();
  // Fills FKeyLinks, which InitialiseCombos binds to the group combos, so it has to come before
  // that call.
  LinkKeys(FKeyLinkOwner, FKeyLinks.data(), FKeyLinks.size());
  FEnableGroupWatch = std::make_unique<TFlashObjectExpressionLink>();
  FEnableGroupWatch->SetFlashObject(unit);
  FEnableGroupWatch->SetExpression("EnableGroup");
  // The handler is set before the watch is made active, so a change reported on activation is not
  // lost.
  FEnableGroupWatch->SetOnExpressionChange([this](TObject*, TFlashElement*, const std::string&) {
    UpdateEnableGroupOptions();
  });
  FEnableGroupWatch->SetActive(true);
  for (int n = 1; n <= TfrmDETPIRSS::KeyCount; ++n)
    FGroupButtons[n - 1] = new TcdGroupComboMicroButtons(form->GetGroupComboByKeyNumber(n), false);
  // Index 4 follows the four keys, which use 0 to 3.
  FGroupButtons[4] = new TcdGroupComboMicroButtons(form->cmbEnableGroup, false);

  // Comes before InitialiseFormMode, which labels the key functions and blocks pages, and before
  // InitialiseGraphic, which draws on the faceplate. All of these are made here.
  EmbedPages();
  PopulateMacroFunctions();
  InitialiseForm();
  InitialiseFormMode();
  InitialiseCombos();
  InitialiseGraphic();
  FitNormalPanel(form);
  SetupFlashHooks();
  InstallUnitDecisionHandler();
  // Called once directly, so the options are right at the start without waiting for the watch to
  // report a change.
  UpdateEnableGroupOptions();
  // The tick is worked out from the unit: it is set when the first two keys compare as having the
  // same blocks.
  SetCheckboxChecked(form->chkPad2UsePad1,
                     unit->InputKeys->GetItem(0)->CompareBlocks(unit->InputKeys->GetItem(1)));
  form->GetGroupComboByKeyNumber(1)->setFocus();
}

void TddDETPIRSS::EmbedPages() {
  TfrmDETPIRSS* form = DETForm();
  TDETPIRSS* unit = KeyObject();
  GlobalForm = new TfrmUnitGlobal(form->tsGlobal);
  GlobalController = new TcdUnitGlobal();
  GlobalController->Initialise(GlobalForm, unit);
  KeyFunctionsForm = new TfrmKeyMicroFunctions(form->tsKeyFunctions);
  KeyFunctionsController = new TcdKeyMicroFunctions();
  KeyFunctionsController->Initialise(KeyFunctionsForm, unit->InputKeys);
  KeyFunctionsForm->btnSetDefaults->setVisible(true);
  // The page is the context of the connection, so Qt drops the connection when the page is
  // destroyed and the lambda is not called after that.
  QObject::connect(KeyFunctionsForm->btnSetDefaults, &QPushButton::clicked, KeyFunctionsForm,
                   [this] { HandleSetDefaultsClick(); });
  BlocksForm = new TfrmKeyInputBlocks4(form->tsBlocks);
  BlocksController = new TcdKeyInputBlocks4();
  BlocksController->Initialise(BlocksForm, unit);
  Faceplate = new TfrmKeyInputFaceplate(form->pnlGraphic);
  TcdBase::InitialiseFormAsTab(Faceplate);
}

void TddDETPIRSS::SetValues() {
  TddKeyBASE::SetValues();
  QVAAssert(KeyObject() != nullptr, "FoundationObject not set");
  QVAAssert(DETForm() != nullptr, "DETForm not created");
}

void TddDETPIRSS::PopulateMacroFunctions() { LoadPrimaryFunctionList(); }

void TddDETPIRSS::InitialiseForm() {
  TDETPIRSS* unit = KeyObject();
  // Both limits are needed: the unit may have fewer keys than the form has rows, or more.
  for (int i = 0; i < unit->InputKeys->GetCount() && i < TfrmDETPIRSS::KeyCount; ++i) {
    PopulateFunctionMultipleText(unit->InputKeys->GetItem(i));
    PopulateFunctionExtensionButton(unit->InputKeys->GetItem(i));
  }
}

void TddDETPIRSS::InitialiseFormMode() {
  TfrmDETPIRSS* form = DETForm();
  const char* const captions[] = {"Day-time Movement (LI)", "Night-time Movement (DA)", "Sunset to Sunrise (SS)",
                                  "Security (SE)"};
  for (int i = 0; i < TfrmDETPIRSS::KeyCount; ++i) form->lblPad[i]->setText(captions[i]);
  form->chkPad2UsePad1->setText("Use same response settings as 'Day-time Movement'");
  KeyFunctionsForm->SetAllKeyLabels(KeyShortCaptions);
  BlocksForm->SetAllKeyLabels("Features using Block", KeyShortCaptions);
}

void TddDETPIRSS::InitialiseCombos() {
  TfrmDETPIRSS* form = DETForm();
  for (int n = 1; n <= TfrmDETPIRSS::KeyCount; ++n) {
    TFlashComboBox* group = form->GetGroupComboByKeyNumber(n);
    // The list shows the application's groups, and the choice is bound to the PrimaryGroup of the
    // key behind the link. Key 1 uses link 0.
    PrepareFlashComboBox(group, ApplicationLink, "Groups", FKeyLinks[n - 1], "PrimaryGroup", false, umChange,
                         group->GetFlashController()->GetNilRepresentation(), false, umChange, fssAscending);
    QObject::connect(group, &TFlashComboBox::Changed, form, [this, group] { HandlePrimaryGroupComboChange(group); });
  }
  // The enable group belongs to the unit and not to a key, so both the list and the value start
  // from the unit link. The list reaches the same groups through the longer path.
  PrepareFlashComboBox(form->cmbEnableGroup, UnitLink, "ApplicationObject.Groups", UnitLink, "EnableGroup", false,
                       umChange, "", false, umChange, fssAscending);
  (KeyObject()->GetEnableGroupOff() ? form->rdbDisables : form->rdbEnables)->setChecked(true);
  // Both buttons share one handler that reads only rdbDisables. A click on either therefore stores
  // the right value: true for Disables, false for Enables.
  for (QRadioButton* button : {form->rdbEnables, form->rdbDisables})
    QObject::connect(button, &QRadioButton::clicked, form,
                     [this, form] { KeyObject()->SetEnableGroupOff(form->rdbDisables->isChecked()); });
}

void TddDETPIRSS::InitialiseGraphic() {
  FFaceName = "DETPIRSS";
  // The picture follows the unit's class first. A unit of the other class still gets the DETPIR
  // face when its catalogue number is the lookalike's.
  if (FModelKind == 1 || KeyObject()->CatalogNumber->GetAsString() == DETPIRLookalikeCatalogNumber)
    FFaceName = "DETPIR";
  Faceplate->SetGraphic("UnitFaces", FFaceName);
  TfrmDETPIRSS* form = DETForm();
  const char* const hints[] = {"Select the Group to be manipulated by the Day-time Movement Event",
                               "Select the Group to be manipulated by the Night-time Movement Event",
                               "Select the Group to be manipulated by the Sunset Event",
                               "Select the Group to be manipulated by the Security Event"};
  for (int n = 1; n <= TfrmDETPIRSS::KeyCount; ++n) ComponentHint(form->GetGroupComboByKeyNumber(n), hints[n - 1]);
  // Stops one short of KeyCount, so keys 1 to 3 get the details button and the security key does
  // not. PopulateFunctionExtensionButton keeps to the same limit.
  for (int n = 1; n < TfrmDETPIRSS::KeyCount; ++n) {
    SetSpeedButtonGlyph(form->GetFunctionExtensionButtonByKeyNumber(n), "ButtonIcons", "Details");
    ComponentHint(form->GetFunctionExtensionButtonByKeyNumber(n), "Edit the details for this Function");
  }
}

void TddDETPIRSS::PopulateFunctionExtensionButton(TInputKey* Key) {
  const int number = KeyObject()->InputKeys->IndexOf(Key) + 1;
  if (number < 1 || number > TfrmDETPIRSS::KeyCount) return;
  TKeyMacroFunctionTemplate* function = Key->GetMacroFunctionTemplate();
  // Without a template the box keeps the text it had.
  if (function) DETForm()->GetFunctionEditBoxByKeyNumber(number)->setText(QString::fromStdString(function->GetDescription()));
  // Key 3 passes this test and has its button enabled; key 4 gets only its text.
  if (number < TfrmDETPIRSS::KeyCount) DETForm()->GetFunctionExtensionButtonByKeyNumber(number)->setEnabled(true);
}

void TddDETPIRSS::PopulateFunctionMultipleText(TInputKey* Key) {
  const int number = KeyObject()->InputKeys->IndexOf(Key) + 1;
  if (number < 1 || number > TfrmDETPIRSS::KeyCount) return;
  ShowMultipleBlocks(DETForm()->GetGroupComboByKeyNumber(number), Key);
}

void TddDETPIRSS::HandlePrimaryGroupComboChange(QObject* Sender) { ReturnKeyToOneBlock(Sender); }

void TddDETPIRSS::HandleFormFunctionExtension(int KeyNumber) {
  TDETPIRSS* unit = KeyObject();
  QVAAssert(KeyNumber >= 1 && KeyNumber <= unit->InputKeys->GetCount(), "Invalid Key Number");
  // Opens the timer dialog whatever function the key has; there is no test of the type here.
  ExecuteDialog_FunctionAdvancedTimer(unit->InputKeys->GetItem(KeyNumber - 1));
}

void TddDETPIRSS::HandleFormUseNightSettings() {
  TfrmDETPIRSS* form = DETForm();
  // While the box is ticked, the second key follows the first, so its label, group combo, icons
  // and column on the blocks page are all disabled. Clearing the tick enables the same four again.
  // Index 1 is the second key.
  const bool same = form->chkPad2UsePad1->isChecked();
  KeyObject()->SetDayMovementSameAsNight(same);
  form->lblPadGroup[1]->setEnabled(!same);
  form->cmbPadGroup[1]->setEnabled(!same);
  if (FGroupButtons[1]) FGroupButtons[1]->setEnabled(!same);
  if (BlocksController) BlocksController->SetPad2ColumnEnabled(!same);
}

void TddDETPIRSS::HandleSetDefaultsClick() { KeyObject()->ApplyMicroFunctionDefaults(); }

void TddDETPIRSS::UpdateEnableGroupOptions() {
  TfrmDETPIRSS* form = DETForm();
  // The watch can call this at any time while it is active, so a missing form is accepted.
  if (!form) return;
  TKelvoGroup* group = KeyObject()->GetEnableGroup();
  // The choice between enabling and disabling means something only with a real group, so it is
  // greyed out both for no group and for the address that marks an unused one.
  form->rgEnableGroup->setEnabled(group && group->GetAddressAsInteger() != UnusedGroupAddress);
}

void TddDETPIRSS::KelvoUnitApplicationChanged() {
  TddKeyBASE::KelvoUnitApplicationChanged();
  // The function list is loaded again after the base class has dealt with the new application, so
  // that it does not stay with the old one.
  PopulateMacroFunctions();
}

void TddDETPIRSS::KelvoUnitInputKeyChanged(TInputKey* Key, bool FromIndicator) {
  TddKeyBASE::KelvoUnitInputKeyChanged(Key, FromIndicator);
  // The base class is given the change even without a key, but the two updates below need one.
  if (!Key || !DETForm()) return;
  PopulateFunctionMultipleText(Key);
  PopulateFunctionExtensionButton(Key);
}

TnmDETPIRSS::TnmDETPIRSS() {
  AllowInsert = false;
  AllowEdit = true;
  UseDirector = false;
  DirectorClass = TddDETPIRSS::StaticClass();
}

// Differs from TnmDETPIRSS only in its class. Both open the same director, which tells the models
// apart in ValidateObject.
TnmDETPIR::TnmDETPIR() {
  AllowInsert = false;
  AllowEdit = true;
  UseDirector = false;
  DirectorClass = TddDETPIRSS::StaticClass();
}

void RegisterOccupancyDialog() {
  TUnitNodeManagerFactory& factory = UnitNodeManagerFactory();
  // These four codes share one node manager, and the two codes below share the other. A new code
  // has to be added to the list whose manager it should use.
  for (const char* code : {"DETPIRSS", "DETPIROA", "DETPIRIA", "DETPIRIB"})
    factory.RegisterNodeManager(code, TnmDETPIRSS::StaticClass());
  for (const char* code : {"DETPIR", "SENSOR"}) factory.RegisterNodeManager(code, TnmDETPIR::StaticClass());
}
