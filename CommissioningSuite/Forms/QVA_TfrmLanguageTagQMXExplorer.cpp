/*
 * Builds the widgets of the language-tag explorer on top of the panels and layouts supplied by its
 * base form. The constructor sets the texts, adds a footer under the tree, save options and a
 * graphics button to the button row, and a filter row and a footer around the tag container. It
 * connects no signals, and the optional parts start hidden, so code using the form must show and
 * wire what it needs. Tag panels are added later through PanelLayout.
 */
#include "QVA_TfrmLanguageTagQMXExplorer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmLanguageTagQMXExplorer::TfrmLanguageTagQMXExplorer(QWidget* Parent) : TfrmContextExplorer(Parent) {
  setObjectName("frmLanguageTagQMXExplorer");
  setWindowTitle("Language Tags");
  lblTitle->setText("QMX Display");
  lblDescription->setText("Navigate and change language tags.");
  lblContextHeader->setText("Applications and Groups");
  lblContainerHeader->setText("Tags");

  pnlContextFooter = new QWidget(pnlContextMain);
  pnlContextFooter->setObjectName("pnlContextFooter");
  auto* footer = new QHBoxLayout(pnlContextFooter);
  footer->setContentsMargins(0, 0, 0, 0);
  btnContext1 = new QPushButton("Edit Languages", pnlContextFooter);
  btnContext1->setObjectName("btnContext1");
  btnContext2 = new QPushButton("Set Default", pnlContextFooter);
  btnContext2->setObjectName("btnContext2");
  footer->addWidget(btnContext1);
  footer->addWidget(btnContext2);
  footer->addStretch();
  ContextLayout()->addWidget(pnlContextFooter);

  grpFooterSave = new QGroupBox("Save to", pnlButtons);
  grpFooterSave->setObjectName("grpFooterSave");
  auto* save = new QHBoxLayout(grpFooterSave);
  chkFooterSaveDatabase = new QCheckBox("Database", grpFooterSave);
  chkFooterSaveDatabase->setObjectName("chkFooterSaveDatabase");
  chkFooterSaveNetwork = new QCheckBox("Network", grpFooterSave);
  chkFooterSaveNetwork->setObjectName("chkFooterSaveNetwork");
  save->addWidget(chkFooterSaveDatabase);
  save->addWidget(chkFooterSaveNetwork);
  btnGraphics = new QPushButton("Graphics...", pnlButtons);
  btnGraphics->setObjectName("btnGraphics");
  // Positions 0 and 1 put the save group and then the graphics button ahead of whatever the base
  // form already placed in the row.
  ButtonLayout()->insertWidget(0, grpFooterSave);
  ButtonLayout()->insertWidget(1, btnGraphics);
  grpFooterSave->hide();
  // This button comes from the base form; here it is only hidden, so it can be shown again.
  btnCancel->hide();
  pnlContextFooter->hide();

  // The cast is unchecked: the base form must give pnlContainerMain a vertical box layout, or the
  // inserts below would work on the wrong type.
  auto* containerLayout = static_cast<QVBoxLayout*>(pnlContainerMain->layout());
  auto* filter = new QWidget(pnlContainerMain);
  filter->setObjectName("pnlShowQMXGroups");
  auto* filterRow = new QHBoxLayout(filter);
  filterRow->setContentsMargins(0, 0, 0, 0);
  lblShowQMXGroups = new QLabel(filter);
  lblShowQMXGroups->setObjectName("lblShowQMXGroups");
  // The label and the check box are hidden one by one while their row stays visible, so each must
  // be shown itself.
  lblShowQMXGroups->hide();
  chkShowQMXGroups = new QCheckBox(filter);
  chkShowQMXGroups->setObjectName("chkShowQMXGroups");
  chkShowQMXGroups->hide();
  filterRow->addWidget(chkShowQMXGroups);
  filterRow->addWidget(lblShowQMXGroups, 1);
  containerLayout->insertWidget(1, filter);

  FPanelLayout = new QVBoxLayout(pnlContainer);
  FPanelLayout->setContentsMargins(0, 0, 0, 0);
  FPanelLayout->setSpacing(0);
  // The closing stretch takes the spare height and keeps the tag panels at the top. New panels
  // must go in before it, at count() - 1: index 0 when the layout is empty, index 2 once two
  // panels are there.
  FPanelLayout->addStretch(1);

  pnlContainerFooter = new QWidget(pnlContainerMain);
  pnlContainerFooter->setObjectName("pnlContainerFooter");
  auto* footerRow = new QHBoxLayout(pnlContainerFooter);
  footerRow->setContentsMargins(0, 0, 0, 0);
  lblWidthWarning = new QLabel("(Red labels : too long for QMX screen)", pnlContainerFooter);
  lblWidthWarning->setObjectName("lblWidthWarning");
  // Hidden separately from the footer, so showing the footer does not bring up the warning with
  // it.
  lblWidthWarning->hide();
  grpSaveLabels = new QGroupBox("Save Labels", pnlContainerFooter);
  grpSaveLabels->setObjectName("grpSaveLabels");
  auto* saveRow = new QHBoxLayout(grpSaveLabels);
  chkSaveDatabase = new QCheckBox("Database", grpSaveLabels);
  chkSaveDatabase->setObjectName("chkSaveDatabase");
  chkSaveNetwork = new QCheckBox("Network", grpSaveLabels);
  chkSaveNetwork->setObjectName("chkSaveNetwork");
  btnSaveLabels = new QPushButton("Save", grpSaveLabels);
  btnSaveLabels->setObjectName("btnSaveLabels");
  saveRow->addWidget(chkSaveDatabase);
  saveRow->addWidget(chkSaveNetwork);
  saveRow->addWidget(btnSaveLabels);
  footerRow->addWidget(lblWidthWarning, 1);
  footerRow->addWidget(grpSaveLabels);
  containerLayout->addWidget(pnlContainerFooter);
  pnlContainerFooter->hide();
  setMinimumSize(500, 300);
}
