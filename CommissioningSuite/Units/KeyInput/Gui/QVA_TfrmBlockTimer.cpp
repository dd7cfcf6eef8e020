/*
 * Edits the timer of a block and, if a key is given, the timer type of that key. SetBlock and
 * SetKey load the controls, Execute runs the dialog, and on OK GetValues writes everything back to
 * the same objects. A block must be set before Execute, while the key may be left out. Whether a
 * control is hidden also decides what is written: the value behind a hidden one is left alone.
 */
#include "QVA_TfrmBlockTimer.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "QVA_BlockDialogSeam.h"
#include "QVA_TInputBlock.h"
#include "QVA_TInputKey.h"
#include "QVA_TfrmBlockTimePeriod.h"
#include "TTimeEdit.h"

TfrmBlockTimer::TfrmBlockTimer(QWidget* Parent) : TfrmWhiteBoxForm(Parent) {
  setObjectName("frmBlockTimer");
  setWindowTitle("Define a Timer Key");
  lblTitle->setText("Define a Timer Key");
  lblDescription->setText(
      "Set the timer type, expiry time and function to execute on expiry of timer. Please note: the maximum "
      "allowable period is  18 hours, 12 minutes and 15 seconds.");
  InitialiseGraphic("FormIcons", "Details");

  pnlSection1 = new QWidget(pnlContent);
  pnlSection1->setObjectName("pnlSection1");
  auto* section1 = new QHBoxLayout(pnlSection1);
  section1->setContentsMargins(0, 0, 0, 0);
  auto* typeLabel = new QLabel("Timer type:", pnlSection1);
  typeLabel->setObjectName("lblTimerType");
  rbRetrigger = new QRadioButton("Retrigger", pnlSection1);
  rbRetrigger->setObjectName("rbRetrigger");
  rbToggle = new QRadioButton("Toggle", pnlSection1);
  rbToggle->setObjectName("rbToggle");
  section1->addWidget(typeLabel);
  section1->addWidget(rbRetrigger);
  section1->addWidget(rbToggle);
  section1->addStretch();
  ContentLayout()->addWidget(pnlSection1);

  auto* section2 = new QGridLayout();
  auto* timeLabel = new QLabel("Expiry time:", pnlContent);
  timeLabel->setObjectName("lblExpiryTime");
  teExpiryTime = new TTimeEdit(pnlContent);
  teExpiryTime->setObjectName("teExpiryTime");
  teExpiryTime->setMinimumSize(teExpiryTime->size());
  auto* functionLabel = new QLabel("Expiry function:", pnlContent);
  functionLabel->setObjectName("lblExpiryFunction");
  cmbExpiryFunction = new QComboBox(pnlContent);
  cmbExpiryFunction->setObjectName("cmbExpiryFunction");
  // Takes the place of the combo box when the expiry function is overridden; the setters show one
  // of the two and hide the other.
  edtExpiryFunctionReadOnly = new QLineEdit(pnlContent);
  edtExpiryFunctionReadOnly->setObjectName("edtExpiryFunctionReadOnly");
  edtExpiryFunctionReadOnly->setReadOnly(true);
  edtExpiryFunctionReadOnly->hide();
  section2->addWidget(timeLabel, 0, 0);
  section2->addWidget(teExpiryTime, 0, 1);
  section2->addWidget(functionLabel, 1, 0);
  section2->addWidget(cmbExpiryFunction, 1, 1);
  section2->addWidget(edtExpiryFunctionReadOnly, 2, 1);
  ContentLayout()->addLayout(section2);
  ContentLayout()->addStretch();

  KeyMicroFunctionFactory().GetKeyMicroFunctionsForTimerExpiry(FExpiryFunctions);
  for (int i = 0; i < FExpiryFunctions.GetCount(); ++i) {
    // Each entry carries the function's pointer as its data. SetValue_ExpiryFunction finds entries
    // by that pointer and GetValue_ExpiryFunction returns it, so the descriptions serve for
    // display only.
    auto* function = FExpiryFunctions.GetItemAs<TKeyMicroFunction>(i);
    cmbExpiryFunction->addItem(QString::fromStdString(function->GetDescription()),
                               QVariant::fromValue(static_cast<void*>(function)));
  }

  actOK = new QAction("&OK", this);
  actOK->setObjectName("actOK");
  connect(actOK, &QAction::triggered, btnOK, &QPushButton::click);
  OnCloseQuery = [this](QWidget*, bool& CanClose) {
    if (CloseResult == QDialog::Accepted) CanClose = Validate();
  };
}

// An override takes precedence over the block's own expiry command. A null block is stored but
// leaves the controls unchanged.
void TfrmBlockTimer::SetBlock(TInputBlock* Block) {
  FBlock = Block;
  if (!Block) return;
  SetValue_ExpiryTime(TKelvoTime(Block->GetTimer()));
  if (TKeyMicroFunction* override = Block->GetTimerExpiryCommandOverride())
    SetValue_ExpiryFunctionOverride(override);
  else
    SetValue_ExpiryFunction(Block->GetTimerExpiryCommand());
}

// A key without a function group leaves the timer type as it stands.
void TfrmBlockTimer::SetKey(TInputKey* Key) {
  FKey = Key;
  if (!Key) return;
  if (TKeyMicroFunctionGroup* group = Key->GetMicroFunctionGroup()) SetValue_TimerFunction(group->GetGroupType());
}

// Hiding the panel is also the signal that GetValues checks before it touches the key.
void TfrmBlockTimer::DisableTimerSubFunctions() { pnlSection1->hide(); }

bool TfrmBlockTimer::Execute() {
  QVAAssert(FBlock != nullptr, "Block property is not assigned");
  if (!ExecuteBlockDialog(this)) return false;
  GetValues();
  return true;
}

// The time is remembered as the fallback for GetValue_ExpiryTime, should the editor later hold
// something that cannot be encoded.
void TfrmBlockTimer::SetValue_ExpiryTime(TKelvoTime Time) {
  FLastValidTime = Time;
  ShowKelvoTimeInEdit(teExpiryTime, Time);
}

// The scene variants share the buttons of the plain ones; GetValue_TimerFunction works out the
// variant again from the key. Other group types leave the buttons alone.
void TfrmBlockTimer::SetValue_TimerFunction(TKeyMicroFunctionGroupType GroupType) {
  switch (GroupType) {
    case kfgTimer_Toggle:
    case kfgTimer_ScnToggle:
      rbToggle->setChecked(true);
      break;
    case kfgTimer_Retrigger:
    case kfgTimer_ScnRetrigger:
      rbRetrigger->setChecked(true);
      break;
    default:
      break;
  }
}

void TfrmBlockTimer::SetValue_ExpiryFunction(TKeyMicroFunction* Function) {
  // A block without an expiry function runs idle, as the unit is written.
  if (!Function) Function = KeyMicroFunctionFactory().GetKeyMicroFunction(kmfIDLE);
  // The lookup compares pointers, so it finds an entry only if the function is the same object the
  // factory listed. The cast to void pointer must match the one used when the entries were added.
  int index = cmbExpiryFunction->findData(QVariant::fromValue(static_cast<void*>(Function)));
  if (index < 0) {
    // A code read from the unit that no timer is offered: shown, and kept
    // until another is chosen.
    cmbExpiryFunction->addItem(QString::fromStdString(Function->GetDescription()),
                               QVariant::fromValue(static_cast<void*>(Function)));
    index = cmbExpiryFunction->count() - 1;
  }
  // Undoes the read-only view of an earlier override, so the form can be given another block.
  edtExpiryFunctionReadOnly->hide();
  cmbExpiryFunction->show();
  cmbExpiryFunction->setCurrentIndex(index);
}

// The combo box keeps its old selection while hidden. GetValues skips it in that state, so the
// block's own command survives under the override.
void TfrmBlockTimer::SetValue_ExpiryFunctionOverride(TKeyMicroFunction* Function) {
  cmbExpiryFunction->hide();
  edtExpiryFunctionReadOnly->show();
  edtExpiryFunctionReadOnly->setText(QString::fromStdString(Function->GetDescription()));
}

// Does not raise: a time that fails to encode gives back the one last set through
// SetValue_ExpiryTime.
TKelvoTime TfrmBlockTimer::GetValue_ExpiryTime() {
  try {
    return EncodeExpiryTime();
  } catch (const EInvalidKelvoTime&) {
    return FLastValidTime;
  }
}

// Unlike GetValue_ExpiryTime, this lets EInvalidKelvoTime through to the caller.
TKelvoTime TfrmBlockTimer::EncodeExpiryTime() { return EncodeExpiryTimeEdit(teExpiryTime); }

// With neither button checked the result is a retrigger type. The scene form is chosen only when a
// key is set and it is a scene modify key; without a key the plain form is returned.
TKeyMicroFunctionGroupType TfrmBlockTimer::GetValue_TimerFunction() {
  const bool sceneModify = FKey && FKey->GetIsSceneModifyKey();
  if (rbToggle->isChecked()) return sceneModify ? kfgTimer_ScnToggle : kfgTimer_Toggle;
  return sceneModify ? kfgTimer_ScnRetrigger : kfgTimer_Retrigger;
}

TKeyMicroFunction* TfrmBlockTimer::GetValue_ExpiryFunction() {
  // An empty selection would yield a null function, so it is stopped here before it can reach the
  // block.
  QVAAssert(cmbExpiryFunction->currentIndex() >= 0, "No expiry function is selected");
  return static_cast<TKeyMicroFunction*>(cmbExpiryFunction->currentData().value<void*>());
}

void TfrmBlockTimer::GetValues() {
  FBlock->SetTimer(GetValue_ExpiryTime());
  // isHidden tells whether the widget itself was hidden on purpose. isVisible would not do, as it
  // is also false for every child once the dialog has closed, and then nothing would be written.
  if (!cmbExpiryFunction->isHidden()) FBlock->SetTimerExpiryCommand(GetValue_ExpiryFunction());
  // The timer type belongs to the key and not to the block, so it is written only when a key is
  // set and its section was on offer.
  if (FKey && !pnlSection1->isHidden())
    FKey->SetMicroFunctionGroup(KeyMicroFunctionGroupFactory().GetKeyMicroFunctionGroup(GetValue_TimerFunction()));
}

// Runs from the close query on OK; false keeps the dialog open after the message, so the user can
// correct the time.
bool TfrmBlockTimer::Validate() { return ValidateExpiryTimeEdit(teExpiryTime); }
