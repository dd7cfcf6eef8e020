/*
 * Lists the database units whose type differs from the unit at the same address on the network,
 * and converts the ticked ones. DisplayUnits builds the rows, each holding a pointer to its
 * database unit, and actConvertUnitsExecute walks them, passing each ticked row to ConvertUnits.
 * The conversion itself is done by the shared KelvoUnitConvertion() object, which takes SourceUnit
 * before Convert and holds the results after it. Busy blocks closing and further commands during a
 * run, and Populating keeps changes made by code from being taken for clicks. ConvertOneUnit uses
 * the same shared object without the form.
 */
#include "QVA_TfrmConvertUnits.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Commands/MarloObjectExceptions.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoUnitConvertion.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TfrmPhysicalUnitsDisplay.h"
#include "QVA_TfrmProject.h"
#include "QVA_UnitViewSeams.h"

namespace {

// The order must match the captions and widths given to AddInstallationFormList.
enum { colConvert = 0, colAddress, colSerial, colDatabaseType, colNetworkType, colAction };

const char* const FailedText = "Unit Conversion failed";

// A row that sorts its address column by number.
class TConvertUnitRow : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // As text, 10 would sort before 9; as numbers 9 comes first. Other columns keep the comparison
  // of QTreeWidgetItem.
  bool operator<(const QTreeWidgetItem& Other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    if (column == colAddress) return text(column).toInt() < Other.text(column).toInt();
    return QTreeWidgetItem::operator<(Other);
  }
};

}  // namespace

// The result is markup, so it shows properly only in a list with a delegate that draws it, as
// lsvUnits has.
std::string RedConversionText(const std::string& Text) { return "<FONT color = \"clRed\">" + Text + "</FONT>"; }

namespace {

// The status of a conversion that raised what is being handled.
std::string FailedStatusOfCaught() {
  const std::string failed = RedConversionText(FailedText);
  try {
    // Rethrows the exception now being handled to sort it by type. It must therefore be called
    // from inside a catch block; with no exception in flight, a bare throw ends the program.
    throw;
  } catch (const EMarloNoUnitSpecAvailable&) {
    return failed + ": " + RedConversionText("Unit Unsupported");
  } catch (const ECannotConvertGUIOpen&) {
    return RedConversionText("Cannot convert units: Unit is being edited");
  } catch (...) {
    return failed;
  }
}

}  // namespace

TfrmConvertUnits::TfrmConvertUnits(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmConvertUnits");
  setWindowTitle("Convert Units");
  auto* layout = new QVBoxLayout(this);
  pnlHeader = new QFrame(this);
  pnlHeader->setObjectName("pnlHeader");
  pnlHeader->setAutoFillBackground(true);
  QPalette white = pnlHeader->palette();
  white.setColor(QPalette::Window, Qt::white);
  pnlHeader->setPalette(white);
  auto* header = new QVBoxLayout(pnlHeader);
  const TInstallationFormHeader texts = AddInstallationFormHeader(
      pnlHeader, header, "Convert Units", "lblHeading2",
      "This action allows you to convert Units in Database from one type to another to match Network Unit. Only "
      "Units that are internally identical can be converted. For example, you can convert DETPIRIA to DETPIRSS, but "
      "not PAD4 to FDRDN4.");
  imgForm = texts.Picture;
  lblHeading1 = texts.Heading;
  lblHeading1->setObjectName("lblHeading1");
  lblHeading2 = texts.Description;
  layout->addWidget(pnlHeader);

  lsvUnits = AddInstallationFormList(
      this, layout,
      {"Convert Unit", "Address", "Serial No.", "Type in Database", "Type on Network", "Convert Unit Action"},
      {64, 45, 90, 95, 95, 237});
  lsvUnits->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The list does not take ownership of a delegate, so the parent passed here is what deletes it.
  lsvUnits->setItemDelegate(new TMarkupItemDelegate(lsvUnits));
  // Without clickable sections the header sends no sectionClicked, and the sorting below would not
  // work.
  lsvUnits->header()->setSectionsClickable(true);

  auto makeAction = [this](const char* Name, const char* Caption) {
    auto* a = new QAction(Caption, this);
    a->setObjectName(Name);
    return a;
  };
  actCheckAll = makeAction("actCheckAll", "Check &All");
  actUncheckAll = makeAction("actUncheckAll", "&Uncheck All");
  actConvertUnits = makeAction("actConvertUnits", "&Convert Units");
  actClose = makeAction("actClose", "Close");
  auto* buttons = new QHBoxLayout();
  auto button = [this, buttons](const char* Name, const char* Caption, QAction* Action) {
    auto* b = new QPushButton(Caption, this);
    b->setObjectName(Name);
    buttons->addWidget(b);
    // The buttons go through the actions, and triggering a disabled action does nothing. Help has
    // no action.
    if (Action) connect(b, &QPushButton::clicked, Action, &QAction::trigger);
    return b;
  };
  btnCheckAll = button("btnCheckAll", "Check &All", actCheckAll);
  btnUnCheckAll = button("btnUnCheckAll", "&Uncheck All", actUncheckAll);
  buttons->addStretch();
  btnHelp = button("btnHelp", "&Help", nullptr);
  btnConvertUnits = button("btnConvertUnits", "&Convert Units", actConvertUnits);
  btnConvertUnits->setDefault(true);
  btnOK = button("btnOK", "Close", actClose);
  layout->addLayout(buttons);
  resize(680, 420);

  connect(actCheckAll, &QAction::triggered, this, [this] { actCheckAllExecute(); });
  connect(actUncheckAll, &QAction::triggered, this, [this] { actUncheckAllExecute(); });
  connect(actConvertUnits, &QAction::triggered, this, [this] { actConvertUnitsExecute(); });
  connect(actClose, &QAction::triggered, this, [this] { Close(QDialog::Accepted); });
  connect(lsvUnits, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Row, int Column) {
    // itemChanged reports changes of text and stored data as well as ticks, and those made by code
    // too. The column test and Populating leave the user's clicks on the box.
    if (Column != colConvert || Populating) return;
    lsvUnitsCheckboxClick(Row);
    UpdateActions();
  });
  connect(lsvUnits->header(), &QHeaderView::sectionClicked, this, [this](int Column) {
    // A click on another column sorts it ascending; a second click on the same column turns the
    // order round.
    const bool ascending =
        lsvUnits->sortColumn() != Column || lsvUnits->header()->sortIndicatorOrder() == Qt::DescendingOrder;
    lsvUnits->sortItems(Column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  });
  // A run in progress holds the form: its units are being replaced.
  OnCloseQuery = [this](QWidget*, bool& CanClose) { CanClose = !Busy; };
  OnAfterShow = [this](QWidget*) { FormShow(); };
  UpdateActions();
}

// Looks the catalog up afresh at each call and gives null when the network, project or
// installation is absent. Supported then answers false for every type, so the list stays empty.
TMarloUnitCatalog* TfrmConvertUnits::Catalog() const {
  TProject* project = Network ? Network->Project() : nullptr;
  TKelvoInstallation* installation = project ? project->Installation() : nullptr;
  return installation ? installation->GetUnitCatalog() : nullptr;
}

bool TfrmConvertUnits::Supported(const std::string& UnitType) const {
  TMarloUnitCatalog* catalog = Catalog();
  return catalog && catalog->IsSupported(UnitType);
}

// Network and Unit must not be null. Either relation is enough, convertible or compatible. Equal
// types are not ruled out here; DisplayUnits does that itself.
TKELVOUnit* TfrmConvertUnits::ConvertibleTwin(TKELVOUnit* Unit) const {
  TKELVOUnit* twin = Network->PhysicalUnits->UnitByAddress(Unit->GetAddressAsInteger());
  if (!twin || !(Unit->IsConvertableTo(twin) || Unit->IsCompatibleWith(twin))) return nullptr;
  return twin;
}

// The pointer travels as void*, so it has to be stored from a TKELVOUnit* to be read back
// correctly. The row does not own the unit.
TKELVOUnit* TfrmConvertUnits::UnitOfRow(const QTreeWidgetItem* Row) {
  return Row ? static_cast<TKELVOUnit*>(Row->data(colConvert, Qt::UserRole).value<void*>()) : nullptr;
}

// Searches by pointer, not by address, so a row must be pointed at the new unit before it is
// looked up by that unit.
QTreeWidgetItem* TfrmConvertUnits::RowOf(TKELVOUnit* Unit) const {
  for (int i = 0; i < lsvUnits->topLevelItemCount(); ++i)
    if (UnitOfRow(lsvUnits->topLevelItem(i)) == Unit) return lsvUnits->topLevelItem(i);
  return nullptr;
}

// The action column doubles as the state of the row: callers compare its text with
// ConvertCompletedText to see whether the unit is done.
std::string TfrmConvertUnits::StatusOf(const QTreeWidgetItem* Row) { return Row->text(colAction).toStdString(); }

void TfrmConvertUnits::SetRowChecked(QTreeWidgetItem* Row, bool Checked) {
  // The former value is put back rather than false, so that a call made while Populating is
  // already set does not end the outer guard early.
  const bool was = Populating;
  Populating = true;
  Row->setCheckState(colConvert, Checked ? Qt::Checked : Qt::Unchecked);
  Populating = was;
}

void TfrmConvertUnits::FormShow() { DisplayUnits(); }

// Rebuilds the list from nothing, with each row ticked. A unit is left out when the network has
// none at its address, when either type is unsupported, when the types are equal, or when it is
// neither compatible with nor convertible to the other.
void TfrmConvertUnits::DisplayUnits() {
  Populating = true;
  lsvUnits->clear();
  if (Network)
    for (int i = 0; i < Network->Units->GetCount(); ++i) {
      TKELVOUnit* unit = Network->Units->GetItem(i);
      TKELVOUnit* twin = Network->PhysicalUnits->UnitByAddress(unit->GetAddressAsInteger());
      if (!twin || !Supported(unit->GetUnitType()) || !Supported(twin->GetUnitType()) ||
          unit->GetUnitType() == twin->GetUnitType())
        continue;
      if (!unit->IsCompatibleWith(twin) && !unit->IsConvertableTo(twin)) continue;
      // Constructing the row with the list as parent adds it to the list, which then owns it.
      auto* row = new TConvertUnitRow(lsvUnits);
      row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
      row->setCheckState(colConvert, Qt::Checked);
      PopulateListItem(row, unit, ConvertReadyText);
    }
  Populating = false;
  UpdateActions();
}

// Writes the columns from the unit's present state, so the database type shown changes once a
// converted unit has replaced the old one. The tick is left alone.
void TfrmConvertUnits::PopulateListItem(QTreeWidgetItem* Row, TKELVOUnit* Unit, const std::string& Status) {
  const bool was = Populating;
  Populating = true;
  Row->setData(colConvert, Qt::UserRole, QVariant::fromValue(static_cast<void*>(Unit)));
  Row->setText(colAddress, QString::number(Unit->GetAddressAsInteger()));
  Row->setText(colSerial, QString::fromStdString(Unit->DisplayableSerialNumber()));
  Row->setText(colDatabaseType, QString::fromStdString(Unit->GetUnitType()));
  TKELVOUnit* twin = Network->PhysicalUnits->UnitByAddress(Unit->GetAddressAsInteger());
  Row->setText(colNetworkType, twin ? QString::fromStdString(twin->GetUnitType()) : QString());
  Row->setText(colAction, QString::fromStdString(Status));
  Populating = was;
}

// Handles a tick or untick by the user. A finished row is unticked again silently. Otherwise a new
// tick is tested, and the first test that fails gives the message and takes the tick back; an
// unsupported unit with no network partner reports just the missing support.
void TfrmConvertUnits::lsvUnitsCheckboxClick(QTreeWidgetItem* Row) {
  if (StatusOf(Row) == ConvertCompletedText) {
    SetRowChecked(Row, false);
    return;
  }
  TKELVOUnit* unit = UnitOfRow(Row);
  if (!unit || Row->checkState(colConvert) != Qt::Checked) return;
  int refusal = 0;
  if (!Supported(unit->GetUnitType()))
    refusal = ConvertUnsupportedMessage;
  else if (!Network->PhysicalUnits->UnitByAddress(unit->GetAddressAsInteger()))
    refusal = ConvertNoNetworkUnitMessage;
  else if (!ConvertibleTwin(unit))
    refusal = ConvertIncompatibleMessage;
  if (!refusal) return;
  QVAError(refusal);
  SetRowChecked(Row, false);
}

void TfrmConvertUnits::actCheckAllExecute() {
  for (int i = 0; i < lsvUnits->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lsvUnits->topLevelItem(i);
    TKELVOUnit* unit = UnitOfRow(row);
    // Rows that cannot be converted or are already done are unticked without a message, since
    // SetRowChecked keeps lsvUnitsCheckboxClick from running. For the same reason UpdateActions
    // has to be called afterwards.
    SetRowChecked(row, unit && ConvertibleTwin(unit) && StatusOf(row) != ConvertCompletedText);
  }
  UpdateActions();
}

void TfrmConvertUnits::actUncheckAllExecute() {
  for (int i = 0; i < lsvUnits->topLevelItemCount(); ++i) SetRowChecked(lsvUnits->topLevelItem(i), false);
  UpdateActions();
}

bool TfrmConvertUnits::AnyItemChecked() const {
  for (int i = 0; i < lsvUnits->topLevelItemCount(); ++i)
    if (lsvUnits->topLevelItem(i)->checkState(colConvert) == Qt::Checked) return true;
  return false;
}

// The buttons are tied to the actions by their click alone, so their enabled state has to be set
// here as well. Call this after each change of Busy or of a tick.
void TfrmConvertUnits::UpdateActions() {
  actConvertUnits->setEnabled(!Busy && AnyItemChecked());
  for (QAction* a : {actCheckAll, actUncheckAll, actClose}) a->setEnabled(!Busy);
  btnConvertUnits->setEnabled(actConvertUnits->isEnabled());
  for (QPushButton* b : {btnCheckAll, btnUnCheckAll, btnOK}) b->setEnabled(!Busy);
}

// Converts the ticked rows one after another under a save lock on the project, then shows a single
// closing message. Failures are reported in the rows, and a failed row does not stop those after
// it.
void TfrmConvertUnits::actConvertUnitsExecute() {
  if (Busy || !Network) return;
  if (amgSkerry()) amgSkerry()->AddHourGlass();
  // A disabled list takes no header clicks, so the user cannot reorder the rows while the loop
  // walks them by index.
  lsvUnits->setEnabled(false);
  AnyFailed = AnyConverted = false;
  Busy = true;
  UpdateActions();
  TProject* project = Network->Project();
  if (project) project->BeginSaveLock();
  try {
    // A row's tick is read as the run reaches it.
    for (int i = 0; i < lsvUnits->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = lsvUnits->topLevelItem(i);
      if (row->checkState(colConvert) != Qt::Checked) continue;
      try {
        SetUnitConversionStatus(UnitOfRow(row), ConvertNowText);
        // ConvertUnits handles Exception itself and records it in AnyFailed, so a failed row also
        // comes back here, is unticked and counts as processed.
        ConvertUnits(row);
        SetRowChecked(row, false);
        AnyConverted = true;
      } catch (const Exception&) {
        LogCaughtException("Converting the unit at " + row->text(colAddress).toStdString());
      }
    }
  } catch (...) {
    LogCaughtException("Converting the units of a network");
  }
  // Stands outside the run's own try block so that the lock is released after a failed run too. An
  // exception here must not escape, or Busy would stay set and OnCloseQuery would refuse to close
  // the form.
  try {
    if (project) project->EndSaveLock();
  } catch (...) {
    LogCaughtException("Saving the project after converting units");
    AnyFailed = true;
  }
  Busy = false;
  lsvUnits->setEnabled(true);
  if (amgSkerry()) amgSkerry()->RemoveHourGlass();
  UpdateActions();
  // Failure outranks success: with two units converted and one failed, the message about errors is
  // shown.
  if (AnyFailed)
    QVAError(ConvertErrorsMessage);
  else if (AnyConverted)
    QVAError(ConvertCompletedMessage);
  else
    QVAError(ConvertNothingSelectedMessage);
}

// Throws instead of returning a result, so that ConvertUnits turns an open editing session into a
// row status like other failures.
void TfrmConvertUnits::ValidateDBUnitGUIOpen(TKELVOUnit* Unit) {
  if (Unit->GetIsInDBProgrammingSession()) throw ECannotConvertGUIOpen("Unit is being edited");
}

// Converts the unit of one row to the type and firmware version of its network partner. Success
// returns from inside the try block; a reported failure and a caught exception both run on to the
// red status at the end.
void TfrmConvertUnits::ConvertUnits(QTreeWidgetItem* Row) {
  TKELVOUnit* unit = UnitOfRow(Row);
  TKELVOUnit* twin = unit ? Network->PhysicalUnits->UnitByAddress(unit->GetAddressAsInteger()) : nullptr;
  if (!twin) return;
  std::string status;
  try {
    ValidateDBUnitGUIOpen(unit);
    TKelvoUnitConvertion& registry = KelvoUnitConvertion();
    // The object is shared, so the source has to be set before each Convert.
    registry.SourceUnit = unit;
    registry.Convert(twin->GetUnitType(), twin->GetFirmwareVersion());
    if (registry.NewUnit) {
      // The new unit has taken the old one's place in the database.
      Row->setData(colConvert, Qt::UserRole, QVariant::fromValue(static_cast<void*>(registry.NewUnit)));
      // The row already points at the new unit by now. Freeing first would leave it with a dead
      // pointer, and the status calls below find the row through the unit.
      unit->Free();
      unit = registry.NewUnit;
    }
    if (!registry.Failed) {
      // This text is stored without markup because later checks need an exact match with it.
      SetUnitConversionStatus(unit, ConvertCompletedText);
      return;
    }
    status = RedConversionText(FailedText) + registry.FailureMessage;
  } catch (const Exception&) {
    LogCaughtException("Converting the " + unit->GetUnitType() + " unit at " + IntToStr(unit->GetAddressAsInteger()));
    status = FailedStatusOfCaught();
  }
  SetFailedUnitConversionStatus(unit, status);
}

// Finds the row by its unit, rewrites it and makes it the one selected row, scrolled into view so
// that the user can follow the run. A unit without a row is ignored.
void TfrmConvertUnits::SetUnitConversionStatus(TKELVOUnit* Unit, const std::string& Status) {
  QTreeWidgetItem* row = RowOf(Unit);
  if (!row) return;
  lsvUnits->clearSelection();
  PopulateListItem(row, Unit, Status);
  lsvUnits->setCurrentItem(row);
  row->setSelected(true);
  lsvUnits->scrollToItem(row);
  if (Status == ConvertCompletedText) SetRowChecked(row, false);
  lsvUnits->viewport()->update();
}

// Failures should be reported through here, since AnyFailed decides the closing message of the
// run.
void TfrmConvertUnits::SetFailedUnitConversionStatus(TKELVOUnit* Unit, const std::string& Status) {
  AnyFailed = true;
  SetUnitConversionStatus(Unit, Status);
}

// ---------------------------------------------------------------------------

bool ShowConvertUnitsDialog(TKelvoNetwork* Network) {
  TfrmConvertUnits form;
  // The network has to be set before exec, because the rows are built when the form is shown.
  form.SetNetwork(Network);
  form.exec();
  return form.GetAnyConverted();
}

namespace {

// The explorer's conversion of the database unit it is about to open.
TUnitConversionResult ConvertOneUnit(TKELVOUnit* Source, const std::string& UnitType, const std::string& Firmware) {
  // Unlike ConvertUnits, this does not free Source: the new unit is handed back in the result and
  // the old one is left to the caller.
  TUnitConversionResult result;
  TKelvoUnitConvertion& registry = KelvoUnitConvertion();
  registry.SourceUnit = Source;
  try {
    registry.Convert(UnitType, Firmware);
  } catch (const Exception& e) {
    LogCaughtException("Converting the " + Source->GetUnitType() + " unit at " +
                       IntToStr(Source->GetAddressAsInteger()) + " to " + UnitType);
    result.Failed = true;
    result.Error = e.Message;
    // Returns before the shared object is read, since after an exception its result fields need
    // not belong to this conversion.
    return result;
  }
  result.NewUnit = registry.NewUnit;
  result.Failed = registry.Failed;
  result.Error = registry.FailureMessage;
  return result;
}

}  // namespace

void RegisterConvertUnitsDialog() {
  struct TMessage {
    int Number;
    TMsgDlgType Kind;
    const char* Text;
  };
  const TMessage messages[] = {
      {ConvertNoNetworkUnitMessage, mtError,
       "The selected Unit does not have matching Unit at this address on the Network"},
      {ConvertIncompatibleMessage, mtError, "Unit Types are not compatible"},
      {ConvertUnsupportedMessage, mtError, "Cannot convert units, unit is not supported, software update required"},
      {ConvertErrorsMessage, mtError,
       "Complete, errors occurred please review messages next to each Unit for further information"},
      {ConvertCompletedMessage, mtInformation, "Unit Conversion completed"},
      {ConvertNothingSelectedMessage, mtInformation, "No units selected for Unit Conversion"},
  };
  // A number that is already registered keeps its existing text, so calling this again adds no
  // duplicates.
  for (const TMessage& m : messages)
    if (!ErrorManager().GetErrorByNumber(m.Number, false))
      ErrorManager().RegisterError(m.Number, m.Number, m.Text, m.Kind);
  UnitViewSeams().ConvertUnits = ShowConvertUnitsDialog;
  UnitViewSeams().ConvertUnit = ConvertOneUnit;
}
