/*
 * Lets the user pick a site from a sorted list and add, edit or delete sites, showing the chosen
 * one's host name and address in read-only boxes. The combo box holds only names, so each
 * operation finds its site in the manager by name. After a change the list is refilled, which
 * drops the selection, and then the details and the actions are brought up to date. If the list is
 * empty when the form is shown, the add dialog opens by itself through a posted event.
 */
#include "QVA_TfrmMarloSiteSelect.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "QVA_Dialogs.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TMarloSites.h"
#include "QVA_TfrmMarloSiteEdit.h"

namespace {
constexpr QEvent::Type EmptyListEvent = QEvent::Type(QEvent::User + 31);
}

TfrmMarloSiteSelect::TfrmMarloSiteSelect(QWidget* Parent, TMarloSiteManager* Sites)
    : TfrmHint(Parent), FSites(Sites) {
  setObjectName("frmMarloSiteSelect");
  setWindowTitle("Open a Remote Project Repository");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Open a Remote Project Repository", this));
  layout->addWidget(new QLabel("Please select or add new Remote Marlo Site", this));
  auto* row = new QHBoxLayout();
  row->addWidget(new QLabel("Site Name", this));
  cmbSiteName = new QComboBox(this);
  cmbSiteName->setObjectName("cmbSiteName");
  cmbSiteName->setEditable(false);
  row->addWidget(cmbSiteName, 1);
  PopupMenu = new QMenu(this);
  actAddSite = PopupMenu->addAction("&Add Site");
  actAddSite->setToolTip("Add new site");
  actRenameSite = PopupMenu->addAction("&Rename Site");
  actRenameSite->setToolTip("Edit site");
  actDeleteSite = PopupMenu->addAction("&Delete Site");
  actDeleteSite->setToolTip("Delete site");
  auto button = [this, row](QAction* Action, const char* Name) {
    auto* b = new QToolButton(this);
    b->setObjectName(Name);
    // Button and menu entry share one action, so enabling or disabling the action in UpdateActions
    // changes both.
    b->setDefaultAction(Action);
    row->addWidget(b);
    return b;
  };
  btnAddSite = button(actAddSite, "btnAddSite");
  btnRenameSite = button(actRenameSite, "btnRenameSite");
  btnDeleteSite = button(actDeleteSite, "btnDeleteSite");
  layout->addLayout(row);
  cmbSiteName->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(cmbSiteName, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& Pos) { PopupMenu->popup(cmbSiteName->mapToGlobal(Pos)); });

  auto* group = new QGroupBox("IP Details", this);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel("Host Name", group), 0, 0);
  edtHostName = new QLineEdit(group);
  edtHostName->setObjectName("edtHostName");
  grid->addWidget(edtHostName, 0, 1, 1, 4);
  int column = 1;
  // The loop runs over the addresses of the members because the boxes are created inside it. The
  // counter gives both the name and the grid column: edtIP1 lands in column 1 and edtIP4 in column
  // 4.
  for (QLineEdit** box : {&edtIP1, &edtIP2, &edtIP3, &edtIP4}) {
    *box = new QLineEdit(group);
    (*box)->setObjectName(QString("edtIP%1").arg(column));
    grid->addWidget(*box, 1, column++);
  }
  for (QLineEdit* e : {edtHostName, edtIP1, edtIP2, edtIP3, edtIP4}) e->setReadOnly(true);
  layout->addWidget(group);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  btnOK = new QPushButton("&OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);

  connect(cmbSiteName, &QComboBox::currentIndexChanged, this, [this] {
    ShowSelectedSite();
    UpdateActions();
  });
  connect(actAddSite, &QAction::triggered, this, [this] { AddSite(); });
  connect(actRenameSite, &QAction::triggered, this, [this] { RenameSite(); });
  connect(actDeleteSite, &QAction::triggered, this, [this] { DeleteSite(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { OK(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { Close(QDialog::Rejected); });

  FillSiteList();
  if (cmbSiteName->count() > 0) cmbSiteName->setCurrentIndex(0);
  // Called directly because an empty list causes no index change, and the boxes and actions must
  // still get their initial state.
  ShowSelectedSite();
  UpdateActions();
}

TMarloSiteManager* TfrmMarloSiteSelect::Sites() const {
  if (FSites) return FSites;
  TamgSkerry* amg = amgSkerry();
  return amg && amg->SiteDetails ? amg->SiteDetails->Sites : nullptr;
}

std::string TfrmMarloSiteSelect::GetSiteName() const {
  // With no selection the result is an empty string, which the other methods take as "no site".
  return cmbSiteName->currentIndex() < 0 ? std::string() : cmbSiteName->currentText().toStdString();
}

void TfrmMarloSiteSelect::FillSiteList() {
  // Clearing and refilling would otherwise emit index changes and refresh the details against a
  // half-built list. The signals come back when the function ends.
  const QSignalBlocker block(cmbSiteName);
  cmbSiteName->clear();
  QStringList names;
  if (TMarloSiteManager* sites = Sites())
    for (int i = 0; i < sites->GetCount(); ++i)
      if (TMarloSite* s = sites->GetSite(i)) names << QString::fromStdString(s->GetSiteName());
  // Sorting makes the combo index differ from the manager's index, so one must not be used for the
  // other.
  names.sort();
  cmbSiteName->addItems(names);
  // Adding items to an empty combo box selects the first one. Resetting to -1 gives each caller
  // the same start, and the caller must then select and refresh.
  cmbSiteName->setCurrentIndex(-1);
}

void TfrmMarloSiteSelect::SelectByName(const std::string& Name) {
  // findText gives -1 for an unknown name, which leaves nothing selected. Setting -1 again emits
  // no signal, hence the explicit refresh that follows.
  cmbSiteName->setCurrentIndex(cmbSiteName->findText(QString::fromStdString(Name)));
  ShowSelectedSite();
  UpdateActions();
}

void TfrmMarloSiteSelect::ShowSelectedSite() {
  TMarloSiteManager* sites = Sites();
  TMarloSite* site = sites ? sites->ItemBySiteName(GetSiteName()) : nullptr;
  if (!site || GetSiteName().empty()) {
    for (QLineEdit* e : {edtHostName, edtIP1, edtIP2, edtIP3, edtIP4}) e->clear();
    return;
  }
  edtHostName->setText(QString::fromStdString(site->HostName->GetAsString()));
  const QStringList parts = QString::fromStdString(site->IPAddress->GetAsString()).split('.');
  QLineEdit* boxes[] = {edtIP1, edtIP2, edtIP3, edtIP4};
  for (int i = 0; i < 4; ++i) {
    QString part = i < parts.size() ? parts[i] : QString();
    if (i == 3) part = part.section(':', 0, 0);
    boxes[i]->setText(part);
  }
}

void TfrmMarloSiteSelect::UpdateActions() {
  const bool selected = cmbSiteName->currentIndex() >= 0;
  actRenameSite->setEnabled(selected);
  actDeleteSite->setEnabled(selected);
}

void TfrmMarloSiteSelect::AddSite() {
  // Remembered before the refill drops the selection, so that a cancelled dialog returns to the
  // same site.
  const std::string previous = GetSiteName();
  // FSites is passed as it is, even when null, because the edit dialog falls back to the
  // application manager's list in the same way.
  TfrmMarloSiteEdit edit(this, FSites);
  edit.SetFormMode(TfrmMarloSiteEdit::sfmAdd);
  const bool saved = edit.exec() == QDialog::Accepted;
  FillSiteList();
  SelectByName(saved ? edit.GetSiteName() : previous);
}

void TfrmMarloSiteSelect::RenameSite() {
  TMarloSiteManager* sites = Sites();
  TMarloSite* site = sites ? sites->ItemBySiteName(GetSiteName()) : nullptr;
  if (!site) return;
  TfrmMarloSiteEdit edit(this, FSites);
  // Edit mode is set before the name is filled in, so the dialog records the current name as the
  // one to look up when saving.
  edit.SetFormMode(TfrmMarloSiteEdit::sfmEdit);
  edit.SetSiteName(site->GetSiteName());
  edit.SetHostName(site->HostName->GetAsString());
  edit.SetIPAddress(site->IPAddress->GetAsString());
  if (edit.exec() != QDialog::Accepted) return;
  FillSiteList();
  // Save stores the name without the characters it does not allow, so the same filter is needed to
  // find it: "Site 1" is listed as "Site1".
  SelectByName(TfrmMarloSiteEdit::OnlyNameCharacters(edit.GetSiteName()));
}

void TfrmMarloSiteSelect::DeleteSite() {
  TMarloSiteManager* sites = Sites();
  if (!sites || GetSiteName().empty()) return;
  // Any answer other than 1 cancels the deletion.
  if (QVAError(4789) != 1) return;
  for (int i = 0; i < sites->GetCount(); ++i) {
    TMarloSite* s = sites->GetSite(i);
    if (!s || s->GetSiteName() != GetSiteName()) continue;
    sites->Delete(i);
    // Deleting shifts the later indexes, so the loop ends at once; it removes at most one site per
    // call.
    break;
  }
  FillSiteList();
  // The refill leaves nothing selected, so this clears the boxes and the next call disables rename
  // and delete.
  ShowSelectedSite();
  UpdateActions();
  SaveSitesListToXML();
}

void TfrmMarloSiteSelect::OK() {
  // Without a selection the form stays open, so an accepted dialog has a site name to read.
  if (GetSiteName().empty()) {
    SiteErrorBox("Site not selected");
    return;
  }
  Close(QDialog::Accepted);
}

void TfrmMarloSiteSelect::showEvent(QShowEvent* Event) {
  TfrmHint::showEvent(Event);
  // Posting lets the form finish showing before the modal add dialog opens; a direct call would
  // run that dialog inside the show event. Qt takes ownership of the event object.
  QCoreApplication::postEvent(this, new QEvent(EmptyListEvent));
}

bool TfrmMarloSiteSelect::event(QEvent* Event) {
  if (Event->type() == EmptyListEvent) {
    // The count is tested on delivery, not when the event is posted. If the user cancels the add
    // dialog, the list stays empty and the prompt returns only at the next showing.
    if (cmbSiteName->count() == 0) AddSite();
    return true;
  }
  return TfrmHint::event(Event);
}
