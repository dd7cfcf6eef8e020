/*
 * Copies unit programming between the database and the network in a dialog with a tick and a
 * status for each source unit. FormShow fills the rows, and actTransferExecute hands the ticked
 * units one by one to TransferUnit, which picks the direction and turns exceptions into row text.
 * Network and TransferType have to be set before the dialog is shown. Busy locks the controls and
 * the closing of the dialog during a run, Populating keeps the code's own ticks from being taken
 * for the user's, and StopRequested, Failed and Transferred decide the final message.
 */
#include "QVA_TfrmUnitsTransfer.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <optional>
#include <set>
#include <utility>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Commands/MarloObjectExceptions.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_Graphics.h"
#include "QVA_LongAction.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoUnitMarloAgent.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TfrmProject.h"
#include "QVA_TnmKelvoUnit.h"
#include "QVA_TransferSteps.h"

namespace {

// The order has to match the header labels and the widths in the constructor.
enum { colTransfer = 0, colType, colTag, colAddress, colSerial, colAction };

std::string Coloured(const std::string& Text, const QColor& Colour) { return AddColourTag(Text, Colour); }

// The row holds a plain pointer to its unit, so it is good for as long as the unit lives.
// DisplayUnits has to rebuild the rows after units may have been replaced.
TKELVOUnit* UnitOfRow(QTreeWidgetItem* Row) {
  return static_cast<TKELVOUnit*>(Row->data(0, Qt::UserRole).value<void*>());
}

// Null when the network, its project or the project's installation is missing.
TKelvoInstallation* InstallationOf(TKelvoNetwork* Network) {
  TProject* project = Network ? Network->Project() : nullptr;
  return project ? project->Installation() : nullptr;
}

// Asks a temporary agent of the unit about what the database holds.
template <class F>
bool AskUnitAgent(TKELVOUnit* Unit, F Question) {
  // The agent has to be given back with Free on both ways out, hence the catch that frees it and
  // throws again.
  auto* agent = NewFlash<TKelvoUnitMarloAgent>();
  agent->AgentObject = Unit;
  bool answer = false;
  try {
    answer = Question(agent);
  } catch (...) {
    agent->Free();
    throw;
  }
  agent->Free();
  return answer;
}

// A line of text in a box of the text's height that takes the width its
// layout gives it; the label's changes stay inside the box.
class TFixedLine : public QWidget {
public:
  explicit TFixedLine(QWidget* Parent) : QWidget(Parent), Label(new QLabel(this)) {
    // The height is worked out once from the font and the margin, so it does not depend on the
    // text.
    setFixedHeight(Label->fontMetrics().height() + 2 * Label->margin());
    // The ignored width keeps a long progress text from widening the dialog.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }
  QLabel* const Label;

protected:
  // The label is placed by hand. A layout here would pass its size changes on to the dialog.
  void resizeEvent(QResizeEvent*) override { Label->setGeometry(rect()); }
};

}  // namespace

TfrmUnitsTransfer::TfrmUnitsTransfer(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmUnitsTransfer");
  setWindowTitle("Transfer Units");
  auto* layout = new QVBoxLayout(this);
  const TInstallationFormHeader header =
      AddInstallationFormHeader(this, layout, "Unit Programming Transfer", "lblHeading2", QString());
  imgForm = header.Picture;
  lblHeading = header.Heading;
  lblHeading2 = header.Description;
  lsvUnits = new QTreeWidget(this);
  DrawMarkup(lsvUnits);
  lsvUnits->setObjectName("lsvUnits");
  lsvUnits->setRootIsDecorated(false);
  lsvUnits->setSelectionBehavior(QAbstractItemView::SelectRows);
  lsvUnits->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // One line a unit: a row whose text changes is not measured again.
  lsvUnits->setUniformRowHeights(true);
  lsvUnits->setHeaderLabels({"Transfer", "Unit Type", "Tag", "Address", "Serial No.", "Transfer Action"});
  lsvUnits->headerItem()->setText(colTransfer, QString());
  // One width for each column, in the order of the enum.
  const int widths[] = {40, 80, 115, 45, 90, 220};
  for (int c = 0; c < 6; ++c) lsvUnits->header()->resizeSection(c, widths[c]);
  layout->addWidget(lsvUnits, 1);
  // The progress line changes several times a unit: it stands in a box of
  // its own height, so a new text does not lay the dialog out again.
  auto* progressLine = new TFixedLine(this);
  lblProgress = progressLine->Label;
  lblProgress->setObjectName("lblProgress");
  layout->addWidget(progressLine);
  auto makeAction = [this](const char* Name, const char* Caption) {
    auto* a = new QAction(Caption, this);
    a->setObjectName(Name);
    return a;
  };
  actCheckAll = makeAction("actCheckAll", "Check &All");
  actUncheckAll = makeAction("actUncheckAll", "&Uncheck All");
  actTransfer = makeAction("actTransfer", "&Transfer");
  actStop = makeAction("actStop", "&Stop");
  actClose = makeAction("actClose", "Close");
  auto* buttons = new QHBoxLayout();
  // Makes a button that triggers its action and follows its enabled state. The signal comes on a
  // change only, so UpdateActions also sets the buttons itself. Without an action the caption is
  // Help.
  auto button = [this, buttons](const char* Name, QAction* Action) {
    auto* b = new QPushButton(Action ? Action->text() : QString("Help"), this);
    b->setObjectName(Name);
    buttons->addWidget(b);
    if (Action) {
      connect(b, &QPushButton::clicked, Action, &QAction::trigger);
      connect(Action, &QAction::changed, b, [b, Action] { b->setEnabled(Action->isEnabled()); });
    }
    return b;
  };
  btnCheckAll = button("btnCheckAll", actCheckAll);
  btnUncheckAll = button("btnUncheckAll", actUncheckAll);
  buttons->addStretch();
  btnStop = button("btnStop", actStop);
  btnTransfer = button("btnTransfer", actTransfer);
  btnTransfer->setDefault(true);
  btnClose = button("btnClose", actClose);
  btnHelp = button("btnHelp", nullptr);
  layout->addLayout(buttons);
  connect(actCheckAll, &QAction::triggered, this, [this] { CheckAll(); });
  connect(actUncheckAll, &QAction::triggered, this, [this] { UncheckAll(); });
  connect(actTransfer, &QAction::triggered, this, [this] { actTransferExecute(); });
  connect(actStop, &QAction::triggered, this, [this] {
    // Read by the run before it starts the next unit.
    StopRequested = true;
    // The unit on its way stops at its next safe point, not only the run.
    if (TLongAction* action = TLongAction::Current()) action->Cancel();
  });
  connect(actClose, &QAction::triggered, this, [this] { Close(QDialog::Rejected); });
  connect(lsvUnits, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Row, int Column) {
    // Reacts to ticks the user sets. Unticking needs no check, and Populating shuts out the
    // changes made by the code.
    if (Column == colTransfer && !Populating && Row->checkState(colTransfer) == Qt::Checked) RowTicked(Row);
  });
  // The rows are filled once the dialog is shown, because the network and the direction are set
  // after construction.
  OnAfterShow = [this](QWidget*) { FormShow(); };
  UpdateActions();
}

void TfrmUnitsTransfer::closeEvent(QCloseEvent* Event) {
  // A run in progress ends through Stop.
  if (Busy) {
    Event->ignore();
    return;
  }
  TfrmHint::closeEvent(Event);
}

void TfrmUnitsTransfer::reject() {
  // Escape arrives here in a dialog. During a run it works as Stop and the dialog stays open until
  // the run has ended.
  if (Busy) {
    actStop->trigger();
    return;
  }
  TfrmHint::reject();
}

// The side that is read from: the database units when writing to the network, otherwise the
// physical units. Null without a network.
TKELVOUnitManager* TfrmUnitsTransfer::SourceUnits() const {
  if (!Network) return nullptr;
  return TransferType == TUnitsTransferType::DatabaseToNetwork ? Network->Units : Network->PhysicalUnits;
}

// Whether the catalogue knows the unit's type. Without an installation or a catalogue the answer
// is no, and the unit is shown as unsupported.
bool TfrmUnitsTransfer::Listed(TKELVOUnit* Unit) const {
  TKelvoInstallation* installation = InstallationOf(Network);
  TMarloUnitCatalog* catalog = installation ? installation->GetUnitCatalog() : nullptr;
  return catalog && catalog->Units->FindUnitByCode(Unit->GetUnitType());
}

// Needs a network; rows exist only when there is one.
bool TfrmUnitsTransfer::HasPhysicalTwin(TKELVOUnit* Unit) const {
  return Network->PhysicalUnits->HasMatchingUnitByAddressAndType(Unit);
}

void TfrmUnitsTransfer::FormShow() {
  lblHeading2->setText(TransferType == TUnitsTransferType::DatabaseToNetwork
                           ? "This process will transfer the Unit Programming contained in the Database to the Units "
                             "on the Network. Press the Transfer button to begin the Transfer"
                           : "This process will transfer the Unit Programming contained in the Units on the Network "
                             "to the Database. Press the Transfer button to begin the Transfer");
  DisplayUnits();
}

void TfrmUnitsTransfer::DisplayUnits() {
  // The ticks set below would otherwise reach RowTicked and could raise a message for a row.
  Populating = true;
  // Clearing the list deletes its rows, so the map of units to rows has to be emptied with it.
  FRows.clear();
  lsvUnits->clear();
  if (TKELVOUnitManager* units = SourceUnits())
    for (int i = 0; i < units->GetCount(); ++i) {
      TKELVOUnit* unit = units->GetItem(i);
      auto* row = new QTreeWidgetItem(lsvUnits);
      row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
      row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(unit)));
      FRows.emplace(unit, row);
      row->setCheckState(colTransfer, Qt::Unchecked);
      // An empty status makes PopulateListItem work out the text and the tick. The unsupported
      // text is written as it is, and the row stays unticked.
      PopulateListItem(row, unit, Listed(unit) ? std::string() : Coloured("Unit Unsupported", Qt::red));
    }
  Populating = false;
  UpdateActions();
}

// Writes a unit's cells. With an empty Status it also decides whether the unit is ready and sets
// the tick; with a given Status the tick is left alone.
void TfrmUnitsTransfer::PopulateListItem(QTreeWidgetItem* Row, TKELVOUnit* Unit, const std::string& Status) {
  // The old value is put back at the end. Called from DisplayUnits, a plain false would let the
  // tick handler loose halfway through the list.
  const bool wasPopulating = Populating;
  Populating = true;
  TnmKelvoUnit::SetCellText(Row, colType, Unit->GetUnitType());
  std::string tag = Unit->TagName->GetAsString();
  if (tag.empty()) tag = Unit->GetUnitName();
  TnmKelvoUnit::SetCellText(Row, colTag, tag);
  TnmKelvoUnit::SetCellText(Row, colAddress, IntToStr(Unit->GetAddressAsInteger()));
  TnmKelvoUnit::SetCellText(Row, colSerial, Unit->DisplayableSerialNumber());
  std::string status = Status;
  if (status.empty()) {
    bool tick = false;
    // Towards the database each unit is ticked, since one without a match is added. Towards the
    // network a unit needs a physical twin at the same address and of the same type, or there is
    // nothing to write to.
    if (TransferType == TUnitsTransferType::NetworkToDatabase) {
      tick = true;
      status = Network->Units->HasMatchingUnitByAddressAndType(Unit)
                   ? TransferReadyText
                   : Coloured("No matching unit, unit will be added", Qt::blue);
    } else {
      tick = HasPhysicalTwin(Unit);
      status = tick ? TransferReadyText : Coloured("No matching unit, cannot transfer", Qt::red);
    }
    Row->setCheckState(colTransfer, tick ? Qt::Checked : Qt::Unchecked);
  }
  TnmKelvoUnit::SetCellText(Row, colAction, status);
  Populating = wasPopulating;
}

// Checks a tick the user has just set and takes it back with a message when the unit cannot be
// transferred. The missing twin is tested first, so a unit that fails both tests gives one
// message.
void TfrmUnitsTransfer::RowTicked(QTreeWidgetItem* Row) {
  TKELVOUnit* unit = UnitOfRow(Row);
  if (!unit) return;
  Populating = true;
  if (!HasPhysicalTwin(unit)) {
    QVAError(TransferNoMatchMessage);
    Row->setCheckState(colTransfer, Qt::Unchecked);
  } else if (!Listed(unit)) {
    QVAError(TransferUnsupportedMessage);
    Row->setCheckState(colTransfer, Qt::Unchecked);
  }
  Populating = false;
}

bool TfrmUnitsTransfer::AnyRowTicked() const {
  for (int i = 0; i < lsvUnits->topLevelItemCount(); ++i)
    if (lsvUnits->topLevelItem(i)->checkState(colTransfer) == Qt::Checked) return true;
  return false;
}

// Ticks the rows whose unit has a physical twin and clears the others. Populating holds RowTicked
// back, so no message appears for a row.
void TfrmUnitsTransfer::CheckAll() {
  Populating = true;
  for (int i = 0; i < lsvUnits->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lsvUnits->topLevelItem(i);
    TKELVOUnit* unit = UnitOfRow(row);
    row->setCheckState(colTransfer, unit && HasPhysicalTwin(unit) ? Qt::Checked : Qt::Unchecked);
  }
  Populating = false;
}

void TfrmUnitsTransfer::UncheckAll() {
  Populating = true;
  for (int i = 0; i < lsvUnits->topLevelItemCount(); ++i)
    lsvUnits->topLevelItem(i)->setCheckState(colTransfer, Qt::Unchecked);
  Populating = false;
}

// Stop is enabled just while a run is on, and the other controls just while none is. Call it after
// each change of Busy.
void TfrmUnitsTransfer::UpdateActions() {
  actStop->setEnabled(Busy);
  for (QAction* a : {actTransfer, actCheckAll, actUncheckAll, actClose}) a->setEnabled(!Busy);
  btnStop->setEnabled(Busy);
  for (QPushButton* b : {btnTransfer, btnCheckAll, btnUncheckAll, btnClose}) b->setEnabled(!Busy);
}

// Null for a unit that has no row in the list.
QTreeWidgetItem* TfrmUnitsTransfer::RowOf(TKELVOUnit* Unit) const {
  const auto row = FRows.find(Unit);
  return row == FRows.end() ? nullptr : row->second;
}

// Shows a unit's status during the run and moves the selection to its row. An empty status brings
// back the ready text and the tick.
void TfrmUnitsTransfer::SetTransferStatus(TKELVOUnit* Unit, const std::string& Status) {
  QTreeWidgetItem* row = RowOf(Unit);
  if (!row) return;
  // Only what changes is written, and the list repaints only those rows: a
  // repaint of the whole list lays out every visible row's markup, and a run
  // passes each unit's row twice.
  if (!row->isSelected() || lsvUnits->selectedItems().size() != 1) {
    lsvUnits->clearSelection();
    row->setSelected(true);
    TnmKelvoUnit::ShowRowInView(row);
  }
  PopulateListItem(row, Unit, Status);
  // A completed unit loses its tick, so pressing Transfer again does not repeat it. A failed one
  // keeps its tick for another try.
  if (Status == TransferCompletedText) {
    Populating = true;
    row->setCheckState(colTransfer, Qt::Unchecked);
    Populating = false;
  }
}

// Asks before a wired network is written from a database in which no unit has a burden or no unit
// has a clock enabled. Units with a burden but no clock bring up the second question alone. An
// answer other than 1 ends the transfer; the questions are registered with Yes as their first
// button.
bool TfrmUnitsTransfer::ConfirmBusTiming() {
  if (TransferType != TUnitsTransferType::DatabaseToNetwork || Network->GetIsWireless()) return true;
  // Stops at the first unit that says yes, so later units are not asked.
  auto anyUnit = [this](bool Burden) {
    for (int i = 0; i < Network->Units->GetCount(); ++i)
      if (AskUnitAgent(Network->Units->GetItem(i), [Burden](TKelvoUnitMarloAgent* Agent) {
            return Burden ? Agent->HasBurdenEnabledInDB() : Agent->HasClockEnabledInDB();
          }))
        return true;
    return false;
  };
  if (!anyUnit(true) && QVAError(TransferNoBurdenMessage) != 1) return false;
  if (!anyUnit(false) && QVAError(TransferNoClockMessage) != 1) return false;
  return true;
}

void TfrmUnitsTransfer::actTransferExecute() {
  // Without a network there are no source units, and a run must not start inside another.
  if (Busy || !Network) return;
  try {
    if (!ConfirmBusTiming()) return;
  } catch (...) {
    // Nothing has been changed yet, so a failed check is reported and the run is given up.
    ReportCaughtException("Reading the burden and clock settings of the database units");
    return;
  }
  // With no tick the preparation is left for later, so a press with nothing selected does not
  // touch the database.
  if (BeforeTransfer && AnyRowTicked()) {
    const std::function<void()> before = std::move(BeforeTransfer);
    // Cleared before the call, so the preparation runs once at most, even if it throws and the
    // user presses Transfer again.
    BeforeTransfer = nullptr;
    // What the user ticked, by address and type: preparing the database may
    // change the units the rows show, and every ticked unit must still go.
    std::set<std::pair<int32_t, std::string>> ticked;
    for (int i = 0; i < lsvUnits->topLevelItemCount(); ++i)
      if (QTreeWidgetItem* row = lsvUnits->topLevelItem(i); row->checkState(colTransfer) == Qt::Checked)
        if (TKELVOUnit* unit = UnitOfRow(row)) ticked.insert({unit->GetAddressAsInteger(), unit->GetUnitType()});
    try {
      before();
    } catch (...) {
      ReportCaughtException("Preparing the database for the units transfer");
      return;
    }
    DisplayUnits();
    Populating = true;
    // DisplayUnits ticks ready units afresh, so the rows the user had left out are cleared again.
    // If supported units at 3 and 7 were listed and just 7 was ticked, both come back ticked and
    // this loop clears 3.
    for (int i = 0; i < lsvUnits->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = lsvUnits->topLevelItem(i);
      TKELVOUnit* unit = UnitOfRow(row);
      const bool chosen = unit && ticked.count({unit->GetAddressAsInteger(), unit->GetUnitType()}) > 0;
      if (!chosen) row->setCheckState(colTransfer, Qt::Unchecked);
    }
    Populating = false;
  }
  THourGlassScope hourGlass;
  // Left from an earlier run in the same dialog, these would give the wrong final message.
  StopRequested = Failed = Transferred = false;
  // This modal dialog is the run's progress display and its Stop the cancel.
  std::optional<TLongAction> action;
  // An optional, so the action can be ended by reset() before the final message instead of at the
  // end of the method.
  action.emplace(windowTitle().toStdString(),
                 [this](const std::string& Text) { lblProgress->setText(QString::fromStdString(Text)); });
  lsvUnits->setEnabled(false);
  Busy = true;
  UpdateActions();
  TProject* project = Network->Project();
  // Holds back the project's saving during the run. The catch below swallows what the run throws,
  // so the matching EndSaveLock is reached in either case.
  if (project) project->BeginSaveLock();
  try {
    // A copy: a unit added to the database while reading does not join the run.
    std::vector<TKELVOUnit*> units;
    for (int i = 0; i < SourceUnits()->GetCount(); ++i) units.push_back(SourceUnits()->GetItem(i));
    // The ticked units are counted first, so the progress can say 2 of 5 from the start.
    int count = 0, index = 0;
    for (TKELVOUnit* unit : units)
      if (QTreeWidgetItem* row = RowOf(unit); row && row->checkState(colTransfer) == Qt::Checked) ++count;
    for (TKELVOUnit* unit : units) {
      // A stop can come from the button or through the action. Both end up in StopRequested, so no
      // second message follows the one given here.
      if (StopRequested || action->Cancelled()) {
        StopRequested = true;
        QVAError(TransferAbortedMessage);
        break;
      }
      QTreeWidgetItem* row = RowOf(unit);
      // The tick is read when the unit's turn comes.
      if (!row || row->checkState(colTransfer) != Qt::Checked) continue;
      action->SetItem(unit->GetUnitType() + " at " + IntToStr(unit->GetAddressAsInteger()), ++index, count);
      SetTransferStatus(unit, TransferNowText);
      // True for a failed unit as well, so Transferred means that some unit was tried, not that it
      // succeeded.
      if (TransferUnit(unit)) Transferred = true;
    }
  } catch (...) {
    LogCaughtException("Units transfer run");
    Failed = true;
  }
  // Lifting the lock has its own try, so an error there still lets the controls be released below.
  // It counts as a failed run.
  try {
    if (project) project->EndSaveLock();
  } catch (...) {
    LogCaughtException("Saving the project after a units transfer");
    Failed = true;
  }
  // The long action ends before the controls come back and the final message is shown.
  action.reset();
  Busy = false;
  lblProgress->clear();
  lsvUnits->setEnabled(true);
  UpdateActions();
  // A stopped run gives no closing message. Otherwise one failure is enough for the errors
  // message, and when no unit was tried the user is told that nothing was selected.
  if (StopRequested) return;
  if (Failed)
    QVAError(TransferErrorsMessage);
  else if (Transferred)
    QVAError(TransferCompletedMessage);
  else
    QVAError(TransferNothingSelectedMessage);
}

namespace {

// Why a unit's transfer failed, in the user's words.
std::string TransferFailureWords(const std::exception& E) {
  // The two connection failures get words of their own; other exceptions fall through to their
  // what() text.
  if (dynamic_cast<const EThreadedSocketException*>(&E)) return "the connection to the server was lost";
  if (const auto* timeOut = dynamic_cast<const EMarloCommandTimeOut*>(&E))
    return "the Marlo server stopped answering while " + timeOut->Operation;
  // Trailing dots and spaces go, because the words are put at the end of a longer status: "No
  // reply. " becomes "No reply". When nothing is left a fixed phrase is used.
  std::string said = E.what();
  while (!said.empty() && (said.back() == '.' || said.back() == ' ')) said.pop_back();
  return said.empty() ? "the server gave no reason" : said;
}

}  // namespace

// Transfers one unit and shows the outcome in its row. Exceptions from the transfer become a
// status here, so one bad unit does not end the run. False means that the user stopped it; success
// and failure both return true.
bool TfrmUnitsTransfer::TransferUnit(TKELVOUnit* Unit) {
  // What the failure left of the unit's database record: written in part
  // when the server went while it was saved, untouched before that.
  FFailedStep.clear();
  // Builds the failure text and, when reading into the database, says how far it got. A progress
  // text "X at 5 (2 of 4): Reading memory" gives " while reading memory, before anything was saved
  // to the database". With no step recorded that part is left out.
  const auto failed = [this](const std::string& Reason) {
    // The progress reads "<unit> (n of m): <step>".
    const size_t colon = FFailedStep.rfind(": ");
    // The step starts two characters after the last colon, past the colon and the space.
    const std::string step = colon == std::string::npos ? std::string() : FFailedStep.substr(colon + 2);
    std::string where;
    if (TransferType == TUnitsTransferType::NetworkToDatabase && !step.empty())
      where = step == TransferSavingStepText ? " while saving to the database, which may hold part of it"
                                             : " while " + LowerCase(step.substr(0, 1)) + step.substr(1) +
                                                   ", before anything was saved to the database";
    return Coloured("Transfer failed" + where + ": " + Reason, Qt::red);
  };
  std::string status;
  try {
    if (TransferType == TUnitsTransferType::NetworkToDatabase)
      TransferUnitToDatabase(Unit);
    else
      TransferUnitToNetwork(Unit);
    SetTransferStatus(Unit, TransferCompletedText);
    return true;
  } catch (const ELongActionCancelled&) {
    // Stopped before anything of the unit was written: it is as it was.
    StopRequested = true;
    // The empty status puts the ready text and the tick back, so the unit can go in the next run.
    SetTransferStatus(Unit, std::string());
    return false;
  } catch (const EMarloNoUnitSpecAvailable&) {
    status = failed("Unit Unsupported");
  } catch (const EMarloUnitFailedToSave& e) {
    status = failed(TransferFailureWords(e));
  } catch (const ECannotAddAddressIsOccupied&) {
    status = "Cannot transfer, destination address occupied";
  } catch (const EUnitProgrammingNotAllowed&) {
    status = Coloured("Unit cannot be programmed", Qt::red);
  } catch (const ECannotAddGUIOpen&) {
    status = Coloured("Cannot transfer: Unit is being edited", Qt::red);
  } catch (const std::exception& e) {
    // Has to stand after the more specific handlers, or it would take exceptions derived from
    // std::exception before they are reached.
    status = failed(TransferFailureWords(e));
  } catch (...) {
    status = failed("the server gave no reason");
  }
  LogCaughtException("Transfer of the " + Unit->GetUnitType() + " unit at " + IntToStr(Unit->GetAddressAsInteger()));
  Failed = true;
  SetTransferStatus(Unit, status);
  return true;
}

// Reads a physical unit into the database, adding it first when no unit has the same address and
// type. If a unit of another type holds the address, it throws before anything is added.
void TfrmUnitsTransfer::TransferUnitToDatabase(TKELVOUnit* Unit) {
  const int32_t address = Unit->GetAddressAsInteger();
  // A unit added to the database is read whole: a stop would leave an empty
  // record behind.
  std::optional<TLongAction::TNoCancel> uninterrupted;
  if (!Network->Units->HasMatchingUnitByAddressAndType(Unit)) {
    if (Network->Units->UnitByAddress(address)) throw ECannotAddAddressIsOccupied("");
    // Lives until the method returns, so it covers the load below and not just the adding.
    uninterrupted.emplace();
    Unit->AddToDatabase();
  }
  // Looked up after the unit may have been added, so a new record is found too. A unit being
  // edited on either side is refused before the load starts.
  TKELVOUnit* twin = Network->Units->UnitByAddress(address);
  if ((twin && twin->GetIsInDBProgrammingSession()) || Unit->GetIsInProgrammingSession()) throw ECannotAddGUIOpen("");
  // The failure is kept until after the pause, so the server also gets its time to settle when a
  // read went wrong.
  std::exception_ptr failure;
  try {
    // The server's events about the unit would race the read.
    Unit->StorageLoad({"TransferNetworkToDatabase", "DisableEventPortDuringOperation"});
  } catch (...) {
    failure = std::current_exception();
    // The step has to be noted now, because the waiting step below replaces the progress text.
    if (TLongAction* action = TLongAction::Current()) FFailedStep = action->ProgressText();
  }
  // The server settles the unit before the next one is read; a stop ends
  // the pause.
  if (TLongAction* action = TLongAction::Current()) {
    TLongAction::Step("Waiting for the unit to settle");
    action->Sleep(std::chrono::milliseconds(200));
  }
  // TransferUnit turns it into the row's status.
  if (failure) std::rethrow_exception(failure);
}

// Writes a database unit to the network. As in the other direction, it is refused while either the
// physical unit or the database record is open in a programming session. The physical unit may be
// null, which passes this test.
void TfrmUnitsTransfer::TransferUnitToNetwork(TKELVOUnit* Unit) {
  TKELVOUnit* physical = Network->PhysicalUnits->UnitByAddress(Unit->GetAddressAsInteger());
  if ((physical && physical->GetIsInProgrammingSession()) || Unit->GetIsInDBProgrammingSession())
    throw ECannotAddGUIOpen("");
  Unit->TransferDatabaseToNetwork();
}

bool ShowUnitsTransferDialog(TKelvoNetwork* Network, TUnitsTransferType Type) {
  // The form lives for the length of the call. Network and direction are set before exec, because
  // FormShow reads them.
  TfrmUnitsTransfer form;
  form.SetNetwork(Network);
  form.SetTransferType(Type);
  form.exec();
  return form.GetTransferred();
}

bool ShowUnitsTransferReplacingDatabase(TKelvoNetwork* Network, const std::function<void()>& EmptyDatabase) {
  TfrmUnitsTransfer form;
  form.SetNetwork(Network);
  form.SetTransferType(TUnitsTransferType::NetworkToDatabase);
  // Not run on opening: it waits for the first press of Transfer with a ticked row, so closing the
  // dialog before that leaves the database as it was.
  form.SetBeforeTransfer(EmptyDatabase);
  form.exec();
  return form.GetTransferred();
}

// Has to run before the dialog is used: it registers the texts behind the message numbers and
// hooks the two dialog functions up for the unit views.
void RegisterUnitsTransfer() {
  struct TMessage {
    int Number;
    TMsgDlgType Kind;
    const char* Text;
  };
  const TMessage messages[] = {
      {TransferNoMatchMessage, mtError, "The selected unit does not match a unit on the Network, cannot transfer"},
      {TransferAbortedMessage, mtError, "Unit Transfer Aborted"},
      {TransferErrorsMessage, mtError,
       "Complete, errors occurred please review messages next to each Unit for further information"},
      {TransferCompletedMessage, mtInformation, "Transfer completed"},
      {TransferNothingSelectedMessage, mtInformation, "No units selected for transfer"},
      {TransferUnsupportedMessage, mtError, "Cannot transfer, unit is not supported, software update required"},
  };
  // A number that is already registered keeps its text, so calling this again does no harm to the
  // entries.
  for (const TMessage& m : messages)
    if (!ErrorManager().GetErrorByNumber(m.Number, false))
      ErrorManager().RegisterError(m.Number, m.Number, m.Text, m.Kind);
  // Kept apart from the messages because these carry Yes and No buttons, whose answer
  // ConfirmBusTiming compares with 1.
  const TMessage questions[] = {
      {TransferNoBurdenMessage, mtConfirmation,
       "No burden is enabled, this operation may render your network inoperable, OK to proceed with transfer?"},
      {TransferNoClockMessage, mtConfirmation,
       "No Clock is enabled, this operation may render your network inoperable, OK to proceed with transfer?"},
  };
  for (const TMessage& m : questions)
    if (!ErrorManager().GetErrorByNumber(m.Number, false))
      ErrorManager().RegisterError(m.Number, m.Number, m.Text, false, -1, -1, {"Yes", "No"}, m.Kind);
  // Callers reach the dialogs through these two hooks and need not include this form.
  UnitViewSeams().TransferUnits = ShowUnitsTransferDialog;
  UnitViewSeams().TransferUnitsReplacingDatabase = ShowUnitsTransferReplacingDatabase;
}
