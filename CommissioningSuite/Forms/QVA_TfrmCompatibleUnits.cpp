/*
 * Shows a list of units and lets the user accept one. SetUnits fills the rows and keeps each
 * unit's pointer in its row; SelectedUnit reads it back, both for the check behind OK and for the
 * caller afterwards. The units are not owned and must outlive the rows. SetUnits should run before
 * the dialog is shown, because a lone row is preselected at that moment.
 */
#include "QVA_TfrmCompatibleUnits.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QVA_Dialogs.h"
#include "QVA_Graphics.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"

TfrmCompatibleUnits::TfrmCompatibleUnits(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmCompatibleUnits");
  setWindowTitle("Compatible Units");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  auto* picture = new QLabel(this);
  picture->setObjectName("imgForm");
  SetImage(picture, "FormIcons", "INSTDEF");
  auto* texts = new QVBoxLayout();
  lblHeading = new QLabel("Select compatible Unit", this);
  lblHeading->setObjectName("lblHeading");
  lblDescription = new QLabel(
      "Select the Database unit below then press OK. The Network Unit will be readdressed to match the selected Unit",
      this);
  lblDescription->setObjectName("lblDescription");
  lblDescription->setWordWrap(true);
  texts->addWidget(lblHeading);
  texts->addWidget(lblDescription);
  top->addWidget(picture);
  top->addLayout(texts, 1);
  layout->addLayout(top);
  lsvUnits = new QTreeWidget(this);
  lsvUnits->setObjectName("lsvUnits");
  lsvUnits->setRootIsDecorated(false);
  lsvUnits->setSelectionBehavior(QAbstractItemView::SelectRows);
  lsvUnits->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lsvUnits->setHeaderLabels({"Unit Type", "TagName", "Address", "Application"});
  lsvUnits->header()->resizeSection(0, 100);
  lsvUnits->header()->resizeSection(1, 170);
  lsvUnits->header()->resizeSection(3, 120);
  layout->addWidget(lsvUnits, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnHelp = new QPushButton("Help", this);
  btnHelp->setObjectName("btnHelp");
  for (QPushButton* b : {btnOK, btnCancel, btnHelp}) buttons->addWidget(b);
  layout->addLayout(buttons);
  actOK = new QAction("OK", this);
  actOK->setObjectName("actOK");
  // The OK button and a double click on a row both trigger this action, so neither can get past
  // the selection check.
  connect(actOK, &QAction::triggered, this, [this] { actOKExecute(); });
  connect(btnOK, &QPushButton::clicked, actOK, &QAction::trigger);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(lsvUnits, &QTreeWidget::itemDoubleClicked, actOK, &QAction::trigger);
}

// Replaces the earlier rows. Every pointer in Units, and its TagName, must be non-null, as both
// are used unchecked.
void TfrmCompatibleUnits::SetUnits(const std::vector<TKELVOUnit*>& Units) {
  lsvUnits->clear();
  for (TKELVOUnit* unit : Units) {
    // Passing the tree as parent appends the row and hands it over; clear() deletes it later.
    auto* row = new QTreeWidgetItem(lsvUnits);
    row->setText(0, QString::fromStdString(unit->GetUnitType()));
    row->setText(1, QString::fromStdString(unit->TagName->GetAsString()));
    row->setText(2, QString::number(unit->GetAddressAsInteger()));
    // A unit may have no application object; its cell then stays blank.
    TKELVOApplication* application = unit->GetApplicationObject();
    row->setText(3, application ? QString::fromStdString(application->TagName->GetAsString()) : QString());
    // Stored on column 0, where SelectedUnit looks for it, as void* so that QVariant can carry it
    // without registering a type.
    row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(unit)));
  }
}

TKELVOUnit* TfrmCompatibleUnits::SelectedUnit() const {
  QTreeWidgetItem* row = lsvUnits->currentItem();
  // A tree can have a current row that is not selected, for instance after a Ctrl+click deselects
  // it, so being current is not enough.
  if (!row || !row->isSelected()) return nullptr;
  return static_cast<TKELVOUnit*>(row->data(0, Qt::UserRole).value<void*>());
}

void TfrmCompatibleUnits::actOKExecute() {
  // Without a selection the dialog stays open after the message.
  if (SelectedUnit())
    accept();
  else
    QVAError(NoUnitSelectedMessage);
}

void TfrmCompatibleUnits::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // With exactly one candidate OK works straight away; with none or several the user has to pick.
  if (lsvUnits->topLevelItemCount() == 1) {
    lsvUnits->setCurrentItem(lsvUnits->topLevelItem(0));
    lsvUnits->topLevelItem(0)->setSelected(true);
  }
}

void RegisterCompatibleUnitsErrors() {
  // Looking the number up first makes repeated calls harmless.
  if (!ErrorManager().GetErrorByNumber(NoUnitSelectedMessage, false))
    ErrorManager().RegisterError(NoUnitSelectedMessage, NoUnitSelectedMessage, "No unit selected", mtError);
}
