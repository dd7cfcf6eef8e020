/*
 * Builds one grid with two equal sides for key rows and output channel rows, and a column with the
 * picture and labels to its right. The constructor creates all controls and stores them in FKeys
 * and FChannels, which the numbered getters read through the range checks in Key and Channel. Key
 * rows are placed once, whereas PlaceChannelRowsAfter can move the channel rows again at any time
 * after construction. Clicks, double clicks and resizes are passed on through callbacks, which may
 * be left unset.
 */
#include "QVA_TfrmWirelessKeyGroups.h"

#include <algorithm>

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QRadioButton>
#include <QSpacerItem>
#include <QToolButton>

#include "QVA_Exception.h"
#include "QVA_LongAction.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"
#include "QVA_Named.h"

namespace {

// A side of the panel: key number, group chooser, room for the chooser's
// micro buttons, primary/secondary buttons, function and details button.
enum TColumn { colLabel, colGroup, colMicro, colApplication, colFunction, colDetails, colGap, SideColumns };
constexpr int KeyGroupMicroButtonsRoom = 30, SideGap = 16;

// Two buttons without captions side by side: primary, secondary.
TFlashRadioGroup* MakeApplicationGroup(QWidget* Panel, const std::string& Name) {
  auto* group = new TFlashRadioGroup(Panel);
  group->setObjectName(QString::fromStdString(Name));
  group->SetBorderStyle(bsNone);
  group->SetItems({"", ""});
  // The cast gives null if the group has no box layout; the buttons then keep the arrangement they
  // were made with.
  if (auto* buttons = qobject_cast<QBoxLayout*>(group->layout())) {
    buttons->setDirection(QBoxLayout::LeftToRight);
    buttons->setContentsMargins(0, 0, 0, 0);
  }
  // The group fills its panel without margins, so the panel can be placed in the grid as one cell.
  auto* fill = new QHBoxLayout(Panel);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(group);
  return group;
}

}  // namespace

void TDblClickLabel::mouseDoubleClickEvent(QMouseEvent* Event) {
  QLabel::mouseDoubleClickEvent(Event);
  if (OnDblClick) OnDblClick();
}

TfrmWirelessKeyGroups::TfrmWirelessKeyGroups(QWidget* Parent) : QWidget(Parent) {
  setObjectName("pnlNormal");
  // The grid has no parent until it is added to the outer layout at the end, so each widget put
  // into it is given the panel as its parent directly.
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(4);
  for (int side = 0; side < 2; ++side) {
    // A side is seven columns wide, so adding c moves a column to its side: the group chooser is
    // column 1 on the left and column 8 on the right.
    const int c = side * SideColumns;
    grid->setColumnMinimumWidth(c + colMicro, KeyGroupMicroButtonsRoom);
    grid->setColumnStretch(c + colGroup, 1);
    grid->setColumnStretch(c + colFunction, 1);
    // Spans both heading rows and sits at the bottom, level with the second line of the two-line
    // "Application" heading.
    grid->addWidget(new QLabel("Key Groups", this), 0, c + colGroup, 2, 1, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(new QLabel("Application", this), 0, c + colApplication, Qt::AlignCenter);
    grid->addWidget(new QLabel("Prim  Sec", this), 1, c + colApplication, Qt::AlignCenter);
    grid->addWidget(new QLabel("Functions", this), 0, c + colFunction, 2, 1, Qt::AlignLeft | Qt::AlignBottom);
  }
  // Only the gap between the sides gets a width; the gap column of the right side stays empty.
  grid->setColumnMinimumWidth(colGap, SideGap);
  const int firstKeyRow = 2;
  for (int n = 1; n <= KeyRows; ++n) {
    const std::string s = std::to_string(n);
    // Odd numbers go left and even ones right, two to a grid row: key 1 is at column 0, row 2, key
    // 2 at column 7, row 2, and key 8 at column 7, row 5.
    const int c = ((n - 1) % 2) * SideColumns, r = firstKeyRow + (n - 1) / 2;
    // The first key's controls keep the names of the single-key panels.
    const std::string stem = n == 1 ? "Pad1" : "Key" + s;
    TKeyRow& row = FKeys[n - 1];
    row.Label = Named(new QLabel(this), "lbl" + stem + "Group");
    // Room for two digits keeps the choosers in line whatever number the label shows.
    row.Label->setMinimumWidth(fontMetrics().horizontalAdvance("88"));
    row.Group = Named(new TFlashComboBox(this), "cmb" + stem + "Group");
    row.Group->setMinimumWidth(130);
    row.Panel = Named(new QWidget(this), "pnlKeyGroupApplication" + s);
    row.Application = MakeApplicationGroup(row.Panel, "rgKeyGroupApplication" + s);
    row.Function = Named(new TFlashComboBox(this), "cmb" + stem + "MacroFunction");
    row.Function->setMinimumWidth(120);
    row.Function->setToolTip(QString::fromStdString("Select the Function invoked by Key " + s));
    row.Details = Named(new QToolButton(this), "btnKeyFunctionExtension" + s);
    row.Details->setAutoRaise(true);
    // The row number is captured by value, so each button reports its own row. The callback is
    // looked up at the click and can be set after construction.
    QObject::connect(row.Details, &QToolButton::clicked, this, [this, n] {
      if (OnFunctionExtension) OnFunctionExtension(n);
    });
    grid->addWidget(row.Label, r, c + colLabel);
    grid->addWidget(row.Group, r, c + colGroup);
    grid->addWidget(row.Panel, r, c + colApplication, Qt::AlignCenter);
    grid->addWidget(row.Function, r, c + colFunction);
    grid->addWidget(row.Details, r, c + colDetails);
    // The panel is made while the dialog opens, a long action: the window's
    // events are processed between its rows.
    TLongAction::PumpIfDue();
  }
  // Four rows of keys from row 2, then the bevel and the heading, give row 8. It serves only to
  // put the spacer at row 10, below the last channel row in its lowest position.
  const int firstChannelRow = firstKeyRow + KeyRows / 2 + 2;
  BevelLeft = Named(new QFrame(this), "BevelLeft");
  BevelRight = Named(new QFrame(this), "BevelRight");
  for (QFrame* bevel : {BevelLeft, BevelRight}) bevel->setFrameShape(QFrame::HLine);
  lblChannelGroupsHeader1 = Named(new QLabel("Output Channel Groups", this), "lblChannelGroupsHeader1");
  lblChannelGroupsHeader2 = Named(new QLabel("Output Channel Groups", this), "lblChannelGroupsHeader2");
  // These controls are only created here; PlaceChannelRowsAfter puts them into the grid.
  for (int n = 1; n <= ChannelRows; ++n) {
    const std::string s = std::to_string(n);
    TChannelRow& row = FChannels[n - 1];
    row.Label = Named(new QLabel(this), "lblChannel" + s + "Group");
    row.Group = Named(new TFlashComboBox(this), "cmbChannel" + s + "Group");
    row.Group->setMinimumWidth(130);
    row.Panel = Named(new QWidget(this), "pnlChGroupApplication" + s);
    row.Application = MakeApplicationGroup(row.Panel, "rgChGroupApplication" + s);
    TLongAction::PumpIfDue();
  }
  // Must be set before the next call, which works on FGrid.
  FGrid = grid;
  PlaceChannelRowsAfter(KeyRows / 2);
  // Room the rows do not need goes below them: the rows of keys a unit does
  // not have fold away, and its channel rows follow its last key row.
  grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                firstChannelRow + (ChannelRows + 1) / 2, 0);
  // The unit's picture and the key set's number beside the rows.
  imgGraphic = Named(new TDblClickLabel(this), "imgGraphic");
  imgGraphic->setAlignment(Qt::AlignCenter);
  imgGraphic->setMinimumSize(64, 96);
  lblKeySetNo = Named(new TDblClickLabel(this), "lblKeySetNo");
  lblKeySetNo->setAlignment(Qt::AlignCenter);
  lblAQPTopKey = Named(new QLabel(this), "lblAQPTopKey");
  lblAQPBottomKey = Named(new QLabel(this), "lblAQPBottomKey");
  auto* picture = new QVBoxLayout();
  picture->setSpacing(4);
  picture->addWidget(imgGraphic, 0, Qt::AlignHCenter);
  picture->addWidget(lblKeySetNo);
  picture->addWidget(lblAQPTopKey);
  picture->addWidget(lblAQPBottomKey);
  picture->addStretch(1);
  auto* whole = new QHBoxLayout(this);
  whole->setContentsMargins(8, 6, 8, 6);
  whole->setSpacing(12);
  // The stretch gives extra width to the grid, while the picture column keeps the width it needs.
  whole->addLayout(grid, 1);
  whole->addLayout(picture);
}

// Turns a number from 1 into an array index for all the key getters. Without the check, 0 or 9
// would reach outside FKeys.
const TfrmWirelessKeyGroups::TKeyRow& TfrmWirelessKeyGroups::Key(int N) const {
  if (N < 1 || N > KeyRows) throw Exception("form component index error.");
  return FKeys[N - 1];
}

const TfrmWirelessKeyGroups::TChannelRow& TfrmWirelessKeyGroups::Channel(int N) const {
  if (N < 1 || N > ChannelRows) throw Exception("form component index error.");
  return FChannels[N - 1];
}

// The panel owns the returned widgets as their Qt parent, so callers must not delete them.
QLabel* TfrmWirelessKeyGroups::KeyGroupLabel(int N) const { return Key(N).Label; }
TFlashComboBox* TfrmWirelessKeyGroups::KeyGroupCombo(int N) const { return Key(N).Group; }
QWidget* TfrmWirelessKeyGroups::KeyGroupApplicationPanel(int N) const { return Key(N).Panel; }
TFlashRadioGroup* TfrmWirelessKeyGroups::KeyGroupApplication(int N) const { return Key(N).Application; }
TFlashComboBox* TfrmWirelessKeyGroups::KeyMacroFunctionCombo(int N) const { return Key(N).Function; }
QToolButton* TfrmWirelessKeyGroups::KeyFunctionExtensionButton(int N) const { return Key(N).Details; }
QLabel* TfrmWirelessKeyGroups::ChannelGroupLabel(int N) const { return Channel(N).Label; }
TFlashComboBox* TfrmWirelessKeyGroups::ChannelGroupCombo(int N) const { return Channel(N).Group; }
QWidget* TfrmWirelessKeyGroups::ChannelGroupApplicationPanel(int N) const { return Channel(N).Panel; }
TFlashRadioGroup* TfrmWirelessKeyGroups::ChannelGroupApplication(int N) const { return Channel(N).Application; }

void TfrmWirelessKeyGroups::EnableKeySetNumberLabel(bool Enabled) {
  // The off colour comes from the placeholder role, which is never changed here, so switching on
  // and off repeatedly gives the same two colours.
  QPalette palette = lblKeySetNo->palette();
  // $D49D33 is stored blue-green-red.
  palette.setColor(QPalette::WindowText, Enabled ? QColor(0x33, 0x9D, 0xD4)
                                                 : palette.color(QPalette::Inactive, QPalette::PlaceholderText));
  lblKeySetNo->setPalette(palette);
}

void TfrmWirelessKeyGroups::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  if (OnResizeFinished) OnResizeFinished(this, width());
}

// The argument counts grid rows, not keys, and is held between 1 and 4. With 2, the bevel goes to
// row 4, the heading to row 5 and the channels to rows 6 and 7. Key rows below that are not hidden
// here; if the caller leaves them visible, they share cells with the channel rows.
void TfrmWirelessKeyGroups::PlaceChannelRowsAfter(int KeyRowsShown) {
  // The channel rows start right below the last row of keys the unit has.
  const int bevelRow = 2 + std::clamp(KeyRowsShown, 1, KeyRows / 2), headerRow = bevelRow + 1;
  // Taking the widget out first frees its old cell. On the first call it is not in the grid yet
  // and the removal does nothing.
  const auto place = [this](QWidget* Widget, int Row, int Column, int ColumnSpan, Qt::Alignment Align = {}) {
    FGrid->removeWidget(Widget);
    FGrid->addWidget(Widget, Row, Column, 1, ColumnSpan, Align);
  };
  // Covers columns 0 to 5 of its side, so the gap between the two bevels stays open.
  place(BevelLeft, bevelRow, colLabel, colGap);
  place(BevelRight, bevelRow, SideColumns + colLabel, colGap);
  place(lblChannelGroupsHeader1, headerRow, colGroup, colGap - colGroup);
  place(lblChannelGroupsHeader2, headerRow, SideColumns + colGroup, colGap - colGroup);
  for (int n = 1; n <= ChannelRows; ++n) {
    const int c = ((n - 1) % 2) * SideColumns, r = headerRow + 1 + (n - 1) / 2;
    TChannelRow& row = FChannels[n - 1];
    place(row.Label, r, c + colLabel, 1);
    place(row.Group, r, c + colGroup, 1);
    place(row.Panel, r, c + colApplication, 1, Qt::AlignCenter);
  }
  // Laid out at once: the page reads the rows' places as soon as it is set up.
  FGrid->invalidate();
  // Does nothing during construction, when the grid has no parent layout yet; later it lays out
  // the whole panel.
  FGrid->activate();
}
