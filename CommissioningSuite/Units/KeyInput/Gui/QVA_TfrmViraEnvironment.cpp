/*
 * Builds the page at fixed pixel positions, with no layout managers: two small helpers name and
 * place the widgets, and the constructor strings them together into two group boxes, one above the
 * other. Each widget gets its parent on creation, so Qt deletes it with the page. Nothing is
 * filled in or connected here.
 */
#include "QVA_TfrmViraEnvironment.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

namespace {

// Hands the same pointer back with its own type, so one expression can create, name, place and
// store a widget. X and Y count from the widget's direct parent, not from the page.
template <class T>
T* Place(T* Widget, const char* Name, int X, int Y, int W, int H) {
  Widget->setObjectName(Name);
  Widget->setGeometry(X, Y, W, H);
  return Widget;
}

// Drops the text 3 pixels so that it lines up with a 21-pixel-high chooser given the same Y: a
// label for row 28 stands at 31. Without a layout nothing else would size it, hence adjustSize.
void MakeLabel(QWidget* Parent, const char* Name, const char* Text, int X, int Y) {
  auto* label = new QLabel(Text, Parent);
  label->setObjectName(Name);
  label->move(X, Y + 3);
  label->adjustSize();
}

}  // namespace

TfrmViraEnvironment::TfrmViraEnvironment(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmViraEnvironment");
  resize(560, 330);

  grpCorridorLink = Place(new QGroupBox("Corridor Linking", this), "grpCorridorLink", 8, 8, 360, 140);
  chkLinkEnabled = Place(new TFlashCheckBox(grpCorridorLink), "chkLinkEnabled", 12, 20, 120, 21);
  chkLinkEnabled->setText("Enabled");
  // Holds all of the link's controls except the check box, so that hiding or disabling this one
  // panel covers them together.
  pnlCorridorLinkEnabled = Place(new QWidget(grpCorridorLink), "pnlCorridorLinkEnabled", 8, 44, 344, 90);
  MakeLabel(pnlCorridorLinkEnabled, "lblLinkEnableGroup", "Link Group", 4, 0);
  cmbLinkEnableGroup = Place(new TFlashComboBox(pnlCorridorLinkEnabled), "cmbLinkEnableGroup", 110, 0, 200, 21);
  MakeLabel(pnlCorridorLinkEnabled, "lblLinkCorridorBlock", "Corridor Block", 4, 28);
  cmbLinkCorridorBlock = Place(new TFlashComboBox(pnlCorridorLinkEnabled), "cmbLinkCorridorBlock", 110, 28, 200, 21);
  btnCorridorBlockTimer = Place(new QToolButton(pnlCorridorLinkEnabled), "btnCorridorBlockTimer", 316, 28, 23, 21);
  MakeLabel(pnlCorridorLinkEnabled, "lblLinkOfficeBlock", "Office Block", 4, 56);
  cmbLinkOfficeBlock = Place(new TFlashComboBox(pnlCorridorLinkEnabled), "cmbLinkOfficeBlock", 110, 56, 200, 21);
  btnOfficeBlockTimer = Place(new QToolButton(pnlCorridorLinkEnabled), "btnOfficeBlockTimer", 316, 56, 23, 21);

  grpJoinMode = Place(new QGroupBox("Join Mode", this), "grpJoinMode", 8, 156, 540, 90);
  MakeLabel(grpJoinMode, "lblPrimaryApplicationEnableGroup", "Primary Application Enable Group", 110, 16);
  MakeLabel(grpJoinMode, "lblEnableControlEnableGroup", "Enable Control Enable Group", 330, 16);
  MakeLabel(grpJoinMode, "lblSingleJoin", "Single Join", 8, 36);
  cmbSingleJoinPrimaryGroup = Place(new QComboBox(grpJoinMode), "cmbSingleJoinPrimaryGroup", 110, 36, 200, 21);
  cmbSingleJoinEnableGroup = Place(new QComboBox(grpJoinMode), "cmbSingleJoinEnableGroup", 330, 36, 200, 21);
  MakeLabel(grpJoinMode, "lblDualJoin", "Dual Join", 8, 62);
  cmbDualJoinPrimaryGroup = Place(new QComboBox(grpJoinMode), "cmbDualJoinPrimaryGroup", 110, 62, 200, 21);
  cmbDualJoinEnableGroup = Place(new QComboBox(grpJoinMode), "cmbDualJoinEnableGroup", 330, 62, 200, 21);
}
