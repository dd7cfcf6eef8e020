/*
 * Builds a form for a remote control type, a manufacturer code and a grid of key functions and
 * codes, and binds it to a unit. Initialise creates the form, attaches the edits to the unit's
 * attributes and then sets which of them can be typed in. The remote type governs this: only
 * rtOther opens the codes for editing. The same switch changes the expression behind each code
 * box, between a display text and a plain number.
 */
#include "QVA_TcdPU_WHAARemote.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

#include "QVA_Exception.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_TKelvoNetwork.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "QVA_Named.h"

QVA_REGISTER_CLASS(TcdPU_WHAARemote);

namespace {

// Index counts from 0, unlike the form's getters: the first key's code is "IRKeyCodes[0].KeyCode".
std::string KeyExpression(const char* Attribute, int Index) {
  return "IRKeyCodes[" + std::to_string(Index) + "]." + Attribute;
}

}  // namespace

TfrmPU_WHAARemote::TfrmPU_WHAARemote(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmPU_WHAARemote");
  auto* remote = new QGridLayout();
  remote->setHorizontalSpacing(8);
  remote->addWidget(new QLabel("Remote Control Type", this), 0, 0);
  cmbRemoteControlType = Named(new TFlashComboBox(this), "cmbRemoteControlType");
  cmbRemoteControlType->setMinimumWidth(180);
  remote->addWidget(cmbRemoteControlType, 0, 1);
  remote->addWidget(new QLabel("IR Manufacturer Code", this), 1, 0);
  edtIRManufacturerCode = Named(new TFlashEdit(this), "edtIRManufacturerCode");
  edtIRManufacturerCode->setMinimumWidth(80);
  remote->addWidget(edtIRManufacturerCode, 1, 1, Qt::AlignLeft);
  remote->setColumnStretch(2, 1);
  // Two columns of eight keys, each a function and its code.
  auto* keys = new QGridLayout();
  keys->setHorizontalSpacing(10);
  keys->setColumnMinimumWidth(2, 10);
  keys->setColumnStretch(5, 1);
  for (int column = 0; column < 2; ++column) {
    // Each block of keys takes two grid columns with a third as the gap, so the blocks start at
    // columns 0 and 3. Column 5 absorbs the spare width.
    const int c = column * 3;
    keys->addWidget(new QLabel("Key Functions", this), 0, c);
    keys->addWidget(new QLabel("Key Codes", this), 0, c + 1);
    for (int row = 0; row < 8; ++row) {
      // Keys run down the first block and then the second: column 1, row 2 is index 10, and its
      // boxes carry the number 11 in their names.
      const int i = column * 8 + row;
      const QString n = QString::number(i + 1);
      edtKeyFunction[i] = Named(new TFlashEdit(this), "edtKeyFunction" + n);
      edtKeyFunction[i]->setMinimumWidth(160);
      edtKeyFunction[i]->SetReadOnly(true);
      keys->addWidget(edtKeyFunction[i], row + 1, c);
      edtKeyCode[i] = Named(new TFlashEdit(this), "edtKeyCode" + n);
      edtKeyCode[i]->setMinimumWidth(90);
      keys->addWidget(edtKeyCode[i], row + 1, c + 1);
    }
  }
  auto* note = new QLabel(
      "IR Manufacturer Code and Key Codes refer to the NEC infrared protocol. Other IR protocols are not supported.",
      this);
  note->setWordWrap(true);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(8, 8, 8, 8);
  page->addLayout(remote);
  page->addSpacing(6);
  page->addLayout(keys);
  page->addWidget(note);
  page->addStretch(1);
}

// Takes the number used in the control names, counted from 1, and throws outside 1 to IRKeyCount
// rather than reading past the array. Callers that also build a KeyExpression must subtract 1 for
// that.
TFlashEdit* TfrmPU_WHAARemote::GetKeyCodeEdit(int Index) const {
  if (Index < 1 || Index > IRKeyCount) throw Exception("TfrmPU_WHAARemote Key Code Index Error");
  return edtKeyCode[static_cast<size_t>(Index - 1)];
}

TFlashEdit* TfrmPU_WHAARemote::GetKeyFunctionEdit(int Index) const {
  if (Index < 1 || Index > IRKeyCount) throw Exception("TfrmPU_WHAARemote Key Function Index Error");
  return edtKeyFunction[static_cast<size_t>(Index - 1)];
}

TcdPU_WHAARemote::TcdPU_WHAARemote()
    : FUnitLink(new TFlashObjectLink(&FLinks)), FNetworkLink(new TFlashObjectLink(&FLinks)) {}

TcdPU_WHAARemote::~TcdPU_WHAARemote() {
  // The handler captures this, so it is removed in case the form outlives this object. FForm is
  // null if the form has already been destroyed.
  if (FForm) FForm->cmbRemoteControlType->OnChange = nullptr;
  FLinks.Destroying();
}

void TcdPU_WHAARemote::Initialise(QWidget* Panel, TPU_WHAA* Unit) {
  Panel->show();
  FUnit = Unit;
  FUnitLink->SetFlashObject(Unit);
  FNetworkLink->SetFlashObject(Unit->GetNetwork());
  if (!FForm) {
    FForm = new TfrmPU_WHAARemote(Panel);
    InitialiseFormAsTab(FForm);
  }
  SetupFlashComponents();
  // Follows SetupFlashComponents because that binds the code boxes to KeyCodeStr; for rtOther this
  // call then moves them to KeyCode.
  EnableKeyCodes();
}

void TcdPU_WHAARemote::SetupFlashComponents() {
  TfrmPU_WHAARemote* form = FForm;
  PrepareFlashComboBox(form->cmbRemoteControlType, FUnitLink, "IRRemoteType->EnumValues", FUnitLink, "IRRemoteType",
                       false, umChange, "", false, umChange, fssNone);
  form->cmbRemoteControlType->OnChange = [this](QObject*) { HandleRemoteControlTypeChanged(); };
  PrepareFlashEdit(form->edtIRManufacturerCode, FUnitLink, "IRManufacturerCode", "0", false, umExit);
  for (int i = 1; i <= IRKeyCount; ++i) {
    // The code and manufacturer boxes are bound here without regard to the remote type.
    // EnableKeyCodes settles afterwards whether they can be edited.
    PrepareFlashEdit(form->GetKeyCodeEdit(i), FUnitLink, KeyExpression("KeyCodeStr", i - 1), "", false, umExit);
    PrepareFlashEdit(form->GetKeyFunctionEdit(i), FUnitLink, KeyExpression("KeyFunction", i - 1), "0", false, umExit);
  }
}

void TcdPU_WHAARemote::HandleRemoteControlTypeChanged() {
  // Reacts only while the combo has focus on a visible form, which leaves out changes made as the
  // page loads; Initialise calls EnableKeyCodes itself for those.
  if (FForm && FForm->isVisible() && FForm->cmbRemoteControlType->hasFocus()) EnableKeyCodes();
}

void TcdPU_WHAARemote::EnableKeyCodes() {
  const bool editable = FUnit->GetIRRemoteType() == rtOther;
  for (int i = 1; i <= IRKeyCount; ++i) EnableFlashEdit(FForm->GetKeyCodeEdit(i), editable);
  EnableFlashEdit(FForm->edtIRManufacturerCode, editable);
}

// Sets one box read-only or editable, but brings the expressions of all the key code boxes into
// line on each call, whichever box was passed in. EnableKeyCodes passes the same Editable value
// for every box, so the first call does the switching and the rest find nothing to change.
void TcdPU_WHAARemote::EnableFlashEdit(TFlashEdit* Edit, bool Editable) {
  ComponentReadOnly(Edit, !Editable);
  // A known remote shows "<Unused>" for a key it lacks; a typed code must be a number.
  for (int i = 1; i <= IRKeyCount; ++i) {
    TFlashStringController* controller = FForm->GetKeyCodeEdit(i)->GetFlashController();
    const std::string expression = KeyExpression(Editable ? "KeyCode" : "KeyCodeStr", i - 1);
    // Skipping a controller that already has the right expression avoids turning it off and on
    // again for nothing.
    if (controller->GetExpression() == expression) continue;
    // The controller is inactive while its expression changes and is activated again with the new
    // one, so it is not active halfway through the switch.
    controller->SetActive(false);
    controller->SetExpression(expression);
    controller->SetActive(true);
  }
}
