#include "QVA_TcdPU_WHAARemote.h"

#include <QLabel>

#include "QVA_Exception.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_TKelvoNetwork.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"

QVA_REGISTER_CLASS(TcdPU_WHAARemote);

namespace {

template <class T>
T* Named(T* Widget, const QString& Name) {
  Widget->setObjectName(Name);
  return Widget;
}

std::string KeyExpression(const char* Attribute, int Index) {
  return "IRKeyCodes[" + std::to_string(Index) + "]." + Attribute;
}

}  // namespace

TfrmPU_WHAARemote::TfrmPU_WHAARemote(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmPU_WHAARemote");
  resize(600, 400);
  (new QLabel("Remote Control Type", this))->setGeometry(8, 10, 140, 18);
  cmbRemoteControlType = Named(new TFlashComboBox(this), "cmbRemoteControlType");
  cmbRemoteControlType->setGeometry(150, 8, 180, 22);
  (new QLabel("IR Manufacturer Code", this))->setGeometry(8, 38, 140, 18);
  edtIRManufacturerCode = Named(new TFlashEdit(this), "edtIRManufacturerCode");
  edtIRManufacturerCode->setGeometry(150, 36, 80, 22);
  for (int column = 0; column < 2; ++column) {
    const int x = 8 + column * 290;
    (new QLabel("Key Functions", this))->setGeometry(x, 66, 130, 18);
    (new QLabel("Key Codes", this))->setGeometry(x + 170, 66, 100, 18);
    for (int row = 0; row < 8; ++row) {
      const int i = column * 8 + row;
      const QString n = QString::number(i + 1);
      const int y = 86 + row * 26;
      edtKeyFunction[i] = Named(new TFlashEdit(this), "edtKeyFunction" + n);
      edtKeyFunction[i]->setGeometry(x, y, 160, 22);
      edtKeyFunction[i]->SetReadOnly(true);
      edtKeyCode[i] = Named(new TFlashEdit(this), "edtKeyCode" + n);
      edtKeyCode[i]->setGeometry(x + 170, y, 90, 22);
    }
  }
  auto* note = new QLabel(
      "IR Manufacturer Code and Key Codes refer to the NEC infrared protocol. Other IR protocols are not supported.",
      this);
  note->setWordWrap(true);
  note->setGeometry(8, 300, 580, 36);
}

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
  EnableKeyCodes();
}

void TcdPU_WHAARemote::SetupFlashComponents() {
  TfrmPU_WHAARemote* form = FForm;
  PrepareFlashComboBox(form->cmbRemoteControlType, FUnitLink, "IRRemoteType->EnumValues", FUnitLink, "IRRemoteType",
                       false, umChange, "", false, umChange, fssNone);
  form->cmbRemoteControlType->OnChange = [this](QObject*) { HandleRemoteControlTypeChanged(); };
  PrepareFlashEdit(form->edtIRManufacturerCode, FUnitLink, "IRManufacturerCode", "0", false, umExit);
  for (int i = 1; i <= IRKeyCount; ++i) {
    PrepareFlashEdit(form->GetKeyCodeEdit(i), FUnitLink, KeyExpression("KeyCodeStr", i - 1), "", false, umExit);
    PrepareFlashEdit(form->GetKeyFunctionEdit(i), FUnitLink, KeyExpression("KeyFunction", i - 1), "0", false, umExit);
  }
}

void TcdPU_WHAARemote::HandleRemoteControlTypeChanged() {
  if (FForm && FForm->isVisible() && FForm->cmbRemoteControlType->hasFocus()) EnableKeyCodes();
}

void TcdPU_WHAARemote::EnableKeyCodes() {
  const bool editable = FUnit->GetIRRemoteType() == rtOther;
  for (int i = 1; i <= IRKeyCount; ++i) EnableFlashEdit(FForm->GetKeyCodeEdit(i), editable);
  EnableFlashEdit(FForm->edtIRManufacturerCode, editable);
}

void TcdPU_WHAARemote::EnableFlashEdit(TFlashEdit* Edit, bool Editable) {
  ComponentReadOnly(Edit, !Editable);
  // A known remote shows "<Unused>" for a key it lacks; a typed code must be a number.
  for (int i = 1; i <= IRKeyCount; ++i) {
    TFlashStringController* controller = FForm->GetKeyCodeEdit(i)->GetFlashController();
    const std::string expression = KeyExpression(Editable ? "KeyCode" : "KeyCodeStr", i - 1);
    if (controller->GetExpression() == expression) continue;
    controller->SetActive(false);
    controller->SetExpression(expression);
    controller->SetActive(true);
  }
}
