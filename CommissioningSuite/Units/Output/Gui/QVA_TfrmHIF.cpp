/*
 * Builds the normal panel of the PC interface dialog, a framed picture beside two check boxes, and
 * binds each box to a property of the unit. The base form's FlashDataLink supplies the unit, so no
 * code here copies values in or out.
 */
#include "QVA_TfrmHIF.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <algorithm>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "TFlashCheckBox.h"
#include "QVA_Named.h"

namespace {

constexpr int NormalPanelHeight = 96;

}  // namespace

TfrmKelvoHIF::TfrmKelvoHIF(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmKelvoHIF");
  setWindowTitle("KELVO PC Interface");
  Panel5 = Named(new QFrame(pnlNormal), "Panel5");
  static_cast<QFrame*>(Panel5)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // The height leaves room for the layout's margins: 96 less 8 above and 8 below is 80. The
  // picture is inset by 2 on each side, which makes it 116 by 76.
  Panel5->setFixedSize(120, NormalPanelHeight - 16);
  imgGraphic = Named(new QLabel(Panel5), "imgGraphic");
  imgGraphic->setAlignment(Qt::AlignCenter);
  imgGraphic->setGeometry(2, 2, 116, NormalPanelHeight - 20);
  chkClockGenEnable = Named(new TFlashCheckBox(pnlNormal), "chkClockGenEnable");
  chkClockGenEnable->setText("Enable Kelvo C&lock");
  chkBurden = Named(new TFlashCheckBox(pnlNormal), "chkBurden");
  chkBurden->setText("Enable &Burden");
  auto* normal = new QGridLayout(pnlNormal);
  normal->setContentsMargins(8, 8, 8, 8);
  normal->setHorizontalSpacing(16);
  normal->addWidget(Panel5, 0, 0, 3, 1, Qt::AlignTop);
  normal->addWidget(chkClockGenEnable, 0, 1);
  normal->addWidget(chkBurden, 1, 1);
  normal->setRowStretch(2, 1);
  normal->setColumnStretch(2, 1);
  // Measured once the boxes and their texts are in the layout, so a large font can make the panel
  // higher than 96.
  pnlNormal->setFixedHeight(std::max(NormalPanelHeight, normal->minimumSize().height()));
  // Both write into the unit at once; the director keeps the burden in step
  // with the clock.
  PrepareFlashCheckbox(chkClockGenEnable, FlashDataLink, "ClockGenEnable", "", false, umChange);
  PrepareFlashCheckbox(chkBurden, FlashDataLink, "Burden", "", false, umChange);
}

TfrmKelvoHIF::~TfrmKelvoHIF() = default;
