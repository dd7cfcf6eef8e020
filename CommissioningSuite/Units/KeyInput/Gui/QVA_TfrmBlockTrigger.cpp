/*
 * Lets the user pick an action selector for a trigger group that is shown read-only. The form owns
 * a temporary data object holding a group and a level reference, and the combo box is bound to
 * that object through FDataLink, so a choice lands there first. A caller loads both references
 * with SetValues, which also fills the list, and afterwards reads the choice with GetValueLevel.
 */
#include "QVA_TfrmBlockTrigger.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "QVA_FlashGUI.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TcdLevelComboMicroButtons.h"
#include "TFlashComboBox.h"

TBlockTriggerData::TBlockTriggerData(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("BlockTriggerData");
  TAttributeManager* am = GetAttributeManager();
  Group = new TObjectReferenceAttribute(am, "Group");
  Level = new TObjectReferenceAttribute(am, "Level");
}

// Called here because the object is still a full TBlockTriggerData; in a base destructor, virtual
// calls would no longer reach this class.
TBlockTriggerData::~TBlockTriggerData() { BeforeDestruction(); }

TfrmBlockTrigger::TfrmBlockTrigger(QWidget* Parent) : TfrmWhiteBoxForm(Parent) {
  setObjectName("frmBlockTrigger");
  setWindowTitle("Trigger Function");
  lblTitle->setText("Define a Trigger Function");
  lblDescription->setText("Select the Action Selector on the Control Application Group that will be activated.");
  InitialiseGraphic("FormIcons", "Details");

  FData = NewFlash<TBlockTriggerData>(nullptr);
  FDataLink = new TFlashObjectLink(&FLinks);
  FDataLink->SetFlashObject(FData);

  auto* grid = new QGridLayout();
  auto* groupLabel = new QLabel("Trigger Group", pnlContent);
  groupLabel->setObjectName("lblTriggerGroup");
  edtTriggerGroup = new QLineEdit(pnlContent);
  edtTriggerGroup->setObjectName("edtTriggerGroup");
  edtTriggerGroup->setReadOnly(true);
  auto* levelLabel = new QLabel("Action Selector", pnlContent);
  levelLabel->setObjectName("lblActionSelector");
  cmbLevel = new TFlashComboBox(pnlContent);
  cmbLevel->setObjectName("cmbLevel");
  grid->addWidget(groupLabel, 0, 0);
  grid->addWidget(edtTriggerGroup, 0, 1);
  grid->addWidget(levelLabel, 1, 0);
  grid->addWidget(cmbLevel, 1, 1);
  ContentLayout()->addLayout(grid);
  ContentLayout()->addStretch();
  LevelButtons = new TcdLevelComboMicroButtons(cmbLevel, false);
  LevelButtons->setObjectName("LevelButtons");
}

TfrmBlockTrigger::~TfrmBlockTrigger() {
  // The buttons were built on cmbLevel, so they go before it. The combo box is bound through
  // FDataLink to FData, so it goes before the link is emptied and the data freed.
  delete LevelButtons;
  delete cmbLevel;
  FDataLink->SetFlashObject(nullptr);
  FData->Free();
}

void TfrmBlockTrigger::SetValues(TKelvoGroup* Group, TLevel* Level) {
  // A null group shows an empty name.
  edtTriggerGroup->setText(Group ? QString::fromStdString(Group->TagName->GetAsString()) : QString());
  FData->Group->SetFlashObject(Group);
  FData->Level->SetFlashObject(Level);
  // The list is read from the path "Group.Levels" on FData and the choice is held in its "Level",
  // so both references have to be set before this call.
  PrepareFlashComboBox(cmbLevel, FDataLink, "Group.Levels", FDataLink, "Level", false, umChange, "", false, umChange,
                       fssNone);
}

TLevel* TfrmBlockTrigger::GetValueLevel() const { return dynamic_cast<TLevel*>(FData->Level->GetFlashObject()); }
