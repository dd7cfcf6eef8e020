/*
 * Lets the user choose which function a key applies to the most recently used scene. The form owns
 * a data object with the chosen function template, two levels and the list of templates on offer;
 * the combo box reads that list and writes its choice back into the object. A caller sets and
 * reads the values through Data(). A note below the combo box appears for preset and timer
 * functions and is refreshed on each change and each show.
 */
#include "QVA_TfrmKeySceneModify.h"

#include <QGridLayout>
#include <QLabel>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_TKeyMacroFunction.h"
#include "TFlashComboBox.h"

QVA_REGISTER_CLASS(TKeySceneModifyData);

TKeySceneModifyData::TKeySceneModifyData(TFlashWorkSpace* AWorkSpace)
    : TFlashObject(AWorkSpace), Templates(std::make_unique<TFlashCollectionVariable>()) {
  SetName("KeySceneModifyData");
  TAttributeManager* am = GetAttributeManager();
  MacroFunctionTemplate = new TObjectReferenceAttribute(am, "MacroFunctionTemplate");
  Level1 = new TIntegerAttribute(am, "Level1");
  Level2 = new TIntegerAttribute(am, "Level2");
  // Walks the function types by number from kfOn to kfPreset2, so the order of the enum is the
  // order of the list. A type for which the factory has no template is left out.
  for (int type = kfOn; type <= kfPreset2; ++type)
    if (TKeyMacroFunctionTemplate* function =
            KeyMacroFunctionFactory().GetTemplate(static_cast<TKeyMacroFunctionType>(type)))
      Templates->Add(function);
}

TKeySceneModifyData::~TKeySceneModifyData() { BeforeDestruction(); }

// Null when no function is chosen.
TKeyMacroFunctionTemplate* TKeySceneModifyData::GetMacrofunctionTemplate() {
  return dynamic_cast<TKeyMacroFunctionTemplate*>(MacroFunctionTemplate->GetFlashObject());
}

void TKeySceneModifyData::SetMacrofunctionTemplate(TKeyMacroFunctionTemplate* Value) {
  MacroFunctionTemplate->SetFlashObject(Value);
}

TfrmKeySceneModify::TfrmKeySceneModify(QWidget* Parent) : TfrmWhiteBoxForm(Parent) {
  setObjectName("frmKeySceneModify");
  setWindowTitle("Define a Scene Modifying Key");
  lblTitle->setText("Define a Scene Modifying Key");
  lblDescription->setText("This Key can be used to control the most recently used Scene. ");
  InitialiseGraphic("FormIcons", "Details");

  // The data object comes first because the combo box below is bound to its template list and,
  // through FDataLink, to its chosen function.
  FData = NewFlash<TKeySceneModifyData>(nullptr);
  FDataLink = new TFlashObjectLink(&FLinks);
  FDataLink->SetFlashObject(FData);

  auto* grid = new QGridLayout();
  auto* label = new QLabel("Function", pnlContent);
  label->setObjectName("lblMacroFunction");
  cmbMacroFunction = new TFlashComboBox(pnlContent);
  cmbMacroFunction->setObjectName("cmbMacroFunction");
  grid->addWidget(label, 0, 0);
  grid->addWidget(cmbMacroFunction, 0, 1);
  ContentLayout()->addLayout(grid);
  lblPresetNote = new QLabel("NOTE : The preset levels need to be set up on the Scene blocks. ", pnlContent);
  lblPresetNote->setObjectName("lblPresetNote");
  lblPresetNote->setWordWrap(true);
  lblTimerNote = new QLabel(
      "NOTE : The timer duration and timer expiry functions need to be set up on the Scene blocks. ", pnlContent);
  lblTimerNote->setObjectName("lblTimerNote");
  lblTimerNote->setWordWrap(true);
  ContentLayout()->addWidget(lblPresetNote);
  ContentLayout()->addWidget(lblTimerNote);
  ContentLayout()->addStretch();

  // The empty path means the collection itself is the list. fssNone leaves it in type order.
  PrepareFlashComboBox(cmbMacroFunction, FData->Templates.get(), "", FDataLink, "MacroFunctionTemplate", true,
                       umChange, "", false, umChange, fssNone);
  connect(cmbMacroFunction, &TFlashComboBox::Changed, this, [this] { UpdateNotes(); });
  // Sets the notes for the starting state: with no function chosen, both are hidden.
  UpdateNotes();
}

TfrmKeySceneModify::~TfrmKeySceneModify() {
  // The combo box uses both the template list and the link, so it goes before the link is emptied
  // and the data freed.
  delete cmbMacroFunction;
  FDataLink->SetFlashObject(nullptr);
  FData->Free();
}

// A caller can set the function through Data() after construction without touching the combo box,
// so the notes are worked out again when the dialog appears.
void TfrmKeySceneModify::showEvent(QShowEvent* Event) {
  TfrmWhiteBoxForm::showEvent(Event);
  UpdateNotes();
}

void TfrmKeySceneModify::UpdateNotes() {
  TKeyMacroFunctionTemplate* function = FData->GetMacrofunctionTemplate();
  // With no function the type is -1, which stands for none of the types tested below, so both
  // notes stay hidden.
  const int type = function ? function->GetFunctionType() : -1;
  // Either preset function shows the preset note and hides the timer note; kfTimer does the
  // reverse.
  lblPresetNote->setVisible(type == kfPreset1 || type == kfPreset2);
  lblTimerNote->setVisible(type == kfTimer);
}
