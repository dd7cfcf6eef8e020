/*
 * Builds a column of three check boxes. One local helper creates, names and captions each box and
 * adds it to the layout, so the order of its calls is the order on screen.
 */
#include "QVA_TfrmUnitGlobalLearnMode.h"

#include <QVBoxLayout>

#include "TFlashCheckBox.h"

TfrmUnitGlobalLearnMode::TfrmUnitGlobalLearnMode(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmUnitGlobalLearnMode");
  // As a plain widget the page sits inside its parent, not as a window.
  setWindowFlags(Qt::Widget);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 2, 8, 2);
  auto box = [&](const char* Name, const char* Caption) {
    auto* b = new TFlashCheckBox(this);
    b->setObjectName(Name);
    b->setText(Caption);
    layout->addWidget(b);
    return b;
  };
  chkEnableLearnMode = box("chkEnableLearnMode", "Allow Current Application Learn");
  chkEnableLearnMaster = box("chkEnableLearnMaster", "Allow Any Application Learn");
  chkResetLearnHistory = box("chkResetLearnHistory", "Unit Has Learned");
}

TfrmUnitGlobalLearnMode::~TfrmUnitGlobalLearnMode() = default;
