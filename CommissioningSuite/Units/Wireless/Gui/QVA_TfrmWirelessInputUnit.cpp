/*
 * Sets up the window of the input unit dialogs: labels placed on Panel5, a size grip over the
 * button bar and a row of tab pages that each hold one empty panel. SetData brings the dialog back
 * to the outputs page, and SetAdvanced works out the least height for the chosen mode. Showing the
 * form queues AfterShow, which then makes the size on screen the minimum. The event handlers call
 * the base class first and then adjust the grip.
 */
#include "QVA_TfrmWirelessInputUnit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QShowEvent>
#include <QSizeGrip>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "QVA_FlashController.h"
#include "QVA_ScreenArea.h"

namespace {

const QColor KeySetColour(51, 157, 212);

// Works on a copy of the palette, so the control's other roles are kept. Setting a role without
// naming a group changes it for active, inactive and disabled alike, so the colour stays when the
// control is disabled.
void SetFontColour(QWidget* Control, const QColor& Colour) {
  QPalette palette = Control->palette();
  palette.setColor(QPalette::WindowText, Colour);
  Control->setPalette(palette);
}

}  // namespace

TfrmWirelessInputUnit::TfrmWirelessInputUnit(QWidget* Parent) : TfrmWirelessUnit(Parent) {
  setObjectName("frmWirelessInputUnit");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  ProjectObjectLink = new TFlashObjectLink(&Links);
  auto label = [this](const char* Name, const char* Text, int Top) {
    auto* l = new QLabel(Text, Panel5);
    l->setObjectName(Name);
    l->setGeometry(0, Top, 150, 16);
    return l;
  };
  lblKeySetNo = label("lblKeySetNo", "", 0);
  lblAQPTopKey = label("lblAQPTopKey", "Key 2", 20);
  lblAQPBottomKey = label("lblAQPBottomKey", "Key 1", 120);

  pnlSizeGrip = new QWidget(pnlButtons);
  pnlSizeGrip->setObjectName("pnlSizeGrip");
  ImgSizeGrip = new QSizeGrip(pnlSizeGrip);
  ImgSizeGrip->setObjectName("ImgSizeGrip");
  ImgSizeGrip->setFixedSize(15, 15);
  auto* grip = new QHBoxLayout(pnlSizeGrip);
  grip->setContentsMargins(0, 0, 0, 0);
  grip->addWidget(ImgSizeGrip, 0, Qt::AlignRight | Qt::AlignBottom);

  tsOutputs = AddPanelPage("tsOutputs", "Ou&tputs", "pnlOutputs", pnlOutputs);
  // Pages the dialog shows without tabs of their own.
  QWidget* unused = nullptr;
  // Each call overwrites the same local pointer, so these three panels are reached only through
  // their page or object name. The pages own them as Qt parents.
  TabSheet1 = AddPanelPage("TabSheet1", "", "pnlTabSheet1", unused);
  TabSheet2 = AddPanelPage("TabSheet2", "", "pnlTabSheet2", unused);
  TabSheet3 = AddPanelPage("TabSheet3", "", "pnlTabSheet3", unused);
  // Hiding the tab keeps the page in pcMain, so the indexes of the other pages do not shift.
  for (QWidget* hidden : {TabSheet1, TabSheet2, TabSheet3}) pcMain->setTabVisible(pcMain->indexOf(hidden), false);
  tsBlocks = AddPanelPage("tsBlocks", "&Blocks", "pnlBlocks", pnlBlocks);
  tsKeyFunctions = AddPanelPage("tsKeyFunctions", "&Key Functions", "pnlKeyFunctions", pnlKeyFunctions);
  tsIndicators = AddPanelPage("tsIndicators", "In&dicators", "pnlIndicators", pnlIndicators);
  tsScenes = AddPanelPage("tsScenes", "Sc&enes", "pnlScenes", pnlScenes);
  tsRemotes = AddPanelPage("tsRemotes", "&Remotes", "pnlRemotes", pnlRemotes);
}

// Returns the page and hands its panel back through the reference. The layout has no margins, so
// the panel fills the page.
QWidget* TfrmWirelessInputUnit::AddPanelPage(const char* Name, const char* Caption, const char* PanelName,
                                             QWidget*& Panel) {
  QWidget* page = AddFamilyPage(Name, Caption);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  Panel = new QWidget(page);
  Panel->setObjectName(PanelName);
  layout->addWidget(Panel);
  return page;
}

void TfrmWirelessInputUnit::SetData(TKELVOUnit* AUnit) {
  TfrmWirelessUnit::SetData(AUnit);
  pcMain->setCurrentWidget(tsOutputs);
}

void TfrmWirelessInputUnit::SetAdvanced(bool Value) {
  // The pages are filled while they are hidden behind the first one, and a
  // hidden page's layouts keep the room they took before: each laid-out
  // panel is asked again, so the window is made as wide as the widest page
  // needs.
  for (QWidget* w : pcMain->findChildren<QWidget*>()) {
    if (!w->layout()) continue;
    w->layout()->invalidate();
    w->updateGeometry();
  }
  pcMain->updateGeometry();
  pnlAdvanced->updateGeometry();
  TfrmWirelessUnit::SetAdvanced(Value);
  // The window stays sizeable; its least height is what the mode shows.
  int least = NormalHeight() + ButtonsHeight();
  // Read after the base call, so it is the height the pages have now. With a normal part of 200,
  // buttons of 40 and pages of 300, the least height is 540 with Value set and 240 without, before
  // HeightWithinScreen.
  if (Value) least += pcMain->height();
  setMinimumHeight(HeightWithinScreen(this, least));
  setMaximumHeight(QWIDGETSIZE_MAX);
}

void TfrmWirelessInputUnit::UpdateKeySetNo(int Number) { lblKeySetNo->setText(QString::number(Number)); }

void TfrmWirelessInputUnit::EnableKeySetNumberLabel(bool Enabled) {
  SetFontColour(lblKeySetNo, Enabled ? KeySetColour : palette().color(QPalette::Disabled, QPalette::WindowText));
}

void TfrmWirelessInputUnit::showEvent(QShowEvent* Event) {
  TfrmWirelessUnit::showEvent(Event);
  ImgSizeGrip->setVisible(!isMaximized());
  SetFontColour(lblAQPTopKey, KeySetColour);
  SetFontColour(lblAQPBottomKey, KeySetColour);
  // After the base's own after-show notice, once the form is on screen.
  QMetaObject::invokeMethod(this, [this] { AfterShow(); }, Qt::QueuedConnection);
}

// Replaces the least height from SetAdvanced and fixes a least width as well. A later SetAdvanced
// call sets the height anew but leaves the width.
void TfrmWirelessInputUnit::AfterShow() {
  setMinimumSize(size());
}

void TfrmWirelessInputUnit::resizeEvent(QResizeEvent* Event) {
  TfrmWirelessUnit::resizeEvent(Event);
  // The size grip keeps to the bottom right corner, clear of the buttons.
  pnlSizeGrip->setGeometry(pnlButtons->width() - 16, pnlButtons->height() - 16, 16, 16);
  // The sender is passed as null, so a handler must not use it to find the form.
  if (OnResizeFinished) OnResizeFinished(nullptr);
}

void TfrmWirelessInputUnit::changeEvent(QEvent* Event) {
  TfrmWirelessUnit::changeEvent(Event);
  if (Event->type() == QEvent::WindowStateChange) ImgSizeGrip->setVisible(!isMaximized());
}
