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
  ButtonLayout()->insertWidget(0, grpFooterSave);
  ButtonLayout()->insertWidget(1, btnGraphics);
}
