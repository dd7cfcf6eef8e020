#include "QVA_TfrmKelvo1RelayLogic.h"

#include <QButtonGroup>
#include <QLabel>

#include "QVA_FlashGUI.h"
#include "TFlashCheckBox.h"
#include "TFlashRadioGroup.h"

TfrmKelvo1RelayLogic::TfrmKelvo1RelayLogic(QWidget* Parent) : TfrmKelvo1RelayColumn(Parent, "Channels") {
  setObjectName("frmKelvo1RelayLogic");
  resize(20, 230);
  lblGroup = new QLabel(this);
  lblGroup->setObjectName("lblGroup");
  lblGroup->setAlignment(Qt::AlignCenter);
  lblGroup->setGeometry(0, 0, 20, 16);
  for (int j = 0; j < LogicGroupCount; ++j) {
    auto* box = new TFlashCheckBox(this);
    box->setObjectName("chkLA" + QString::number(j + 1));
    box->setProperty("tag", j + 1);
    box->setGeometry(2, 20 + j * 25, 18, 18);
    connect(box, &QCheckBox::clicked, this, [this, box] {
      if (OnLogicControlsChange) OnLogicControlsChange(this, box);
    });
    chkLA[j] = box;
  }
  rgLogic = new TFlashRadioGroup(this);
  rgLogic->setObjectName("rgLogic");
  rgLogic->SetBorderStyle(bsNone);
  rgLogic->SetItems({"", ""});
  rgLogic->setGeometry(0, 20 + LogicGroupCount * 25, 20, 44);
  rgLogic->setEnabled(false);
  // The group's own handler, made first, has stored the choice by now.
  if (auto* buttons = rgLogic->findChild<QButtonGroup*>())
    connect(buttons, &QButtonGroup::idClicked, this, [this] {
      if (OnLogicControlsChange) OnLogicControlsChange(this, rgLogic);
    });
}

void TfrmKelvo1RelayLogic::BindControls() {
  for (int j = 0; j < LogicGroupCount; ++j)
    PrepareFlashCheckbox(chkLA[j], ItemLink, "LogicGA" + std::to_string(j) + "Associations", "", false, umChange);
  PrepareFlashRadioGroupSimple(rgLogic, ItemLink, "LogicFunction", "", false, umExit);
}

void TfrmKelvo1RelayLogic::RefreshTexts() { lblGroup->setText(QString::number(Tag + 1)); }
