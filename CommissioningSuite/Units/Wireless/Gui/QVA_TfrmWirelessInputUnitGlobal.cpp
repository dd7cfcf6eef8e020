/*
 * Builds four sub-forms of captioned edits, choosers and check boxes; no unit data is read or
 * written here. Row and Named do the repeated work: one puts a caption and its control on a fresh
 * grid row, the other gives the control its object name. The main page leaves three group boxes
 * empty but gives each a layout, so that another form can be put inside. The remaining three forms
 * are single grids or columns that keep their controls in public fields.
 */
#include "QVA_TfrmWirelessInputUnitGlobal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "QVA_Named.h"

namespace {

QGroupBox* Box(const char* Name, const char* Caption, QWidget* Parent) {
  return Named(new QGroupBox(Caption, Parent), Name);
}

// A captioned control on the next row of a grid.
template <class T>
T* Row(QGridLayout* Grid, const char* Caption, T* Control) {
  // The row is read once, because adding the caption already raises the count and a second reading
  // would put the control one row lower. An empty QGridLayout counts one row, so the first control
  // lands on row 1.
  const int row = Grid->rowCount();
  // The caption takes the control's parent, so the control must have been created with one.
  Grid->addWidget(new QLabel(Caption, Control->parentWidget()), row, 0);
  Grid->addWidget(Control, row, 1);
  return Control;
}

}  // namespace

TfrmWirelessInputUnitGlobal::TfrmWirelessInputUnitGlobal(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmWirelessInputUnitGlobal");
  auto* columns = new QGridLayout(this);
  gbWirelessNetworking = Box("gbWirelessNetworking", "Wireless Networking", this);
  auto* safety = Box("gbSafetySettings", "Safety Settings", this);
  auto* safetyGrid = new QGridLayout(safety);
  edtTemperatureThreshold =
      Row(safetyGrid, "Temperature Threshold (C)", Named(new TFlashEdit(safety), "edtTemperatureThreshold"));
  auto* protection = Box("gbParametersProtection", "Parameters Protection", this);
  auto* protectionGrid = new QGridLayout(protection);
  edtLockFlagDisplay = Row(protectionGrid, "Parameters Lock Status", Named(new QLineEdit(protection), "edtLockFlagDisplay"));
  // The field only displays the lock status; the user can select its text but not change it.
  edtLockFlagDisplay->setReadOnly(true);
  btnLock = Row(protectionGrid, "Override Lock (applies to this unit only)",
                Named(new QPushButton(QString::fromUtf8("\u00b7\u00b7\u00b7"), protection), "btnLock"));
  // The button cannot be pressed until the code that drives the form enables it.
  btnLock->setEnabled(false);
  auto* timings = Box("gbKeyTimings", "Key Timings", this);
  auto* timingsGrid = new QGridLayout(timings);
  cmbKeyDebounceDuration =
      Row(timingsGrid, "Key Debounce Duration", Named(new TFlashComboBox(timings), "cmbKeyDebounceDuration"));
  cmbKeyDoubleclickDuration =
      Row(timingsGrid, "Key Double-Click Duration", Named(new TFlashComboBox(timings), "cmbKeyDoubleclickDuration"));
  cmbKeyLongPressDuration =
      Row(timingsGrid, "Key Long Press Duration", Named(new TFlashComboBox(timings), "cmbKeyLongPressDuration"));
  cmbKeyExtraLongPressDuration = Row(timingsGrid, "Key Extra Long Press Duration",
                                     Named(new TFlashComboBox(timings), "cmbKeyExtraLongPressDuration"));
  gbLearnMode = Box("gbLearnMode", "Learn Mode", this);
  auto* misc = Box("gbMiscellaneous", "Miscellaneous", this);
  auto* miscGrid = new QGridLayout(misc);
  edtDNCYCTimerDuration = Row(miscGrid, "DNCYC Timer Duration", Named(new TFlashEdit(misc), "edtDNCYCTimerDuration"));
  edtStatusReportInterval =
      Row(miscGrid, "Status Report Interval", Named(new TFlashEdit(misc), "edtStatusReportInterval"));
  gbKeySetControl = Box("gbKeySetControl", "Key Set Control", this);
  columns->addWidget(gbWirelessNetworking, 0, 0);
  columns->addWidget(safety, 1, 0);
  columns->addWidget(protection, 2, 0);
  columns->addWidget(timings, 0, 1);
  columns->addWidget(gbLearnMode, 1, 1);
  columns->addWidget(misc, 2, 1);
  // Starts at row 0 of the third column and spans three rows, so it stands as high as the three
  // boxes in each of the other columns together.
  columns->addWidget(gbKeySetControl, 0, 2, 3, 1);
  // Only these three boxes still lack a layout. The others got a grid when their controls were
  // made, and Qt refuses a second layout on the same widget.
  for (QGroupBox* box : {gbWirelessNetworking, gbLearnMode, gbKeySetControl}) {
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
  }
}

TfrmWirelessGlobalNetworking::TfrmWirelessGlobalNetworking(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmWirelessGlobalNetworking");
  auto* grid = new QGridLayout(this);
  edtHouseCode = Row(grid, "House Code", Named(new TFlashEdit(this), "edtHouseCode"));
  edtMaxTransmitAttempts = Row(grid, "Maximum Transmit Attempts", Named(new TFlashEdit(this), "edtMaxTransmitAttempts"));
  edtMaxPacketCollisions = Row(grid, "Maximum Packet Collisions", Named(new TFlashEdit(this), "edtMaxPacketCollisions"));
  edtMaxAvoidanceCollisions =
      Row(grid, "Maximum Avoidance Collisions", Named(new TFlashEdit(this), "edtMaxAvoidanceCollisions"));
  chkPropagateCollisions = Named(new TFlashCheckBox(this), "chkPropagateCollisions");
  chkPropagateCollisions->setText("Propagate Collisions");
  chkSecurityAndEncryption = Named(new TFlashCheckBox(this), "chkSecurityAndEncryption");
  chkSecurityAndEncryption->setText("Encrypt Communication");
  chkRepeatTransmission = Named(new TFlashCheckBox(this), "chkRepeatTransmission");
  chkRepeatTransmission->setText("Repeat Transmissions");
  // A check box carries its own caption, so it spans both columns. Each addition raises the row
  // count: the four edits fill rows 1 to 4 and the boxes follow on rows 5, 6 and 7.
  for (QWidget* box : {static_cast<QWidget*>(chkPropagateCollisions), static_cast<QWidget*>(chkSecurityAndEncryption),
                       static_cast<QWidget*>(chkRepeatTransmission)})
    grid->addWidget(box, grid->rowCount(), 0, 1, 2);
}

TfrmWirelessUnitGlobalLearn::TfrmWirelessUnitGlobalLearn(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmWirelessUnitGlobalLearn");
  auto* layout = new QVBoxLayout(this);
  // Boxes stack from top to bottom in the order of the calls, so reordering the calls below
  // reorders the page.
  auto box = [&](const char* Name, const char* Caption) {
    auto* b = Named(new TFlashCheckBox(this), Name);
    b->setText(Caption);
    layout->addWidget(b);
    return b;
  };
  chkAllowLearnMode = box("chkAllowLearnMode", "Allow Current Application Learn");
  chkAllowLearnMaster = box("chkAllowLearnMaster", "Allow Any Application Learn");
  chkAllowNetworkLearn = box("chkAllowNetworkLearn", "Allow Network Learn");
  chkResetLearnHistory = box("chkResetLearnHistory", "Unit Has Learned");
}

TfrmWirelessUnitGlobalKeySet::TfrmWirelessUnitGlobalKeySet(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmWirelessUnitGlobalKeySet");
  auto* grid = new QGridLayout(this);
  cmbKeySetControlGroup = Row(grid, "Key Set Control Group", Named(new TFlashComboBox(this), "cmbKeySetControlGroup"));
  // Index i stands for key set i + 1: at i = 0 the controls are named lblKeySet1Selector and
  // cmbKeySet1Selector and go on row 2, below the control group.
  for (int i = 0; i < 4; ++i) {
    const std::string number = std::to_string(i + 1);
    // Row is not used here because it does not hand back the caption it creates, and these
    // captions are kept in a field.
    lblKeySetSelector[i] = Named(new QLabel(QString::fromStdString("Key Set " + number + " Selector"), this),
                                 "lblKeySet" + number + "Selector");
    cmbKeySetSelector[i] = Named(new TFlashComboBox(this), "cmbKeySet" + number + "Selector");
    const int row = grid->rowCount();
    grid->addWidget(lblKeySetSelector[i], row, 0);
    grid->addWidget(cmbKeySetSelector[i], row, 1);
  }
  // The choosers' micro buttons stand right of them.
  grid->setColumnMinimumWidth(2, 30);
}
