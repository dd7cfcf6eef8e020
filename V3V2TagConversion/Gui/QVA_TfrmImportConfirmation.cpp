/*
 * Builds the widgets of the project selection form: a header, two lists with the move buttons
 * between them, and the row with OK. The constructor connects none of the buttons and leaves the
 * heading empty. TddImportSelection does both through the public widget pointers.
 */
#include "QVA_TfrmImportConfirmation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QListWidget* MakeList(QWidget* Parent, const char* Name) {
  auto* list = new QListWidget(Parent);
  list->setObjectName(Name);
  // Several rows can be selected at once, so one click may move a whole group.
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSortingEnabled(true);
  // For the available list this is only a starting value, which the director replaces with 173 or
  // 158.
  list->setMinimumWidth(180);
  return list;
}

QPushButton* MakeButton(QWidget* Parent, const char* Caption, const char* Name) {
  auto* button = new QPushButton(Caption, Parent);
  button->setObjectName(Name);
  return button;
}

}  // namespace

TfrmImportConfirmation::TfrmImportConfirmation(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmImportConfirmation");
  auto* layout = new QVBoxLayout(this);
  auto* header = new QWidget(this);
  header->setObjectName("pnlHeader");
  auto* headerLayout = new QVBoxLayout(header);
  lblTitle = new QLabel("Select Projects", header);
  lblTitle->setObjectName("lblTitle");
  QFont bold = lblTitle->font();
  bold.setBold(true);
  lblTitle->setFont(bold);
  lblHeading = new QLabel(header);
  lblHeading->setObjectName("lblHeading");
  lblHeading->setWordWrap(true);
  headerLayout->addWidget(lblTitle);
  headerLayout->addWidget(lblHeading);
  layout->addWidget(header);

  auto* lists = new QHBoxLayout();
  lstAvailableProjects = MakeList(this, "lstAvailableProjects");
  lstSelectedProjects = MakeList(this, "lstSelectedProjects");
  auto* moves = new QVBoxLayout();
  btnAdd = MakeButton(this, ">", "btnAdd");
  btnRemove = MakeButton(this, "<", "btnRemove");
  btnAddAll = MakeButton(this, ">>", "btnAddAll");
  btnRemoveAll = MakeButton(this, "<<", "btnRemoveAll");
  // The stretches above and below keep the four buttons centred beside the lists.
  moves->addStretch();
  for (QPushButton* b : {btnAdd, btnRemove, btnAddAll, btnRemoveAll}) moves->addWidget(b);
  moves->addStretch();
  lists->addWidget(lstAvailableProjects);
  lists->addLayout(moves);
  lists->addWidget(lstSelectedProjects);
  layout->addLayout(lists);
  // Nothing else in the constructor assigns btnOK, btnCancel and btnHelp, so they have no value
  // before this call.
  AddButtonRow(layout, btnOK, btnCancel, btnHelp, "&OK");
  ShowHelp(false);
}
