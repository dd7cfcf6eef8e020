/*
 * Runs the dialog that unravels duplicated unit addresses. ShowUnravelDialog hands over the
 * network and the address text before the form is shown, FormShow turns that text into ticked
 * rows, and a press of the button takes each row that is still ticked through an agent, one
 * address after another. The ticks in the list are the record of what is left to do: a completed
 * address loses its tick, while a failed one keeps it and can be run again.
 */
#include "QVA_TfrmUnravel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Commands/MarloObjectExceptions.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TStringList.h"
#include "QVA_TfrmProject.h"

namespace {

enum { colUnravelAddress = 0, colUnravelStatus };

}  // namespace

TfrmUnravel::TfrmUnravel(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmUnravel");
  setWindowTitle("Unravel");
  auto* layout = new QVBoxLayout(this);
  const TInstallationFormHeader header =
      AddInstallationFormHeader(this, layout, "Unravel", "lblDescription",
                                "Press the Unravel button to Unravel all selected Unit Addresses. Unravelling "
                                "ensures all Units have unique Addresses");
  imgForm = header.Picture;
  lblHeading = header.Heading;
  lsvUnits = AddInstallationFormList(this, layout, {"Unit Address", "Status"}, {100, 380});
  auto* buttons = new QHBoxLayout();
  btnCheckAll = new QPushButton("Check &All", this);
  btnCheckAll->setObjectName("btnCheckAll");
  btnUncheckAll = new QPushButton("&Uncheck All", this);
  btnUncheckAll->setObjectName("btnUncheckAll");
  btnUnravel = new QPushButton("Un&ravel", this);
  btnUnravel->setObjectName("btnUnravel");
  btnUnravel->setDefault(true);
  btnClose = new QPushButton("&Close", this);
  btnClose->setObjectName("btnClose");
  btnHelp = new QPushButton("Help", this);
  btnHelp->setObjectName("btnHelp");
  buttons->addWidget(btnCheckAll);
  buttons->addWidget(btnUncheckAll);
  buttons->addStretch();
  for (QPushButton* b : {btnUnravel, btnClose, btnHelp}) buttons->addWidget(b);
  layout->addLayout(buttons);
  actUnravel = new QAction("Un&ravel", this);
  actUnravel->setObjectName("actUnravel");
  connect(actUnravel, &QAction::triggered, this, [this] { actUnravelExecute(); });
  connect(btnUnravel, &QPushButton::clicked, actUnravel, &QAction::trigger);
  connect(actUnravel, &QAction::changed, this, [this] { btnUnravel->setEnabled(actUnravel->isEnabled()); });
  connect(btnCheckAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
  connect(btnUncheckAll, &QPushButton::clicked, this, [this] { CheckAll(false); });
  connect(btnClose, &QPushButton::clicked, this, [this] { Close(QDialog::Rejected); });
  connect(lsvUnits, &QTreeWidget::itemChanged, this, [this] { UpdateActions(); });
  // The rows are built once the form is shown and not here, because the address text is set only
  // after the constructor has returned.
  OnAfterShow = [this](QWidget*) { FormShow(); };
  UpdateActions();
}

// Rebuilds the list from the address text, so "12, 40" gives two ticked rows, 12 and 40. An entry
// that is not a number becomes address 0.
void TfrmUnravel::FormShow() {
  lsvUnits->clear();
  TStringList entries;
  entries.SetCommaText(Duplicates);
  for (int i = 0; i < entries.Count(); ++i) {
    auto* row = new QTreeWidgetItem(lsvUnits);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setText(colUnravelAddress, QString::number(StrToIntDef(Trim(entries[i]), 0)));
    row->setText(colUnravelStatus, UnravelReadyText);
    row->setCheckState(colUnravelAddress, Qt::Checked);
  }
  UpdateActions();
  btnUnravel->setFocus();
}

void TfrmUnravel::CheckAll(bool Checked) {
  for (int i = 0; i < lsvUnits->topLevelItemCount(); ++i)
    lsvUnits->topLevelItem(i)->setCheckState(colUnravelAddress, Checked ? Qt::Checked : Qt::Unchecked);
  UpdateActions();
}

void TfrmUnravel::UpdateActions() {
  bool any = false;
  for (int i = 0; i < lsvUnits->topLevelItemCount() && !any; ++i)
    any = lsvUnits->topLevelItem(i)->checkState(colUnravelAddress) == Qt::Checked;
  actUnravel->setEnabled(any);
  // A disabled Close button marks a run in progress. Status texts written during a run raise
  // itemChanged and so lead here, and without this test they would switch the button back on. The
  // line must follow the action's setEnabled, whose change signal sets the button from the action
  // alone.
  btnUnravel->setEnabled(any && btnClose->isEnabled());
}

void TfrmUnravel::SetControlsEnabled(bool Enabled) {
  for (QWidget* w : {static_cast<QWidget*>(lsvUnits), static_cast<QWidget*>(btnCheckAll),
                     static_cast<QWidget*>(btnUncheckAll), static_cast<QWidget*>(btnUnravel),
                     static_cast<QWidget*>(btnClose), static_cast<QWidget*>(btnHelp)})
    w->setEnabled(Enabled);
}

// Works down the rows in list order. A failure is logged and shown on its own row, and the run
// goes on with the next address. Both catches swallow what they get, so that the hourglass is
// removed and the controls come back after a failure too.
void TfrmUnravel::actUnravelExecute() {
  if (!actUnravel->isEnabled()) return;
  if (amgSkerry()) amgSkerry()->AddHourGlass();
  SetControlsEnabled(false);
  try {
    // The rows are read by their captions: a row's tick may change while
    // an earlier address is being unravelled.
    for (int i = 0; i < lsvUnits->topLevelItemCount(); ++i) {
      const int32_t address = StrToIntDef(Trim(lsvUnits->topLevelItem(i)->text(colUnravelAddress).toStdString()), 0);
      try {
        UnravelAddress(address);
      } catch (...) {
        LogCaughtException("Unravel of address " + IntToStr(address));
        if (QTreeWidgetItem* row = RowOf(address)) row->setText(colUnravelStatus, UnravelFailedText);
      }
    }
  } catch (...) {
    LogCaughtException("Unravel run");
  }
  if (amgSkerry()) amgSkerry()->RemoveHourGlass();
  // The controls come back first because UpdateActions reads the state of the Close button; it
  // then turns Unravel off again if no tick is left.
  SetControlsEnabled(true);
  UpdateActions();
  QVAError(UnravelCompleteMessage);
  Unravelled = true;
  btnClose->setFocus();
}

// Does nothing for an address that is not ticked, or without a network. A unit that is not found
// ends here with its own status text; other failures pass on to actUnravelExecute, which marks the
// row as failed.
void TfrmUnravel::UnravelAddress(int32_t Address) {
  if (!IsChecked(Address) || !Network) return;
  QTreeWidgetItem* row = RowOf(Address);
  row->setText(colUnravelStatus, UnravellingText);
  // The agent is freed by hand on each way out of the call below, so a new exit needs its own
  // Free.
  auto* agent = NewFlash<TKelvoNetworkMarloAgent>();
  agent->AgentObject = Network;
  bool completed = false;
  try {
    completed = agent->UnravelAddress(
        Address, [this](int32_t A, const std::string& Text) { UpdateMessage(A, Text); });
  } catch (const EUnravelUnitNotFound&) {
    agent->Free();
    if (QTreeWidgetItem* r = RowOf(Address)) r->setText(colUnravelStatus, UnravelUnitNotFoundText);
    return;
  } catch (...) {
    agent->Free();
    throw;
  }
  agent->Free();
  // A false result becomes an exception, so that the row ends as failed and keeps its tick.
  if (!completed) throw Exception("The unravel of address " + IntToStr(Address) + " did not complete");
  UpdateMessage(Address, UnravelCompleteText);
}

bool TfrmUnravel::IsChecked(int32_t Address) const {
  QTreeWidgetItem* row = RowOf(Address);
  return row && row->checkState(colUnravelAddress) == Qt::Checked;
}

// Compares captions with the plain decimal form that FormShow writes. If an address is listed
// twice, the upper row is found both times, so the second pass is skipped once the first has
// unticked it.
QTreeWidgetItem* TfrmUnravel::RowOf(int32_t Address) const {
  const QString caption = QString::number(Address);
  for (int i = 0; i < lsvUnits->topLevelItemCount(); ++i)
    if (lsvUnits->topLevelItem(i)->text(colUnravelAddress) == caption) return lsvUnits->topLevelItem(i);
  return nullptr;
}

// Serves as the agent's progress callback as well as for the final text, and brings the row being
// worked on into view. An address without a row is ignored.
void TfrmUnravel::UpdateMessage(int32_t Address, const std::string& Text) {
  QTreeWidgetItem* row = RowOf(Address);
  if (!row) return;
  row->setText(colUnravelStatus, QString::fromStdString(Text));
  lsvUnits->clearSelection();
  row->setSelected(true);
  lsvUnits->scrollToItem(row);
  if (Text == UnravelCompleteText) row->setCheckState(colUnravelAddress, Qt::Unchecked);
}

bool ShowUnravelDialog(TKelvoNetwork* Network, const std::string& Duplicates, QWidget* Parent) {
  TfrmUnravel form(Parent);
  form.SetNetwork(Network);
  form.SetDuplicates(Duplicates);
  form.exec();
  return form.GetUnravelled();
}

void RegisterUnravelErrors() {
  // Looked up first, so that a repeated call leaves the existing registration alone.
  if (!ErrorManager().GetErrorByNumber(UnravelCompleteMessage, false))
    ErrorManager().RegisterError(UnravelCompleteMessage, UnravelCompleteMessage, "Unravel Complete", mtInformation);
}
