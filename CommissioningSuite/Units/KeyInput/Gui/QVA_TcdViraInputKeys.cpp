/*
 * Gives uniform access by key number to the controls of four different key forms. A
 * CreateInitialised function builds the form on a host and hands it to Initialise, which works out
 * the form's kind, sets up the controls of each key and connects the details buttons. The lookups
 * then translate between key numbers, which start at 1, and the form's arrays, which start at 0. A
 * click on a details button is turned back into its key number and passed to OnFunctionExtension.
 */
#include "QVA_TcdViraInputKeys.h"

#include <QLabel>
#include <QToolButton>

#include "QVA_Exception.h"
#include "QVA_GUI.h"
#include "QVA_Graphics.h"
#include "QVA_LongAction.h"
#include "QVA_MicroButtons.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TfrmViraInputKeys.h"
#include "TFlashComboBox.h"
#include "TFlashVrBitmapCaptionButton.h"

QVA_REGISTER_CLASS(TcdViraInputKeys);

namespace {

// Hands back two objects: the form through the reference and the controller as a bare pointer that
// nothing here deletes.
template <class TForm>
TcdViraInputKeys* CreateOn(TForm*& Form, TKelvoViraInputUnit* Unit, QWidget* Host) {
  auto* controller = new TcdViraInputKeys();
  // The form must exist before its height can be compared. A host limited to 300 with a form of
  // 340 is fixed at 340; a host without a limit is left alone.
  Form = new TForm(Host);
  // A host of a fixed height grows to a panel that needs more in its font.
  if (Host->maximumHeight() < Form->height()) Host->setFixedHeight(Form->height());
  controller->Initialise(Form, Unit);
  return controller;
}

}  // namespace

TcdViraInputKeys::TcdViraInputKeys() = default;

TcdViraInputKeys::~TcdViraInputKeys() {
  // Naming FSignals as receiver removes just the connections made in Initialise and leaves the
  // form's own in place.
  if (FForm)
    for (QToolButton* button : FForm->btnKeyFunctionExtension)
      if (button) QObject::disconnect(button, nullptr, &FSignals, nullptr);
  for (auto& buttons : FGroupButtons) delete buttons.data();
}

TcdViraInputKeys* TcdViraInputKeys::CreateInitialisedVira(TfrmViraInputKeysFlat*& Form, TKelvoViraInputUnit* Unit,
                                                          QWidget* Host) {
  return CreateOn(Form, Unit, Host);
}

TcdViraInputKeys* TcdViraInputKeys::CreateInitialisedPro(TfrmViraProInputKeysFlat*& Form, TKelvoViraInputUnit* Unit,
                                                         QWidget* Host) {
  return CreateOn(Form, Unit, Host);
}

TcdViraInputKeys* TcdViraInputKeys::CreateInitialisedQMX2(TfrmViraQMXInputKeysTwoPage*& Form,
                                                          TKelvoViraInputUnit* Unit, QWidget* Host) {
  TcdViraInputKeys* controller = CreateOn(Form, Unit, Host);
  auto* pro = dynamic_cast<TCoreViraProInputUnit*>(Unit);
  // Must follow CreateOn, because HideDualApplication does nothing until Initialise has set FKind.
  // A unit that is not a TCoreViraProInputUnit counts as having no secondary application.
  if (!pro || !pro->IsSecondaryApplicationSupported()) controller->HideDualApplication();
  return controller;
}

TcdViraInputKeys* TcdViraInputKeys::CreateInitialisedQMX3(TfrmViraQMXInputKeysThreePage*& Form,
                                                          TKelvoViraInputUnit* Unit, QWidget* Host) {
  return CreateOn(Form, Unit, Host);
}

void TcdViraInputKeys::Initialise(TfrmViraInputKeysBASE* AForm, TKelvoViraInputUnit* AUnit) {
  // Set before the loop below, which lets window events run between keys; those events may already
  // call the lookups.
  FUnit = AUnit;
  FForm = AForm;
  // The first cast that fits wins, so a form class derived from another one tested here must come
  // before it.
  if (dynamic_cast<TfrmViraQMXInputKeysThreePage*>(AForm))
    FKind = vkQMXThreePage;
  else if (dynamic_cast<TfrmViraQMXInputKeysTwoPage*>(AForm))
    FKind = vkQMXTwoPage;
  else if (dynamic_cast<TfrmViraProInputKeysFlat*>(AForm))
    FKind = vkFlatViraPro;
  else
    FKind = vkFlatVira;
  const bool flat = FKind == vkFlatVira || FKind == vkFlatViraPro;
  for (int i = 0; i < KeyCount; ++i) {
    const std::string n = std::to_string(i + 1);
    QToolButton* details = AForm->btnKeyFunctionExtension[size_t(i)];
    // A lambda has no sender, so the button is captured and passed on for the key lookup.
    QObject::connect(details, &QToolButton::clicked, &FSignals,
                     [this, details] { HandleKeyNFunctionExtensionClick(details); });
    ComponentHint(AForm->cmbKeyGroup[size_t(i)], "Select the Group to be manipulated by Key " + n);
    ComponentHint(AForm->cmbKeyMacroFunction[size_t(i)], "Select the Function invoked by Key " + n);
    ComponentHint(details, "Edit the details for this Function");
    FGroupButtons[size_t(i)] = new TcdGroupComboMicroButtons(AForm->cmbKeyGroup[size_t(i)], flat);
    SetSpeedButtonGlyph(details, "ButtonIcons", "Details");
    // The keys are made while the dialog opens: the window's events are
    // processed between them.
    TLongAction::PumpIfDue();
  }
  InitialiseFormAsTab(AForm);
}

// Must not return: the lookups that end with this call have no return value after it.
void TcdViraInputKeys::IndexError() const { throw Exception(ClassName() + " form component index error."); }

// Turns a key number into an array index, so 1 gives 0 and KeyCount gives KeyCount - 1. A missing
// form is reported as an index error too.
int TcdViraInputKeys::CheckedIndex(int Number) const {
  if (FKind > vkQMXThreePage) throw Exception(ClassName() + " form type error.");
  if (!FForm || Number < 1 || Number > KeyCount) IndexError();
  return Number - 1;
}

TFlashComboBox* TcdViraInputKeys::GetGroupComboByKeyNumber(int Number) const {
  return FForm->cmbKeyGroup[size_t(CheckedIndex(Number))];
}

QLabel* TcdViraInputKeys::GetGroupLabelByKeyNumber(int Number) const {
  return FForm->lblKeyGroup[size_t(CheckedIndex(Number))];
}

TFlashComboBox* TcdViraInputKeys::GetFunctionComboByKeyNumber(int Number) const {
  return FForm->cmbKeyMacroFunction[size_t(CheckedIndex(Number))];
}

QLabel* TcdViraInputKeys::GetFunctionLabelByKeyNumber(int Number) const {
  return FForm->lblKeyMacroFunction[size_t(CheckedIndex(Number))];
}

QToolButton* TcdViraInputKeys::GetFunctionExtensionButtonByKeyNumber(int Number) const {
  return FForm->btnKeyFunctionExtension[size_t(CheckedIndex(Number))];
}

// Unlike the getters above, a number out of range gives null instead of an exception, so callers
// must test the result.
TcdGroupComboMicroButtons* TcdViraInputKeys::GetGroupComboIconsByKeyNumber(int Number) const {
  if (Number < 1 || Number > KeyCount) return nullptr;
  return FGroupButtons[size_t(Number - 1)];
}

// Null also when there is no form or it is the flat Vira one, which is treated as having no
// application buttons.
TFlashVrBitmapCaptionButton* TcdViraInputKeys::GetApplicationButtonByKeyNumber(int Number) const {
  if (!FForm || FKind == vkFlatVira || Number < 1 || Number > KeyCount) return nullptr;
  return FForm->btnKeyApplicationX[size_t(Number - 1)];
}

QWidget* TcdViraInputKeys::GetGraphicPanel() const { return FForm ? FForm->pnlGraphic : nullptr; }

// The reverse of GetFunctionComboByKeyNumber; a combo that is not on this form throws.
int TcdViraInputKeys::GetKeyNumberByFunctionCombo(const QObject* Combo) const {
  if (FForm)
    for (int i = 0; i < KeyCount; ++i)
      if (FForm->cmbKeyMacroFunction[size_t(i)] == Combo) return i + 1;
  IndexError();
}

int TcdViraInputKeys::GetKeyNumberByFunctionExtensionButton(const QObject* Button) const {
  if (FForm)
    for (int i = 0; i < KeyCount; ++i)
      if (FForm->btnKeyFunctionExtension[size_t(i)] == Button) return i + 1;
  IndexError();
}

// Falls back to 1 instead of throwing, so a result of 1 means either key 1 or no match.
int TcdViraInputKeys::GetKeyNumberByBooleanController(const TFlashBooleanController* Controller) const {
  if (FForm && FKind != vkFlatVira)
    for (int i = 0; i < KeyCount; ++i) {
      TFlashVrBitmapCaptionButton* button = FForm->btnKeyApplicationX[size_t(i)];
      if (button && button->GetFlashController() == Controller) return i + 1;
    }
  return 1;
}

// Switches the five controls of a key together; its application button is not touched.
void TcdViraInputKeys::SetComponentKeyGroupVisible(int Number, bool Visible) {
  const size_t i = size_t(CheckedIndex(Number));
  for (QWidget* w : std::initializer_list<QWidget*>{FForm->cmbKeyGroup[i], FForm->cmbKeyMacroFunction[i],
                                                    FForm->btnKeyFunctionExtension[i], FForm->lblKeyGroup[i],
                                                    FForm->lblKeyMacroFunction[i]})
    w->setVisible(Visible);
}

// Acts on the two-page form only and passes over empty button slots.
void TcdViraInputKeys::HideDualApplication() {
  if (FKind != vkQMXTwoPage || !FForm) return;
  for (TFlashVrBitmapCaptionButton* button : FForm->btnKeyApplicationX)
    if (button) button->hide();
}

// A click is dropped when no handler is set. With a handler, a widget that is not one of the
// details buttons makes the lookup throw.
void TcdViraInputKeys::HandleKeyNFunctionExtensionClick(QObject* Sender) {
  if (!qobject_cast<QWidget*>(Sender) || !OnFunctionExtension) return;
  OnFunctionExtension(GetKeyNumberByFunctionExtensionButton(Sender));
}
