/*
 * Shows a wireless unit's status readings and operational statistics in two grids, or a message in
 * their place. TfrmWirelessUnitStatus builds the widgets and TcdWirelessUnitStatus drives them.
 * Initialise has to create the form before anything can be shown, and SetData supplies the unit.
 * Refresh then syncs with the unit, fills the grids if it is online and lets ShowMessage choose
 * between grids and message from the flags set on the way. Both buttons go through
 * RunButtonAction, and FBusy keeps a refresh or reset from starting inside another.
 */
#include "QVA_TfrmWirelessUnitStatus.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Commands/MarloCommand.h"
#include "Commands/ProgrammingSessionCommands.h"
#include "QVA_Dialogs.h"
#include "QVA_Exception.h"
#include "QVA_TKelvoWirelessUnit.h"
#include "QVA_WirelessUnitStatus.h"
#include "QVA_Named.h"

QVA_REGISTER_CLASS(TcdWirelessUnitStatus);

namespace {

constexpr int ButtonWidth = 90;
constexpr int ButtonHeight = 25;

// The table's own headers are hidden and row 0 holds the headings, so Rows counts data rows only
// and data starts at row 1.
QTableWidget* Grid(QWidget* Parent, const char* Name, int Rows) {
  auto* grid = Named(new QTableWidget(Rows + 1, 2, Parent), Name);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setItem(0, 0, new QTableWidgetItem("Parameter"));
  grid->setItem(0, 1, new QTableWidgetItem("Value"));
  grid->horizontalHeader()->setStretchLastSection(true);
  return grid;
}

// The busy flag set and the hourglass shown for a scope, both undone also
// when an exception passes.
class TBusyScope {
public:
  explicit TBusyScope(bool& Busy) : FBusy(Busy) {
    FBusy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TBusyScope() {
    // Sets the flag to false rather than to its former value, so scopes on the same flag must not
    // nest; the users test FBusy before they open one.
    FBusy = false;
    QApplication::restoreOverrideCursor();
  }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

private:
  bool& FBusy;
};

void SetCell(QTableWidget* Grid, int Row, int Column, const std::string& Text, bool Red = false) {
  QTableWidgetItem* item = Grid->item(Row, Column);
  if (!item) Grid->setItem(Row, Column, item = new QTableWidgetItem());
  item->setText(QString::fromStdString(Text));
  // A reading back in range shows in the normal colour again.
  item->setForeground(Red ? QBrush(Qt::red) : Grid->palette().brush(QPalette::Text));
}

}  // namespace

TfrmWirelessUnitStatus::TfrmWirelessUnitStatus(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmWirelessUnitStatus");
  setWindowFlags(Qt::Widget);
  pnlLabels = Named(new QWidget(this), "pnlLabels");
  auto* layout = new QVBoxLayout(pnlLabels);
  lblParameters = new QLabel("Wireless unit parameters", pnlLabels);
  grdParameters = Grid(pnlLabels, "grdParameters", 4);
  lblOpStats = new QLabel("Wireless operational statistics", pnlLabels);
  grdOpStats = Grid(pnlLabels, "grdOpStats", 12);
  for (QWidget* w : {static_cast<QWidget*>(lblParameters), static_cast<QWidget*>(grdParameters),
                     static_cast<QWidget*>(lblOpStats), static_cast<QWidget*>(grdOpStats)})
    layout->addWidget(w);
  layout->setContentsMargins(0, 0, 0, 0);
  pnlMessage = Named(new QWidget(this), "pnlMessage");
  pnlMessage->setAutoFillBackground(true);
  auto* messageLayout = new QVBoxLayout(pnlMessage);
  lblMessage = Named(new QLabel(pnlMessage), "lblMessage");
  lblMessage->setAlignment(Qt::AlignCenter);
  messageLayout->addWidget(lblMessage);
  btnUpdateStatus = Named(new QPushButton("&Update Status", this), "btnUpdateStatus");
  btnUpdateStatus->setToolTip("Update Status parameters");
  btnResetOpStats = Named(new QPushButton("&Reset Statistics", this), "btnResetOpStats");
  btnResetOpStats->setToolTip("Reset Operation Statistics for this unit");
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  for (QPushButton* b : {btnResetOpStats, btnUpdateStatus}) {
    b->setMinimumSize(ButtonWidth, ButtonHeight);
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  // The message panel shares the grids' place and lies over them when it
  // shows; the buttons' row stays clear of it, so Update Status can be
  // clicked under a message.
  auto* page = new QGridLayout(this);
  page->setContentsMargins(8, 8, 8, 8);
  page->addWidget(pnlLabels, 0, 0);
  page->addWidget(pnlMessage, 0, 0);
  page->setRowStretch(0, 1);
  page->addLayout(buttons, 1, 0);
}

std::string TfrmWirelessUnitStatus::Message() const {
  // isVisibleTo asks whether the panel would show if the form did, so the message can be read
  // while the page itself is hidden.
  return pnlMessage->isVisibleTo(this) ? lblMessage->text().toStdString() : std::string();
}

// ---------------------------------------------------------------------------

TcdWirelessUnitStatus::~TcdWirelessUnitStatus() {
  FUnit = nullptr;
  // The click lambdas hold this; deleting the form, their context object, ends the connections
  // with it.
  delete StatusForm.data();
}

TKELVOUnit* TcdWirelessUnitStatus::GetData() { return FUnit; }

void TcdWirelessUnitStatus::SetData(TKELVOUnit* Unit) {
  auto* unit = dynamic_cast<TKelvoWirelessUnit*>(Unit);
  // A null unit is accepted and clears FUnit; a unit that is not a TKelvoWirelessUnit fails the
  // assertion.
  QVAAssert(Unit == nullptr || unit != nullptr, "Assertion failure");
  FUnit = unit;
}

void TcdWirelessUnitStatus::Initialise(QWidget* Parent) {
  RegisterWirelessUnitStatusMessages();
  StatusForm = new TfrmWirelessUnitStatus(Parent);
  StatusForm->lblMessage->clear();
  StatusForm->pnlMessage->raise();
  StatusForm->btnUpdateStatus->hide();
  StatusForm->btnResetOpStats->hide();
  QObject::connect(StatusForm->btnUpdateStatus, &QPushButton::clicked, StatusForm, [this] { UpdateStatusClick(); });
  QObject::connect(StatusForm->btnResetOpStats, &QPushButton::clicked, StatusForm, [this] { ResetOpStatsClick(); });
  InitialiseFormAsTab(StatusForm);
}

void TcdWirelessUnitStatus::RefreshData() {
  // Set only here: a refresh by button keeps the answer from the last RefreshData, and ShowMessage
  // offers Update Status under a message only for a known unit.
  FKnown = FUnit && (FUnit->IsPhysicalUnit || FUnit->HasMatchingPhysicalUnit());
  Refresh();
}

// Uses FUnit without a test, so Refresh checks it first. FOnline is only ever lowered here, and
// FRetryOffered is cleared only by success. A time-out also sets FLoadFailed, which is how
// ShowMessage tells it from a unit that was not found; other exceptions go on to the caller.
void TcdWirelessUnitStatus::Resync() {
  FLoadFailed = false;
  try {
    FUnit->StorageLoad({"ParameterSync", "TimeOut=" + std::to_string(PSyncTimeOut)});
    FRetryOffered = false;
  } catch (const EMarloCommandTimeOut&) {
    FOnline = false;
    FRetryOffered = true;
    FLoadFailed = true;
  } catch (const EMarloErrorPSyncUnitNotFound&) {
    FOnline = false;
    FRetryOffered = true;
  }
}

void TcdWirelessUnitStatus::Refresh() {
  if (FBusy || !StatusForm || !FUnit) return;
  TBusyScope busy(FBusy);
  // Has to precede Resync, which may set FOnline to false again.
  FOnline = FUnit->IsPhysicalUnit || FUnit->HasMatchingPhysicalUnit();
  Resync();
  FNoValues = false;
  if (FOnline) {
    const int readings = FillParameters();
    const int statistics = FillOpStats();
    // FillOpStats gives -1 when the unit cannot be read, so 0 readings with -1 is not taken for a
    // unit without status parameters.
    FNoValues = readings == 0 && statistics == 0;
  }
  ShowMessage();
}

int TcdWirelessUnitStatus::FillParameters() {
  int row = 1;
  for (const TWirelessStatusReading& reading : ReadWirelessStatusParameters(FUnit)) {
    SetCell(StatusForm->grdParameters, row, 0, reading.Caption);
    SetCell(StatusForm->grdParameters, row, 1, reading.Value, reading.OutOfRange);
    ++row;
  }
  return row - 1;
}

int TcdWirelessUnitStatus::FillOpStats() {
  std::vector<std::pair<std::string, std::string>> statistics;
  if (!ReadWirelessOperationalStatistics(FUnit, statistics)) {
    // The grid keeps what it showed.
    QVAError(WirelessUnitNotAccessibleMessage);
    return -1;
  }
  int row = 1;
  for (const auto& [caption, value] : statistics) {
    // The grid starts with 13 rows, heading included, so 12 statistics fit; the 13th goes to row
    // 13 and makes the grid 14 rows long.
    if (row >= StatusForm->grdOpStats->rowCount()) StatusForm->grdOpStats->setRowCount(row + 1);
    SetCell(StatusForm->grdOpStats, row, 0, caption);
    SetCell(StatusForm->grdOpStats, row, 1, value);
    ++row;
  }
  return row - 1;
}

void TcdWirelessUnitStatus::ShowMessage() {
  TfrmWirelessUnitStatus* form = StatusForm;
  if (FOnline && FNoValues) {
    // Empty grids would say nothing; the unit may have readings later.
    form->btnResetOpStats->hide();
    form->lblMessage->setText("Unit does not have status parameters");
    form->setEnabled(true);
  } else if (FOnline) {
    form->btnUpdateStatus->show();
    form->btnResetOpStats->show();
    form->lblMessage->clear();
    form->pnlLabels->raise();
    form->setEnabled(true);
  } else {
    form->btnResetOpStats->hide();
    form->lblMessage->setText(FLoadFailed ? "Failed to load status parameters from unit"
                                          : "Unit not found at this address on network");
  }
  if (!form->lblMessage->text().isEmpty()) {
    form->pnlMessage->show();
    form->pnlMessage->raise();
    // After a time-out on a known unit FOnline is false but FRetryOffered and FKnown are true, so
    // the button shows; without FKnown it stays hidden.
    form->btnUpdateStatus->setVisible((FRetryOffered || FOnline) && FKnown);
    form->btnUpdateStatus->raise();
  } else {
    form->pnlMessage->hide();
    form->pnlMessage->lower();
    form->btnUpdateStatus->show();
  }
  form->btnResetOpStats->raise();
  form->btnUpdateStatus->raise();
}

// Runs Action with both buttons disabled, and does nothing while the form's parent is hidden or
// another button's action is under way.
void TcdWirelessUnitStatus::RunButtonAction(void (TcdWirelessUnitStatus::*Action)()) {
  if (!StatusForm || !StatusForm->parentWidget() || !StatusForm->parentWidget()->isVisible() || FButtonAction) return;
  FButtonAction = true;
  StatusForm->btnUpdateStatus->setEnabled(false);
  StatusForm->btnResetOpStats->setEnabled(false);
  // Its destructor runs also when Action throws, so the buttons are not left disabled. The form is
  // tested again because it may be gone by then.
  struct TRestore {
    TcdWirelessUnitStatus* C;
    ~TRestore() {
      C->FButtonAction = false;
      if (C->StatusForm) {
        C->StatusForm->btnUpdateStatus->setEnabled(true);
        C->StatusForm->btnResetOpStats->setEnabled(true);
      }
    }
  } restore{this};
  (this->*Action)();
}

void TcdWirelessUnitStatus::UpdateStatusClick() { RunButtonAction(&TcdWirelessUnitStatus::Refresh); }

void TcdWirelessUnitStatus::ResetOpStatsClick() {
  // The question comes before the buttons are disabled; any answer but 1 leaves the statistics as
  // they are.
  if (QVAError(ResetOpStatsQuestion) != 1) return;
  RunButtonAction(&TcdWirelessUnitStatus::ResetOpStats);
}

void TcdWirelessUnitStatus::ResetOpStats() {
  if (FBusy || !FUnit) return;
  {
    // The inner block ends the busy scope before Refresh, which would return at once if FBusy were
    // still set.
    TBusyScope busy(FBusy);
    if (!ResetWirelessOperationalStatistics(FUnit)) {
      QVAError(WirelessUnitNotAccessibleMessage);
      return;
    }
  }
  Refresh();
}

// Each message is looked up first, so further calls, one per Initialise, do not register it twice.
void RegisterWirelessUnitStatusMessages() {
  TErrorManager& manager = ErrorManager();
  if (!manager.GetErrorByNumber(ResetOpStatsQuestion, false))
    manager.RegisterError(ResetOpStatsQuestion, ResetOpStatsQuestion, "Reset Operational Statistics for this unit?",
                          false, -1, -1, {"Yes", "No"}, mtConfirmation);
  if (!manager.GetErrorByNumber(WirelessUnitNotAccessibleMessage, false))
    manager.RegisterError(WirelessUnitNotAccessibleMessage, WirelessUnitNotAccessibleMessage,
                          "Cannot access wireless unit", false, -1, -1, {}, mtError);
}
