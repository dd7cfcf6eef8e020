/*
 * Builds the multisensor's tab pages: each constructor creates the widgets, names them, and
 * arranges them in grids, leaving most lists and values empty. Small helpers make the repeated
 * pieces, above all the lux bar, a slider paired with an edit. The bank and key pages keep their
 * repeated widgets in arrays indexed from 0, while their getters take numbers from 1 to 8 and go
 * through CheckComponentIndex before they touch an array. No signals are connected here, so a
 * slider and its edit do not follow each other by themselves.
 */
#include "QVA_TfrmMultisensorPages.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <utility>

#include "QVA_Exception.h"
#include "QVA_SensorFormParts.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"

namespace {

// The name is a QString because some callers compose it from a letter. The width is a minimum, so
// a layout may still widen the box.
TFlashComboBox* Combo(QWidget* Parent, const QString& Name, int MinimumWidth = 130) {
  auto* combo = new TFlashComboBox(Parent);
  combo->setObjectName(Name);
  combo->setMinimumWidth(MinimumWidth);
  return combo;
}

// An empty caption gives a group without a title, as the small Enables/Disables and Off/On groups
// have.
TFlashRadioGroup* Radio(QWidget* Parent, const QString& Name, const char* Caption) {
  auto* group = new TFlashRadioGroup(Parent);
  group->setObjectName(Name);
  group->setTitle(Caption);
  return group;
}

// The slider and the lux it stands for, side by side on the next columns of
// a grid's row.
TLuxBar LuxBar(QWidget* Parent, const QString& Name, QGridLayout* Grid, int Row, int Column, int MinimumWidth) {
  TLuxBar bar;
  bar.Track = new QSlider(Qt::Horizontal, Parent);
  bar.Track->setObjectName(Name);
  bar.Track->setMinimumWidth(MinimumWidth);
  // The range is that of one byte, 0 to 255, so the position is not itself a lux figure.
  bar.Track->setRange(0, 255);
  bar.Track->setTickInterval(16);
  bar.Track->setTickPosition(QSlider::TicksBelow);
  bar.Edit = new QLineEdit(Parent);
  bar.Edit->setObjectName(Name + "Edit");
  // Room for five digits plus 14 pixels, measured in the edit's own font. Other code on these
  // pages reads this width back to line up columns, so it must be set here.
  bar.Edit->setFixedWidth(bar.Edit->fontMetrics().horizontalAdvance("00000") + 14);
  // A bar takes two columns, Column and the one after it; the caller must leave both free.
  Grid->addWidget(bar.Track, Row, Column);
  Grid->addWidget(bar.Edit, Row, Column + 1);
  return bar;
}

// A caption and its control on the next row of a grid.
void CaptionedRow(QGridLayout* Grid, QWidget* Parent, const char* Caption, QWidget* Control, int Indent = 0) {
  // The row count is read once, before the label goes in, because adding the label makes the grid
  // grow and the control would land a row lower. A new QGridLayout already counts one row, so in
  // an empty grid the first captioned row is row 1 and row 0 stays without content.
  const int row = Grid->rowCount();
  auto* label = FormLabel(Parent, Caption);
  label->setIndent(Indent);
  Grid->addWidget(label, row, 0);
  Grid->addWidget(Control, row, 1);
}

}  // namespace

// Guards the arrays against an index outside 0 to 7: 0 and 9 both throw, 1 and 8 pass. The limit
// is written as a number here, so it has to change together with BankCount and KeyCount.
void CheckComponentIndex(int Number) {
  if (Number < 1 || Number > 8) throw Exception("Invalid component index.");
}

// Timing and learning on the left, the infra-red receiver on the right, the
// two potentiometers below them and the indicator brightness at the foot.
TfrmMultisensorGlobal::TfrmMultisensorGlobal(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmMultisensorGlobal");
  auto* timing = Named(new QGroupBox(" Timing parameters", this), "grpTiming");
  auto* timingGrid = new QGridLayout(timing);
  cmbRampRate1 = Combo(timing, "cmbRampRate1");
  CaptionedRow(timingGrid, timing, "Ramp 1", cmbRampRate1);
  cmbRampRate2 = Combo(timing, "cmbRampRate2");
  CaptionedRow(timingGrid, timing, "Ramp 2", cmbRampRate2);
  cmbStatusReportInterval = Named(new QComboBox(timing), "cmbStatusReportInterval");
  cmbStatusReportInterval->setMinimumWidth(130);
  CaptionedRow(timingGrid, timing, "Status report", cmbStatusReportInterval);
  // The control column takes the spare width, so the three boxes grow together while the captions
  // keep theirs.
  timingGrid->setColumnStretch(1, 1);
  grpLearnMode = Named(new QGroupBox(" Learn mode ", this), "grpLearnMode");

  grpInfrared = Named(new QGroupBox("Infra-red Settings", this), "grpInfrared");
  auto* infrared = new QGridLayout(grpInfrared);
  rgBank = Radio(grpInfrared, "rgBank", "Bank Selection");
  infrared->addWidget(rgBank, 0, 0, 1, 2);
  infrared->addWidget(new QLabel("Remote Control Offset", grpInfrared), 1, 0, 1, 2);
  cmbOffsetKey = Combo(grpInfrared, "cmbOffsetKey", 120);
  CaptionedRow(infrared, grpInfrared, "Virtual Key", cmbOffsetKey);
  chkPEKey = Named(new TFlashCheckBox(grpInfrared), "chkPEKey");
  chkPEKey->setText("Control Light Level Sensor (PE Cell)");
  // The box goes on the next unused row across both columns. Aligned left, it is no wider than its
  // caption, so a click in the empty space beside it does not toggle it.
  infrared->addWidget(chkPEKey, infrared->rowCount(), 0, 1, 2, Qt::AlignLeft);
  cmbPEKey = Combo(grpInfrared, "cmbPEKey", 120);
  // The indent of 16 sets this caption in below the tick box above it, to show that the key
  // belongs to that box.
  CaptionedRow(infrared, grpInfrared, "Virtual Key", cmbPEKey, 16);
  chkPIRKey = Named(new TFlashCheckBox(grpInfrared), "chkPIRKey");
  chkPIRKey->setText("Control Occupancy Sensor (PIR)");
  infrared->addWidget(chkPIRKey, infrared->rowCount(), 0, 1, 2, Qt::AlignLeft);
  cmbPIRKey = Combo(grpInfrared, "cmbPIRKey", 120);
  CaptionedRow(infrared, grpInfrared, "Virtual Key", cmbPIRKey, 16);
  infrared->setColumnStretch(1, 1);
  // The row after the last one used takes the spare height, so the controls stay together at the
  // top. It must come after the last row has been added, since it relies on the row count.
  infrared->setRowStretch(infrared->rowCount(), 1);

  // Makes one potentiometer's box and hands its widgets back through the reference parameters,
  // which are this page's members. The letter goes into each object name: "A" gives grpPotA,
  // cmbPotAFunction and btnPotARefresh. The box is returned without a place, and the page grid
  // below sets it.
  auto potentiometer = [this](const char* Caption, const QString& Letter, TFlashComboBox*& Function,
                              TFlashComboBox*& Block, QLabel*& Level, QPushButton*& Refresh) {
    auto* group = new QGroupBox(Caption, this);
    group->setObjectName("grpPot" + Letter);
    auto* grid = new QGridLayout(group);
    Function = Combo(group, "cmbPot" + Letter + "Function", 140);
    grid->addWidget(FormLabel(group, "Function"), 0, 0);
    grid->addWidget(Function, 0, 1, 1, 2);
    Block = Combo(group, "cmbPot" + Letter + "Block", 140);
    grid->addWidget(FormLabel(group, "Block"), 1, 0);
    grid->addWidget(Block, 1, 1, 1, 2);
    grid->addWidget(FormLabel(group, "Level"), 2, 0);
    Level = new QLabel("Unknown", group);
    Level->setObjectName("lblPot" + Letter + "Level");
    // The label starts as "Unknown" but keeps room for the longer "Not Connected", so a change of
    // text does not shift the button beside it.
    ReserveText(Level, "Not Connected");
    grid->addWidget(Level, 2, 1);
    Refresh = new QPushButton("Refresh", group);
    Refresh->setObjectName("btnPot" + Letter + "Refresh");
    grid->addWidget(Refresh, 2, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    return group;
  };
  QGroupBox* potA = potentiometer("Potentiometer 'A'", "A", cmbPotAFunction, cmbPotABlock, lblPotALevel, btnPotARefresh);
  QGroupBox* potB = potentiometer("Potentiometer 'B'", "B", cmbPotBFunction, cmbPotBBlock, lblPotBLevel, btnPotBRefresh);
  rgIndicatorControl = Radio(this, "rgIndicatorControl", "Indicator Brightness");

  auto* page = new QGridLayout(this);
  page->addWidget(timing, 0, 0);
  page->addWidget(grpLearnMode, 1, 0);
  // The infra-red box spans two rows, so it stands as tall as the timing and learn-mode boxes
  // together.
  page->addWidget(grpInfrared, 0, 1, 2, 1);
  page->addWidget(potA, 2, 0);
  page->addWidget(potB, 2, 1);
  page->addWidget(rgIndicatorControl, 3, 0, 1, 2);
  // Spare height is shared between the learn-mode row and the empty row 4 below the indicator
  // group. Spare width goes to the empty column 2, which keeps the boxes at the left.
  page->setRowStretch(1, 1);
  page->setRowStretch(4, 1);
  page->setColumnStretch(2, 1);
}

// The target with its margin, the maintenance and the broadcasting below
// it; the ambient light beside them.
TfrmLightLevelSensor::TfrmLightLevelSensor(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmLightLevelSensor");
  auto* target = Named(new QGroupBox("Light Level Target", this), "grpTarget");
  auto* targetGrid = new QGridLayout(target);
  targetGrid->addWidget(FormLabel(target, "Lux"), 0, 0);
  // The bar fills columns 1 and 2 of this grid. The margin's slider and edit below use the same
  // two columns, so both pairs line up.
  trkTargetLux = LuxBar(target, "trkTargetLux", targetGrid, 0, 1, 200);
  targetGrid->addWidget(FormLabel(target, "Margin (%)"), 1, 0);
  trkMargin = Named(new QSlider(Qt::Horizontal, target), "trkMargin");
  trkMargin->setMinimumWidth(200);
  // The margin is a percentage, so this slider has its own range and is not made as a lux bar.
  trkMargin->setRange(0, 100);
  trkMargin->setTickInterval(10);
  trkMargin->setTickPosition(QSlider::TicksBelow);
  targetGrid->addWidget(trkMargin, 1, 1);
  edtMargin = Named(new QLineEdit(target), "edtMargin");
  // A fixed width resizes the edit at once, so the width read here is already right although the
  // page has not been shown. The lux bar must therefore be made before this line.
  edtMargin->setFixedWidth(trkTargetLux.Edit->width());
  targetGrid->addWidget(edtMargin, 1, 2);
  targetGrid->addWidget(FormLabel(target, "Target Range : "), 2, 0);
  lblTempRangeValue = Named(new QLabel(target), "lblTempRangeValue");
  ReserveText(lblTempRangeValue, "0000 - 0000 lux");
  targetGrid->addWidget(lblTempRangeValue, 2, 1, 1, 2);
  targetGrid->setColumnStretch(1, 1);

  auto* maintenance = Named(new QGroupBox("Light Level Maintenance", this), "grpMaintenance");
  auto* maintenanceBox = new QVBoxLayout(maintenance);
  chkMaintenance = Named(new TFlashCheckBox(maintenance), "chkMaintenance");
  chkMaintenance->setText("Active");
  // A tick box is as wide as its caption: a click beside the caption is no click on it.
  maintenanceBox->addWidget(chkMaintenance, 0, Qt::AlignLeft);
  // The settings sit on a panel of their own with the tick box outside it. Hiding or disabling the
  // panel therefore affects them together and leaves the box that governs them usable.
  pnlMaintenance = Named(new QWidget(maintenance), "pnlMaintenance");
  maintenanceBox->addWidget(pnlMaintenance);
  auto* maintenanceGrid = new QGridLayout(pnlMaintenance);
  maintenanceGrid->setContentsMargins(0, 0, 0, 0);
  cmbMaintenanceBlock = Combo(pnlMaintenance, "cmbMaintenanceBlock");
  CaptionedRow(maintenanceGrid, pnlMaintenance, "Block", cmbMaintenanceBlock);
  cmbMaintenanceGroup = Combo(pnlMaintenance, "cmbMaintenanceGroup");
  CaptionedRow(maintenanceGrid, pnlMaintenance, "Enable Group", cmbMaintenanceGroup);
  // The group chooser's micro buttons stand right of it.
  maintenanceGrid->setColumnMinimumWidth(2, MicroButtonsRoom);
  rgMaintenanceLogic = Radio(pnlMaintenance, "rgMaintenanceLogic", "");
  rgMaintenanceLogic->SetItems({"Enables", "Disables"});
  maintenanceGrid->addWidget(rgMaintenanceLogic, 0, 3, 2, 1);
  // Column 4 is empty and takes the spare width, so the logic group stays close to the micro
  // buttons' room.
  maintenanceGrid->setColumnStretch(4, 1);

  auto* broadcast = Named(new QGroupBox("Light Level Broadcasting", this), "grpBroadcast");
  auto* broadcastBox = new QVBoxLayout(broadcast);
  chkBroadcast = Named(new TFlashCheckBox(broadcast), "chkBroadcast");
  chkBroadcast->setText("Active");
  broadcastBox->addWidget(chkBroadcast, 0, Qt::AlignLeft);
  // Same arrangement as for maintenance: the panel holds what belongs to broadcasting, and the
  // tick box stays outside it.
  pnlBroadcast = Named(new QWidget(broadcast), "pnlBroadcast");
  broadcastBox->addWidget(pnlBroadcast);
  auto* broadcastRow = new QHBoxLayout(pnlBroadcast);
  broadcastRow->setContentsMargins(0, 0, 0, 0);
  broadcastRow->addWidget(FormLabel(pnlBroadcast, "Block"));
  cmbBroadcastBlock = Combo(pnlBroadcast, "cmbBroadcastBlock");
  broadcastRow->addWidget(cmbBroadcastBlock);
  btnBroadcastBlockExtension = Named(new QToolButton(pnlBroadcast), "btnBroadcastBlockExtension");
  btnBroadcastBlockExtension->setAutoRaise(true);
  broadcastRow->addWidget(btnBroadcastBlockExtension);
  broadcastRow->addStretch(1);

  auto* ambient = Named(new QGroupBox("Ambient Light", this), "grpAmbient");
  auto* ambientGrid = new QGridLayout(ambient);
  ambientGrid->addWidget(FormLabel(ambient, "Last Measurement"), 0, 0);
  lblCurrentLux = Named(new QLabel(ambient), "lblCurrentLux");
  ReserveText(lblCurrentLux, "Not Connected");
  ambientGrid->addWidget(lblCurrentLux, 0, 1);
  chkCurrentLux = Named(new QCheckBox("Refresh", ambient), "chkCurrentLux");
  ambientGrid->addWidget(chkCurrentLux, 1, 0, 1, 2, Qt::AlignLeft);

  auto* page = new QGridLayout(this);
  page->addWidget(target, 0, 0);
  page->addWidget(maintenance, 1, 0);
  page->addWidget(broadcast, 2, 0);
  // Aligned to the top, the ambient box keeps its own height and does not stretch to match the
  // target box beside it.
  page->addWidget(ambient, 0, 1, Qt::AlignTop);
  page->setRowStretch(3, 1);
  page->setColumnStretch(2, 1);
}

// A row a bank: its number, its block's group, whether it switches, and
// its function with the low and the high level, each under its heading; the
// bank's hint below its row.
TfrmLightLevelBankSwitch::TfrmLightLevelBankSwitch(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmLightLevelBankSwitch");
  // The order of these names is the order of the columns. colBank is 3, and it also serves below
  // as the number of simple headings and as the span of the hint.
  enum { colNumber, colGroup, colEnable, colBank };
  auto* grid = new QGridLayout(this);
  grid->setVerticalSpacing(2);
  const char* const captions[] = {"Bank", "Group", "Enable"};
  for (int c = colNumber; c < colBank; ++c) grid->addWidget(FormLabel(this, captions[c]), 0, c);
  // The function and the bars' headings stand over the bank panels' columns.
  auto* headings = new QGridLayout();
  headings->setContentsMargins(0, 0, 0, 0);
  QLabel* functionHeading = FormLabel(this, "Function");
  QLabel* lowHeading = FormLabel(this, "Low Level Lux");
  QLabel* highHeading = FormLabel(this, "High Level Lux");
  for (int i = 0; i < BankCount; ++i) {
    const QString n = QString::number(i + 1);
    // Each bank uses two rows below the headings in row 0: its controls on the odd row and its
    // hint on the even one. Bank 1 has rows 1 and 2, bank 8 has rows 15 and 16.
    const int row = 1 + 2 * i;
    grid->addWidget(FormLabel(this, n), row, colNumber, Qt::AlignCenter);
    edtBankGroup[i] = new QLineEdit(this);
    edtBankGroup[i]->setObjectName("edtBankGroup" + n);
    edtBankGroup[i]->setReadOnly(true);
    edtBankGroup[i]->setMinimumWidth(120);
    grid->addWidget(edtBankGroup[i], row, colGroup, Qt::AlignVCenter);
    chkBankEnable[i] = new TFlashCheckBox(this);
    chkBankEnable[i]->setObjectName("chkBankEnable" + n);
    grid->addWidget(chkBankEnable[i], row, colEnable, Qt::AlignCenter);
    // Function and bars share one panel per bank, so they can be hidden or disabled together while
    // the group and the enable box stay as they are.
    pnlBank[i] = new QWidget(this);
    pnlBank[i]->setObjectName("pnlBank" + n);
    auto* bank = new QGridLayout(pnlBank[i]);
    bank->setContentsMargins(0, 0, 0, 0);
    rgBankFunction[i] = Radio(pnlBank[i], "rgBankFunction" + n, "");
    rgBankFunction[i]->SetItems({"Off", "On"});
    bank->addWidget(rgBankFunction[i], 0, 0);
    // Within the panel the function is column 0, the low bar columns 1 and 2, and the high bar
    // columns 3 and 4. The headings further down rely on this numbering.
    trkBankLow[i] = LuxBar(pnlBank[i], "trkBankLow" + n, bank, 0, 1, 150);
    trkBankHigh[i] = LuxBar(pnlBank[i], "trkBankHigh" + n, bank, 0, 3, 150);
    bank->setColumnStretch(1, 1);
    bank->setColumnStretch(3, 1);
    grid->addWidget(pnlBank[i], row, colBank);
    lblBankHint[i] = new QLabel(this);
    lblBankHint[i]->setObjectName("lblBankHint" + n);
    lblBankHint[i]->setWordWrap(true);
    // Starting at the group column, a span of three reaches the bank column, so the hint runs
    // under everything but the bank number.
    grid->addWidget(lblBankHint[i], row + 1, colGroup, 1, colBank);
  }
  // The headings' row and the banks' panels share their columns: each as
  // wide as the wider of its heading and what stands under it.
  const int spacing = 6;
  // The first bank is measured for all of them, since each is built with the same items and
  // widths. The measuring has to wait until the loop above has made the widgets.
  const int edit = trkBankLow[0].Edit->width();
  const int function = std::max(functionHeading->sizeHint().width(), rgBankFunction[0]->sizeHint().width());
  // A level heading stands over a slider, one gap and an edit, so the slider needs the heading's
  // width less the other two. With an edit of 50, a heading 260 wide gives 260 - 6 - 50 = 204,
  // which beats the minimum of 150; a heading 120 wide gives 64, and 150 stands.
  const int track = std::max({150, lowHeading->sizeHint().width() - spacing - edit,
                              highHeading->sizeHint().width() - spacing - edit});
  for (int i = 0; i < BankCount; ++i) {
    // The cast holds because each panel was given a QGridLayout in the loop above. A change of
    // layout type there has to be made here too.
    auto* bank = static_cast<QGridLayout*>(pnlBank[i]->layout());
    bank->setHorizontalSpacing(spacing);
    rgBankFunction[i]->setMinimumWidth(function);
    trkBankLow[i].Track->setMinimumWidth(track);
    trkBankHigh[i].Track->setMinimumWidth(track);
  }
  headings->setHorizontalSpacing(spacing);
  headings->addWidget(functionHeading, 0, 0);
  headings->addWidget(lowHeading, 0, 1, 1, 2);
  headings->addWidget(highHeading, 0, 3, 1, 2);
  // The level headings span two columns each and so do not fix the width of either one. Setting
  // all five widths makes the heading grid divide as the bank panels do.
  for (auto [column, width] : {std::pair{0, function}, {1, track}, {2, edit}, {3, track}, {4, edit}})
    headings->setColumnMinimumWidth(column, width);
  // Columns 1 and 3 stretch here as they do in the bank panels, so the headings stay over their
  // bars when the page grows.
  headings->setColumnStretch(1, 1);
  headings->setColumnStretch(3, 1);
  grid->addLayout(headings, 0, colBank);
  grid->setColumnStretch(colBank, 1);
  // This is row 17, the first below the last bank's hint. It takes the spare height and keeps the
  // banks together at the top.
  grid->setRowStretch(1 + 2 * BankCount, 1);
}

// The check comes before the array is read, as in each getter below: number 1 is element 0, number
// 8 is element 7, and other numbers end in the exception.
TFlashCheckBox* TfrmLightLevelBankSwitch::GetCheckboxByBlockNumber(int Number) const {
  CheckComponentIndex(Number);
  return chkBankEnable[Number - 1];
}
QLineEdit* TfrmLightLevelBankSwitch::GetGroupEditByBlockNumber(int Number) const {
  CheckComponentIndex(Number);
  return edtBankGroup[Number - 1];
}
// The bar is returned as a copy of its two pointers. Both still point to the widgets on the page,
// so changes made through the copy show there.
TLuxBar TfrmLightLevelBankSwitch::GetLowTrackByBlockNumber(int Number) const {
  CheckComponentIndex(Number);
  return trkBankLow[Number - 1];
}
TLuxBar TfrmLightLevelBankSwitch::GetHighTrackByBlockNumber(int Number) const {
  CheckComponentIndex(Number);
  return trkBankHigh[Number - 1];
}
TFlashRadioGroup* TfrmLightLevelBankSwitch::GetRadioGroupByBlockNumber(int Number) const {
  CheckComponentIndex(Number);
  return rgBankFunction[Number - 1];
}
QWidget* TfrmLightLevelBankSwitch::GetBankPanelByBlockNumber(int Number) const {
  CheckComponentIndex(Number);
  return pnlBank[Number - 1];
}
QLabel* TfrmLightLevelBankSwitch::GetBankHintLabelByBlockNumber(int Number) const {
  CheckComponentIndex(Number);
  return lblBankHint[Number - 1];
}
// The reverse of GetCheckboxByBlockNumber, found by comparing addresses, so a plain QObject such
// as a signal's sender will do. A caller must test for 0 before passing the result to a getter,
// because the index check throws on 0.
int TfrmLightLevelBankSwitch::GetBlockNumberByCheckbox(const QObject* Box) const {
  for (int i = 0; i < BankCount; ++i)
    if (chkBankEnable[i] == Box) return i + 1;
  return 0;
}

TfrmOccupancySensor::TfrmOccupancySensor(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmOccupancySensor");
  auto* enable = Named(new QGroupBox("Occupancy Enable/Disable", this), "grpOccupancyEnable");
  auto* enableRow = new QHBoxLayout(enable);
  enableRow->addWidget(FormLabel(enable, "Group"));
  cmbOccupancyGroup = Combo(enable, "cmbOccupancyGroup", 150);
  enableRow->addWidget(cmbOccupancyGroup);
  // The group chooser's micro buttons stand right of it.
  enableRow->addSpacing(MicroButtonsRoom);
  // The logic group has no title; its two items read on from the group chosen to the left.
  rgOccupancyLogic = Radio(enable, "rgOccupancyLogic", "");
  rgOccupancyLogic->SetItems({"Enables", "Disables"});
  enableRow->addWidget(rgOccupancyLogic);
  enableRow->addStretch(1);

  // A row a key: its number, its groups and a tick box under each event's heading.
  auto* keys = Named(new QGroupBox("Assign Occupancy (PIR) Events to Virtual Keys", this), "grpOccupancyKeys");
  auto* grid = new QGridLayout(keys);
  grid->setVerticalSpacing(4);
  const char* const captions[] = {"Key", "Groups", "Light &\nMovement", "Dark &\nMovement", "Sunset"};
  for (int c = 0; c < 5; ++c) {
    auto* label = new QLabel(captions[c], keys);
    // As plain text the captions keep their line breaks and ampersands; read as rich text, a line
    // break would become a space.
    label->setTextFormat(Qt::PlainText);
    // Key and group headings stand at the left of their columns, and the event headings are
    // centred over their tick boxes. Bottom alignment puts the one-line headings level with the
    // last line of the two-line ones.
    grid->addWidget(label, 0, c, c >= 2 ? Qt::AlignHCenter | Qt::AlignBottom : Qt::AlignLeft | Qt::AlignBottom);
  }
  for (int i = 0; i < KeyCount; ++i) {
    const QString n = QString::number(i + 1);
    // Row 0 holds the headings, so a key's row equals its number.
    const int row = i + 1;
    grid->addWidget(FormLabel(keys, n), row, 0, Qt::AlignCenter);
    edtKeyGroup[i] = new QLineEdit(keys);
    edtKeyGroup[i]->setObjectName("edtKeyGroup" + n);
    edtKeyGroup[i]->setReadOnly(true);
    edtKeyGroup[i]->setMinimumWidth(190);
    grid->addWidget(edtKeyGroup[i], row, 1);
    // Makes a tick box on the current key's row and adds the key number to its name: for key 3,
    // "chkKeyLAM" in column 2 becomes chkKeyLAM3. The row and number are captured by reference,
    // which works because the lambda is used within the same pass of the loop.
    auto box = [&](const QString& Name, int Column) {
      auto* check = new TFlashCheckBox(keys);
      check->setObjectName(Name + n);
      grid->addWidget(check, row, Column, Qt::AlignCenter);
      return check;
    };
    chkKeyLAM[i] = box("chkKeyLAM", 2);
    chkKeyDAM[i] = box("chkKeyDAM", 3);
    chkKeySS[i] = box("chkKeySS", 4);
  }
  grid->setColumnStretch(1, 1);

  chkManualOnMode = Named(new TFlashCheckBox(this), "chkManualOnMode");
  chkManualOnMode->setText("Manual-On Mode");
  // Hidden explicitly, the box stays out of sight when the page is shown, until it is itself made
  // visible. Its place in the page layout is kept, but takes up no room meanwhile.
  chkManualOnMode->hide();
  auto* reset = new QHBoxLayout();
  reset->addWidget(FormLabel(this, "Reset to default configuration"));
  btnManualOnReset = Named(new QPushButton("Reset", this), "btnManualOnReset");
  reset->addWidget(btnManualOnReset);
  reset->addStretch(1);

  auto* page = new QGridLayout(this);
  page->addWidget(enable, 0, 0);
  page->addWidget(keys, 1, 0);
  page->addWidget(chkManualOnMode, 2, 0, Qt::AlignLeft);
  page->addLayout(reset, 3, 0);
  // The empty row 4 and column 1 take the spare space, which holds the boxes at the top left.
  page->setRowStretch(4, 1);
  page->setColumnStretch(1, 1);
}

// The three event getters differ only in the array they read; each takes the key number from 1 and
// throws outside 1 to 8.
TFlashCheckBox* TfrmOccupancySensor::GetLAMCheckboxByKeyNumber(int Number) const {
  CheckComponentIndex(Number);
  return chkKeyLAM[Number - 1];
}
TFlashCheckBox* TfrmOccupancySensor::GetDAMCheckboxByKeyNumber(int Number) const {
  CheckComponentIndex(Number);
  return chkKeyDAM[Number - 1];
}
TFlashCheckBox* TfrmOccupancySensor::GetSSCheckboxByKeyNumber(int Number) const {
  CheckComponentIndex(Number);
  return chkKeySS[Number - 1];
}
// The edit is read-only for the user, but its text can still be set through the returned pointer.
QLineEdit* TfrmOccupancySensor::GetGroupEditByKeyNumber(int Number) const {
  CheckComponentIndex(Number);
  return edtKeyGroup[Number - 1];
}

// The heading spans both columns with a radio group under each half. The groups get their titles
// here and no items, and top alignment lets each keep its own height if their items differ in
// number.
TfrmMultisensorRestore::TfrmMultisensorRestore(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmMultisensorRestore");
  auto* page = new QGridLayout(this);
  page->addWidget(FormLabel(this, "Power Up State after Kelvo Power Failure"), 0, 0, 1, 2);
  rgPEC = Radio(this, "rgPEC", "Light Level (PE Cell)");
  rgPIR = Radio(this, "rgPIR", "Occupancy (PIR Cell)");
  page->addWidget(rgPEC, 1, 0, Qt::AlignTop);
  page->addWidget(rgPIR, 1, 1, Qt::AlignTop);
  page->setRowStretch(2, 1);
  page->setColumnStretch(2, 1);
}
