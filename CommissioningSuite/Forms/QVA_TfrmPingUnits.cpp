/*
 * Checks which units answer on a network and marks the result in a list. The rows are built from
 * the network's physical units; a ping first marks them as not found, then ProcessResult corrects
 * those whose address is in the reply and adds rows for unfamiliar addresses. If the box is
 * ticked, GetVolts fills the voltage column afterwards, finding rows by the unit pointer stored in
 * them. SetNetwork must come before showing the form, since without a network the list stays empty
 * and Ping does nothing.
 */
#include "QVA_TfrmPingUnits.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_Graphics.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TStringList.h"
#include "QVA_TfrmProject.h"

namespace {

// Must follow the order of the captions given to the list in the constructor.
enum { colType = 0, colAddress, colFound, colVoltage };

// The colour is markup within the cell text; it shows as colour because AddInstallationFormList
// installs the drawing of markup on the list.
QString RedText(const char* Text) { return QString::fromStdString(AddColourTag(Text, Qt::red)); }

}  // namespace

TfrmPingUnits::TfrmPingUnits(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmPingUnits");
  setWindowTitle("Ping Units");
  auto* layout = new QVBoxLayout(this);
  const TInstallationFormHeader header =
      AddInstallationFormHeader(this, layout, "Unit Ping", "lblDescription",
                                "Press the Ping Button, a check will be made to determine what units are present on "
                                "the network, errors will be flagged");
  imgForm = header.Picture;
  lblHeading = header.Heading;
  chkVoltage = new QCheckBox("Get Network Voltage", this);
  chkVoltage->setObjectName("chkVoltage");
  layout->addWidget(chkVoltage);
  // Three widths for four columns: Voltage keeps the default width.
  lsvUnits = AddInstallationFormList(this, layout, {"Unit Type", "Address", "Unit Found", "Voltage"}, {80, 45, 100});
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  btnPing = new QPushButton("&Ping", this);
  btnPing->setObjectName("btnPing");
  btnClose = new QPushButton("Close", this);
  btnClose->setObjectName("btnClose");
  btnClose->setDefault(true);
  btnHelp = new QPushButton("Help", this);
  btnHelp->setObjectName("btnHelp");
  for (QPushButton* b : {btnPing, btnClose, btnHelp}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(btnPing, &QPushButton::clicked, this, [this] { btnPingClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { Close(QDialog::Rejected); });
  OnAfterShow = [this](QWidget*) { PopulateUnits(); };
}

bool TfrmPingUnits::event(QEvent* Event) {
  // Picks up units found by a scan while another window was active. The rebuild also puts the rows
  // back to "Ready to Ping".
  if (Event->type() == QEvent::WindowActivate) PopulateUnits();
  return TfrmHint::event(Event);
}

TKELVOUnit* TfrmPingUnits::UnitOfRow(QTreeWidgetItem* Row) {
  return static_cast<TKELVOUnit*>(Row->data(0, Qt::UserRole).value<void*>());
}

void TfrmPingUnits::PopulateUnits() {
  // Clearing first lets this run again on activation, after showing and before a ping without
  // doubling the rows.
  lsvUnits->clear();
  if (!Network) return;
  for (int i = 0; i < Network->PhysicalUnits->GetCount(); ++i) {
    TKELVOUnit* unit = Network->PhysicalUnits->GetItem(i);
    auto* row = new QTreeWidgetItem(lsvUnits);
    row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(unit)));
    row->setText(colType, QString::fromStdString(unit->GetUnitType()));
    row->setText(colAddress, QString::number(unit->GetAddressAsInteger()));
    row->setText(colFound, PingReadyText);
  }
}

void TfrmPingUnits::btnPingClick() {
  if (!Network) return;
  // Painting is held back so that the rebuilt rows do not flash "Ready to Ping" before they turn
  // to "Not Found".
  lsvUnits->setUpdatesEnabled(false);
  PopulateUnits();
  for (int i = 0; i < lsvUnits->topLevelItemCount(); ++i) lsvUnits->topLevelItem(i)->setText(colFound, RedText("Not Found"));
  lsvUnits->setUpdatesEnabled(true);
  THourGlassScope hourGlass;
  try {
    auto* agent = NewFlash<TKelvoNetworkMarloAgent>();
    agent->AgentObject = Network;
    std::string units;
    try {
      units = agent->PingUnits();
    } catch (...) {
      // The agent is freed here on failure and below on success; the rethrow takes the error to
      // the outer handler, which logs it and tells the user.
      agent->Free();
      throw;
    }
    agent->Free();
    ProcessResult(units);
    // Comes after ProcessResult, so if reading a voltage throws, the ping results are already in
    // the list when the failure message appears.
    if (chkVoltage->isChecked()) GetVolts();
  } catch (...) {
    LogCaughtException("Ping of the network's units");
    QVAError(PingFailedMessage);
  }
}

// Takes a comma-separated list of addresses. With units at 1 and 5 and the reply "1,9", row 1
// becomes present, row 5 keeps "Not Found", and 9 gets a new row asking for a rescan.
void TfrmPingUnits::ProcessResult(const std::string& Units) {
  TStringList entries;
  entries.SetCommaText(Units);
  for (int i = 0; i < entries.Count(); ++i) {
    const int address = StrToInt(Trim(entries[i]));
    QTreeWidgetItem* found = nullptr;
    for (int r = 0; r < lsvUnits->topLevelItemCount() && !found; ++r) {
      TKELVOUnit* unit = UnitOfRow(lsvUnits->topLevelItem(r));
      // The null check is needed because rows added earlier in this loop for unknown addresses
      // carry no unit.
      if (unit && unit->GetAddressAsInteger() == address) found = lsvUnits->topLevelItem(r);
    }
    if (found) {
      found->setText(colAddress, QString::number(address));
      found->setText(colFound, PingUnitPresentText);
      continue;
    }
    auto* row = new QTreeWidgetItem(lsvUnits);
    row->setText(colType, PingUnknownText);
    row->setText(colAddress, QString::number(address));
    row->setText(colFound, RedText("Rescan Network"));
  }
}

void TfrmPingUnits::GetVolts() {
  for (int i = 0; i < Network->PhysicalUnits->GetCount(); ++i) {
    TKELVOUnit* unit = Network->PhysicalUnits->GetItem(i);
    // The load must come before NetworkVoltage is read below. It is done for the units that did
    // not answer too.
    unit->StorageLoad({"NetVoltage"});
    char text[32];
    // One decimal place: 30.26 is shown as "30.3V".
    std::snprintf(text, sizeof text, "%.1fV", unit->NetworkVoltage);
    for (int r = 0; r < lsvUnits->topLevelItemCount(); ++r)
      if (UnitOfRow(lsvUnits->topLevelItem(r)) == unit) lsvUnits->topLevelItem(r)->setText(colVoltage, text);
  }
}

void ShowPingUnitsDialog(TKelvoNetwork* Network, QWidget* Parent) {
  TfrmPingUnits form(Parent);
  form.SetNetwork(Network);
  // Blocks until the dialog closes, so the network has to outlive this call but not longer on the
  // form's account.
  form.exec();
}

void RegisterPingUnitsErrors() {
  if (!ErrorManager().GetErrorByNumber(PingFailedMessage, false))
    ErrorManager().RegisterError(PingFailedMessage, PingFailedMessage, "Ping Failed", mtError);
}
