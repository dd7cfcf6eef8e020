#include "QVA_TfrmWirelessKeyGroups.h"

#include <QFrame>
#include <QRadioButton>
#include <QToolButton>

#include "QVA_Exception.h"
#include "QVA_GUI.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"

namespace {

constexpr int RowHeight = 28, TopRow = 24, RightColumn = 400;

// Two buttons without captions: primary, secondary.
TFlashRadioGroup* MakeApplicationGroup(QWidget* Panel, const std::string& Name) {
  auto* group = PlaceControl(new TFlashRadioGroup(Panel), Name, 0, 0, Panel->width(), Panel->height());
  group->SetBorderStyle(bsNone);
  group->SetItems({"", ""});
  return group;
}

}  // namespace

void TDblClickLabel::mouseDoubleClickEvent(QMouseEvent* Event) {
  QLabel::mouseDoubleClickEvent(Event);
  if (OnDblClick) OnDblClick();
}

TfrmWirelessKeyGroups::TfrmWirelessKeyGroups(QWidget* Parent) : QWidget(Parent) {
  setObjectName("pnlNormal");
  resize(800, 300);
  for (int side = 0; side < 2; ++side) {
    const int x = side * RightColumn + 10;
    const char* headings[4] = {"Key Groups", "Application", "Prim  Sec", "Functions"};
    const int offsets[4] = {24, 190, 190, 250};
    for (int h = 0; h < 4; ++h) {
      auto* label = new QLabel(headings[h], this);
      label->move(x + offsets[h], h == 2 ? 12 : 0);
    }
  }
  for (int n = 1; n <= KeyRows; ++n) {
    const std::string s = std::to_string(n);
    const int x = ((n - 1) % 2) * RightColumn + 10, y = TopRow + ((n - 1) / 2) * RowHeight;
    // The first key's controls keep the names of the single-key panels.
    const std::string stem = n == 1 ? "Pad1" : "Key" + s;
    TKeyRow& row = FKeys[n - 1];
    row.Label = PlaceControl(new QLabel(this), "lbl" + stem + "Group", x, y + 3, 20, 17);
    row.Group = PlaceControl(new TFlashComboBox(this), "cmb" + stem + "Group", x + 24, y, 130, 21);
    row.Panel = PlaceControl(new QWidget(this), "pnlKeyGroupApplication" + s, x + 186, y - 2, 48, 24);
    row.Application = MakeApplicationGroup(row.Panel, "rgKeyGroupApplication" + s);
    row.Function = PlaceControl(new TFlashComboBox(this), "cmb" + stem + "MacroFunction", x + 240, y, 120, 21);
    row.Function->setToolTip(QString::fromStdString("Select the Function invoked by Key " + s));
    row.Details = PlaceControl(new QToolButton(this), "btnKeyFunctionExtension" + s, x + 364, y, 22, 21);
    row.Details->setAutoRaise(true);
    QObject::connect(row.Details, &QToolButton::clicked, this, [this, n] {
      if (OnFunctionExtension) OnFunctionExtension(n);
    });
  }
  BevelLeft = PlaceControl(new QFrame(this), "BevelLeft", 10, 0, RightColumn - 20, 2);
  BevelRight = PlaceControl(new QFrame(this), "BevelRight", RightColumn + 10, 0, RightColumn - 20, 2);
  for (QFrame* bevel : {BevelLeft, BevelRight}) bevel->setFrameShape(QFrame::HLine);
  lblChannelGroupsHeader1 = PlaceControl(new QLabel("Output Channel Groups", this), "lblChannelGroupsHeader1", 34, 0, 200, 17);
  lblChannelGroupsHeader2 =
      PlaceControl(new QLabel("Output Channel Groups", this), "lblChannelGroupsHeader2", RightColumn + 34, 0, 200, 17);
  for (int n = 1; n <= ChannelRows; ++n) {
    const std::string s = std::to_string(n);
    const int x = ((n - 1) % 2) * RightColumn + 10;
    TChannelRow& row = FChannels[n - 1];
    row.Label = PlaceControl(new QLabel(this), "lblChannel" + s + "Group", x, 0, 20, 17);
    row.Group = PlaceControl(new TFlashComboBox(this), "cmbChannel" + s + "Group", x + 24, 0, 130, 21);
    row.Panel = PlaceControl(new QWidget(this), "pnlChGroupApplication" + s, x + 186, 0, 48, 24);
    row.Application = MakeApplicationGroup(row.Panel, "rgChGroupApplication" + s);
  }
  imgGraphic = PlaceControl(new TDblClickLabel(this), "imgGraphic", 2 * RightColumn - 10, 10, 64, 96);
  lblKeySetNo = PlaceControl(new TDblClickLabel(this), "lblKeySetNo", 2 * RightColumn + 16, 110, 20, 17);
  lblAQPTopKey = PlaceControl(new QLabel(this), "lblAQPTopKey", 2 * RightColumn - 10, 130, 60, 17);
  lblAQPBottomKey = PlaceControl(new QLabel(this), "lblAQPBottomKey", 2 * RightColumn - 10, 150, 60, 17);
}

const TfrmWirelessKeyGroups::TKeyRow& TfrmWirelessKeyGroups::Key(int N) const {
  if (N < 1 || N > KeyRows) throw Exception("form component index error.");
  return FKeys[N - 1];
}

const TfrmWirelessKeyGroups::TChannelRow& TfrmWirelessKeyGroups::Channel(int N) const {
  if (N < 1 || N > ChannelRows) throw Exception("form component index error.");
  return FChannels[N - 1];
}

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
