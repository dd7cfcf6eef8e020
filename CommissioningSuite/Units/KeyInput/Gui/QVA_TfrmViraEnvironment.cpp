#include "QVA_TfrmViraEnvironment.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <QToolButton>

#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

namespace {

template <class T>
T* Named(T* Widget, const char* Name) {
  Widget->setObjectName(Name);
  return Widget;
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Text) {
  return Named(new QLabel(Text, Parent), Name);
}

}  // namespace

TfrmViraEnvironment::TfrmViraEnvironment(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmViraEnvironment");
  const int wide = std::max(200, 13 * fontMetrics().height());
  grpCorridorLink = Named(new QGroupBox("Corridor Linking", this), "grpCorridorLink");
  chkLinkEnabled = Named(new TFlashCheckBox(grpCorridorLink), "chkLinkEnabled");
  chkLinkEnabled->setText("Enabled");
  pnlCorridorLinkEnabled = Named(new QWidget(grpCorridorLink), "pnlCorridorLinkEnabled");
  auto* links = new QGridLayout(pnlCorridorLinkEnabled);
  links->setContentsMargins(4, 0, 4, 0);
  links->setHorizontalSpacing(6);
  links->addWidget(MakeLabel(pnlCorridorLinkEnabled, "lblLinkEnableGroup", "Link Group"), 0, 0);
  cmbLinkEnableGroup = Named(new TFlashComboBox(pnlCorridorLinkEnabled), "cmbLinkEnableGroup");
  links->addWidget(cmbLinkEnableGroup, 0, 1);
  links->addWidget(MakeLabel(pnlCorridorLinkEnabled, "lblLinkCorridorBlock", "Corridor Block"), 1, 0);
  cmbLinkCorridorBlock = Named(new TFlashComboBox(pnlCorridorLinkEnabled), "cmbLinkCorridorBlock");
  links->addWidget(cmbLinkCorridorBlock, 1, 1);
  btnCorridorBlockTimer = Named(new QToolButton(pnlCorridorLinkEnabled), "btnCorridorBlockTimer");
  links->addWidget(btnCorridorBlockTimer, 1, 2);
  links->addWidget(MakeLabel(pnlCorridorLinkEnabled, "lblLinkOfficeBlock", "Office Block"), 2, 0);
  cmbLinkOfficeBlock = Named(new TFlashComboBox(pnlCorridorLinkEnabled), "cmbLinkOfficeBlock");
  links->addWidget(cmbLinkOfficeBlock, 2, 1);
  btnOfficeBlockTimer = Named(new QToolButton(pnlCorridorLinkEnabled), "btnOfficeBlockTimer");
  links->addWidget(btnOfficeBlockTimer, 2, 2);
  for (QWidget* combo : std::initializer_list<QWidget*>{cmbLinkEnableGroup, cmbLinkCorridorBlock, cmbLinkOfficeBlock})
    combo->setMinimumWidth(wide);
  for (QToolButton* button : {btnCorridorBlockTimer, btnOfficeBlockTimer}) button->setFixedSize(23, 21);
  links->setColumnStretch(3, 1);
  auto* corridor = new QVBoxLayout(grpCorridorLink);
  corridor->addWidget(chkLinkEnabled);
  corridor->addWidget(pnlCorridorLinkEnabled);

  grpJoinMode = Named(new QGroupBox("Join Mode", this), "grpJoinMode");
  auto* join = new QGridLayout(grpJoinMode);
  join->setHorizontalSpacing(12);
  join->addWidget(MakeLabel(grpJoinMode, "lblPrimaryApplicationEnableGroup", "Primary Application Enable Group"), 0, 1);
  join->addWidget(MakeLabel(grpJoinMode, "lblEnableControlEnableGroup", "Enable Control Enable Group"), 0, 2);
  join->addWidget(MakeLabel(grpJoinMode, "lblSingleJoin", "Single Join"), 1, 0);
  cmbSingleJoinPrimaryGroup = Named(new QComboBox(grpJoinMode), "cmbSingleJoinPrimaryGroup");
  join->addWidget(cmbSingleJoinPrimaryGroup, 1, 1);
  cmbSingleJoinEnableGroup = Named(new QComboBox(grpJoinMode), "cmbSingleJoinEnableGroup");
  join->addWidget(cmbSingleJoinEnableGroup, 1, 2);
  join->addWidget(MakeLabel(grpJoinMode, "lblDualJoin", "Dual Join"), 2, 0);
  cmbDualJoinPrimaryGroup = Named(new QComboBox(grpJoinMode), "cmbDualJoinPrimaryGroup");
  join->addWidget(cmbDualJoinPrimaryGroup, 2, 1);
  cmbDualJoinEnableGroup = Named(new QComboBox(grpJoinMode), "cmbDualJoinEnableGroup");
  join->addWidget(cmbDualJoinEnableGroup, 2, 2);
  for (QComboBox* combo :
       {cmbSingleJoinPrimaryGroup, cmbSingleJoinEnableGroup, cmbDualJoinPrimaryGroup, cmbDualJoinEnableGroup})
    combo->setMinimumWidth(wide);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(8, 8, 8, 8);
  page->addWidget(grpCorridorLink, 0, Qt::AlignLeft);
  page->addWidget(grpJoinMode, 0, Qt::AlignLeft);
  page->addStretch(1);
}
