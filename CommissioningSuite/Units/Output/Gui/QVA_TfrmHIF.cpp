#include "QVA_TfrmHIF.h"

#include <QFrame>
#include <QLabel>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "TFlashCheckBox.h"

namespace {

constexpr int NormalPanelHeight = 96;

template <class T>
T* Named(T* Widget, const char* Name) {
  Widget->setObjectName(Name);
  return Widget;
}

}  // namespace

TfrmKelvoHIF::TfrmKelvoHIF(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmKelvoHIF");
  setWindowTitle("KELVO PC Interface");
  pnlNormal->setFixedHeight(NormalPanelHeight);
  Panel5 = Named(new QFrame(pnlNormal), "Panel5");
  static_cast<QFrame*>(Panel5)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel5->setGeometry(8, 8, 120, NormalPanelHeight - 16);
  imgGraphic = Named(new QLabel(Panel5), "imgGraphic");
  imgGraphic->setAlignment(Qt::AlignCenter);
  imgGraphic->setGeometry(2, 2, 116, NormalPanelHeight - 20);
  chkClockGenEnable = Named(new TFlashCheckBox(pnlNormal), "chkClockGenEnable");
  chkClockGenEnable->setText("Enable Kelvo &Clock");
  chkClockGenEnable->setGeometry(144, 20, 200, 21);
  chkBurden = Named(new TFlashCheckBox(pnlNormal), "chkBurden");
  chkBurden->setText("Enable &Burden");
  chkBurden->setGeometry(144, 52, 200, 21);
  // Both write into the unit at once; the director keeps the burden in step
  // with the clock.
  PrepareFlashCheckbox(chkClockGenEnable, FlashDataLink, "ClockGenEnable", "", false, umChange);
  PrepareFlashCheckbox(chkBurden, FlashDataLink, "Burden", "", false, umChange);
}

TfrmKelvoHIF::~TfrmKelvoHIF() = default;
