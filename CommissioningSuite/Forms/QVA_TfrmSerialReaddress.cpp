/*
 * Lists the units on the bus that the database knows by serial number and type but at another
 * address, and moves the ticked ones to the database address one after another. FormShow builds
 * the rows, which carry their unit's pointer; btnReaddressClick walks them and hands one unit at a
 * time to MatchToSerial, which has EnsureTargetAddressClear free the target first. Progress
 * returns through SetStatus, which finds the row by that pointer. The network must be set before
 * the form is shown, and its physical units must outlive the rows.
 */
#include "QVA_TfrmSerialReaddress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_Graphics.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TfrmPhysicalUnitsDisplay.h"
#include "QVA_TfrmProject.h"
#include "QVA_UnitViewSeams.h"

namespace {

// The order is that of the headings passed to AddInstallationFormList. The unit's pointer sits in
// the first column too, under Qt::UserRole beside the tick and text.
enum { colReaddress = 0, colType, colSerial, colCurrent, colTarget, colStatus };

}  // namespace

TfrmSerialReaddress::TfrmSerialReaddress(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmSerialReaddress");
  setWindowTitle("Serial Number Readdress");
  auto* layout = new QVBoxLayout(this);
  const TInstallationFormHeader header =
      AddInstallationFormHeader(this, layout, "Readdressing", "lblDescription",
                                "Press the Readdress Button to readdress all Network Units that don't match with their "
                                "corresponding Database Unit");
  imgForm = header.Picture;
  lblHeading = header.Heading;
  lsvUnits = AddInstallationFormList(
      this, layout, {"Readdress", "Unit Type", "Serial No.", "Current Address", "Target Address", "Readdress Status"},
      {75, 60, 90, 80, 80, 145});
  DrawMarkup(lsvUnits);
  auto* buttons = new QHBoxLayout();
  auto button = [this](const char* Name, const char* Caption) {
    auto* b = new QPushButton(Caption, this);
    b->setObjectName(Name);
    return b;
  };
  btnCheckAll = button("btnCheckAll", "&Check All");
  btnUncheckAll = button("btnUncheckAll", "&Uncheck All");
  btnReaddress = button("btnReaddress", "&Readdress");
  btnClose = button("btnClose", "Close");
  btnClose->setDefault(true);
  btnHelp = button("btnHelp", "Help");
  buttons->addWidget(btnCheckAll);
  buttons->addWidget(btnUncheckAll);
  buttons->addStretch();
  for (QPushButton* b : {btnReaddress, btnClose, btnHelp}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(btnCheckAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
  connect(btnUncheckAll, &QPushButton::clicked, this, [this] { CheckAll(false); });
  connect(btnReaddress, &QPushButton::clicked, this, [this] { btnReaddressClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { Close(QDialog::Accepted); });
  // A run in progress holds the form: its units are being moved.
  OnCloseQuery = [this](QWidget*, bool& CanClose) { CanClose = !Busy; };
  // The rows are built after showing rather than in the constructor, because SetNetwork is called
  // only once the form exists.
  OnAfterShow = [this](QWidget*) { FormShow(); };
}

TKELVOUnit* TfrmSerialReaddress::UnitOfRow(const QTreeWidgetItem* Row) {
  return Row ? static_cast<TKELVOUnit*>(Row->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// Searches the rows for the pointer itself, not for an address, since addresses change during a
// run. Gives null for a unit that isn't listed, which callers must allow for.
QTreeWidgetItem* TfrmSerialReaddress::RowOf(TKELVOUnit* Unit) const {
  for (int i = 0; i < lsvUnits->topLevelItemCount(); ++i)
    if (UnitOfRow(lsvUnits->topLevelItem(i)) == Unit) return lsvUnits->topLevelItem(i);
  return nullptr;
}

TKELVOUnit* TfrmSerialReaddress::DatabaseTwin(TKELVOUnit* Unit) const {
  return Network ? Network->Units->MatchingUnitBySerialNumberAndType(Unit) : nullptr;
}

void TfrmSerialReaddress::FormShow() {
  lsvUnits->clear();
  if (!Network) return;
  for (int i = 0; i < Network->PhysicalUnits->GetCount(); ++i) {
    TKELVOUnit* unit = Network->PhysicalUnits->GetItem(i);
    // Two tests keep a unit out: one that address and type already pair with a database unit needs
    // no move, and one without a twin has no target address to show.
    if (!unit || Network->Units->HasMatchingUnitByAddressAndType(unit)) continue;
    TKELVOUnit* twin = DatabaseTwin(unit);
    if (!twin) continue;
    auto* row = new QTreeWidgetItem(lsvUnits);
    row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(unit)));
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(colReaddress, Qt::Checked);
    row->setText(colReaddress, "Readdress");
    row->setText(colType, QString::fromStdString(unit->GetUnitType()));
    row->setText(colSerial, QString::fromStdString(unit->DisplayableSerialNumber()));
    row->setText(colCurrent, QString::number(unit->GetAddressAsInteger()));
    row->setText(colTarget, QString::number(twin->GetAddressAsInteger()));
    row->setText(colStatus, SerialReadyText);
  }
}

void TfrmSerialReaddress::CheckAll(bool Checked) {
  for (int i = 0; i < lsvUnits->topLevelItemCount(); ++i)
    lsvUnits->topLevelItem(i)->setCheckState(colReaddress, Checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmSerialReaddress::SetButtonsEnabled(bool Enabled) {
  for (QPushButton* b : {btnCheckAll, btnUncheckAll, btnReaddress, btnClose}) b->setEnabled(Enabled);
}

// Works through the ticked rows in list order. Busy blocks a second run and makes OnCloseQuery
// refuse to close the form, so it has to be cleared on every way out.
void TfrmSerialReaddress::btnReaddressClick() {
  if (Busy) return;
  Busy = true;
  SetButtonsEnabled(false);
  if (amgSkerry()) amgSkerry()->AddHourGlass();
  // The outer handler lets nothing past, so the hourglass, the buttons and Busy are put back below
  // even after an unexpected error. Were Busy left true, the form could not be closed.
  try {
    // A row's tick is read as the run reaches it.
    for (int i = 0; i < lsvUnits->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = lsvUnits->topLevelItem(i);
      if (row->checkState(colReaddress) != Qt::Checked) continue;
      TKELVOUnit* unit = UnitOfRow(row);
      // A failure is caught per row, so one unit that refuses does not stop the rest. Its row
      // keeps its tick, and pressing Readdress again tries it once more.
      try {
        MatchToSerial(unit);
      } catch (...) {
        LogCaughtException("Readdressing the unit at " + IntToStr(unit->GetAddressAsInteger()) +
                           " to match its serial number");
        SetStatus(unit, AddColourTag(SerialFailedText, Qt::red));
      }
    }
  } catch (...) {
    LogCaughtException("Readdressing units by serial number");
  }
  if (amgSkerry()) amgSkerry()->RemoveHourGlass();
  SetButtonsEnabled(true);
  Busy = false;
  // Announces the end of the run, not its success: the message comes after failures too, and the
  // status column tells which units moved.
  QVAError(ReaddressingCompleteMessage);
}

// With a unit at 12 whose twin is at 5, address 5 is cleared first and then the unit is moved from
// 12 to 5. An exception from the bus is not caught here but passes to btnReaddressClick, which
// marks the row as failed.
void TfrmSerialReaddress::MatchToSerial(TKELVOUnit* Unit) {
  SetStatus(Unit, SerialReaddressingText);
  TKELVOUnit* twin = DatabaseTwin(Unit);
  if (!twin) {
    SetStatus(Unit, SerialNoMatchText);
    return;
  }
  const int32_t target = twin->GetAddressAsInteger();
  SetStatus(Unit, SerialClearingText);
  if (!EnsureTargetAddressClear(target)) {
    SetStatus(Unit, AddColourTag(SerialFailedText, Qt::red));
    return;
  }
  SetStatus(Unit, SerialReaddressingText);
  // The target is set before the ReAddress load is started. The last status is reached only if
  // that load returns without raising.
  Unit->SetMoveToAddress(target);
  Unit->StorageLoad({"ReAddress"});
  SetStatus(Unit, SerialReaddressedText);
}

// Lets two units swap addresses. If one at 5 belongs at 6 and one at 6 belongs at 5, the first run
// moves the second unit to a free address, say 2, and the first to 6; the second then finds 5
// empty and moves there from 2.
bool TfrmSerialReaddress::EnsureTargetAddressClear(int32_t Address) {
  TKELVOUnit* occupant = Network->PhysicalUnits->UnitByAddress(Address);
  if (!occupant) return true;
  // With every address taken the occupant cannot go anywhere, and the
  // readdress onto it would fail on the bus.
  const int32_t free = Network->PhysicalUnits->GetNextAvailableAddress();
  if (free < 0) return false;
  occupant->SetMoveToAddress(free);
  // A refusal is turned into false here, so MatchToSerial gives up before it tries to move its own
  // unit onto an address still in use.
  try {
    occupant->StorageLoad({"ReAddress"});
  } catch (...) {
    LogCaughtException("Moving the unit at " + IntToStr(Address) + " aside to " + IntToStr(free));
    return false;
  }
  // The unit moved aside may be listed too.
  if (QTreeWidgetItem* row = RowOf(occupant)) row->setText(colCurrent, QString::number(occupant->GetAddressAsInteger()));
  return true;
}

// Selects the unit's row and scrolls to it, so the list follows the run. A unit without a row is
// passed over.
void TfrmSerialReaddress::SetStatus(TKELVOUnit* Unit, const std::string& Text) {
  QTreeWidgetItem* row = RowOf(Unit);
  if (!row) return;
  lsvUnits->clearSelection();
  // Read from the unit anew with each status, so the one set after the load shows the address it
  // then has.
  row->setText(colCurrent, QString::number(Unit->GetAddressAsInteger()));
  row->setText(colStatus, QString::fromStdString(Text));
  row->setSelected(true);
  lsvUnits->scrollToItem(row);
  // Only the plain success text clears the tick; a repeated run then skips the units already
  // moved.
  if (Text == SerialReaddressedText) row->setCheckState(colReaddress, Qt::Unchecked);
}

void ShowSerialReaddressDialog(TKelvoNetwork* Network) {
  TfrmSerialReaddress form;
  form.SetNetwork(Network);
  form.exec();
}

void RegisterSerialReaddress() {
  // The message is registered only if the lookup finds none under its number, so calling this
  // again adds no second one.
  if (!ErrorManager().GetErrorByNumber(ReaddressingCompleteMessage, false))
    ErrorManager().RegisterError(ReaddressingCompleteMessage, ReaddressingCompleteMessage, "Readdressing complete",
                                 mtInformation);
  UnitViewSeams().ReaddressBySerialNumber = ShowSerialReaddressDialog;
}
