/*
 * Shows one channel's choice of logic groups as a stack of check boxes above a pair of radio
 * buttons, bound to that channel's item. User clicks are passed to the owner through a single
 * callback, and the owner decides when the radio group is enabled. Arrange is separate from
 * construction because the row heights come from the owner, which lines the boxes up with its
 * group rows.
 */
#include "QVA_TfrmKelvo1RelayLogic.h"

#include <QButtonGroup>
#include <QBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "QVA_FlashGUI.h"
#include "TFlashCheckBox.h"
#include "TFlashRadioGroup.h"

TfrmKelvo1RelayLogic::TfrmKelvo1RelayLogic(QWidget* Parent) : TfrmKelvo1RelayColumn(Parent, "Channels") {
  setObjectName("frmKelvo1RelayLogic");
  lblGroup = new QLabel(this);
  lblGroup->setObjectName("lblGroup");
  lblGroup->setAlignment(Qt::AlignCenter);
  for (int j = 0; j < LogicGroupCount; ++j) {
    auto* box = new TFlashCheckBox(this);
    box->setObjectName("chkLA" + QString::number(j + 1));
    // Object names and tags count from 1 while the array counts from 0, so chkLA[0] is named
    // "chkLA1".
    box->setProperty("tag", j + 1);
    // The clicked signal comes from user action and not from setChecked, so loading a unit does
    // not run the callback.
    connect(box, &QCheckBox::clicked, this, [this, box] {
      if (OnLogicControlsChange) OnLogicControlsChange(this, box);
    });
    chkLA[j] = box;
  }
  rgLogic = new TFlashRadioGroup(this);
  rgLogic->setObjectName("rgLogic");
  rgLogic->SetBorderStyle(bsNone);
  // The choices carry no text here; the owner puts one shared pair of captions beside the columns.
  rgLogic->SetItems({"", ""});
  if (QLayout* choices = rgLogic->layout()) {
    choices->setContentsMargins(0, 0, 0, 0);
    choices->setSpacing(0);
  }
  rgLogic->setEnabled(false);
  // The group's own handler, made first, has stored the choice by now.
  if (auto* buttons = rgLogic->findChild<QButtonGroup*>())
    connect(buttons, &QButtonGroup::idClicked, this, [this] {
      if (OnLogicControlsChange) OnLogicControlsChange(this, rgLogic);
    });
}

void TfrmKelvo1RelayLogic::Arrange(int CaptionHeight, int RowHeight) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  lblGroup->setFixedHeight(CaptionHeight);
  column->addWidget(lblGroup);
  for (TFlashCheckBox* box : chkLA) {
    box->setFixedHeight(RowHeight);
    column->addWidget(box, 0, Qt::AlignHCenter);
  }
  column->addWidget(rgLogic, 0, Qt::AlignHCenter);
  column->addStretch(1);
}

int TfrmKelvo1RelayLogic::ChoiceHeight() const {
  QRadioButton* choice = rgLogic->Button(0);
  return choice ? choice->sizeHint().height() : 0;
}

void TfrmKelvo1RelayLogic::BindControls() {
  // The bound names count from 0, unlike the object names: the box named "chkLA1" binds to
  // "LogicGA0Associations".
  for (int j = 0; j < LogicGroupCount; ++j)
    PrepareFlashCheckbox(chkLA[j], ItemLink, "LogicGA" + std::to_string(j) + "Associations", "", false, umChange);
  PrepareFlashRadioGroupSimple(rgLogic, ItemLink, "LogicFunction", "", false, umExit);
}

void TfrmKelvo1RelayLogic::RefreshTexts() { lblGroup->setText(QString::number(Tag + 1)); }
