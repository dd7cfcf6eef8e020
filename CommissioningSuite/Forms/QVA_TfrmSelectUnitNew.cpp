/*
 * Fills a grid with the catalogue's unit types that pass the family, category and search filters,
 * and hands the chosen type and a count back to the opener. A showing rebuilds the family list and
 * picks a family, which refills the categories and reloads the grid; later filter edits go
 * straight to the reload. The reload puts the catalogue's types to Listed one by one, and AddRow
 * stores the type's pointer in its row, where btnOKClick finds it again. The catalogue must
 * therefore be set before the dialog is shown and must outlive both the rows and the result.
 */
#include "QVA_TfrmSelectUnitNew.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSizeGrip>
#include <QTableWidget>
#include <QVBoxLayout>

#include "QVA_Dialogs.h"
#include "QVA_SysUtils.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TfrmProject.h"
#include "TCommonEdit.h"

namespace {
constexpr int ValidationFailedMessage = 2066;

struct TGridColumn {
  const char* Title;
  int Width;
};
// An entry's position is its column number, and AddRow fills its cells in this same order, so a
// column added, moved or dropped here needs the same change there.
constexpr TGridColumn GridColumns[] = {{"Cat. Number", 93}, {"Unit Code", 57},        {"Family", 80},
                                       {"Category", 101},   {"Description", 208},     {"Burden", 45},
                                       {"Current supplied", 91}, {"Keys", 48},        {"Output Channels", 91}};

QLabel* NamedLabel(const char* Text, const char* Name, QWidget* Parent) {
  auto* label = new QLabel(Text, Parent);
  label->setObjectName(Name);
  return label;
}

QLineEdit* NamedEdit(const char* Name, QWidget* Parent) {
  auto* edit = new QLineEdit(Parent);
  edit->setObjectName(Name);
  return edit;
}

// Whether Part occurs in Text, letter case ignored.
bool OccursIn(const std::string& Part, const std::string& Text) {
  // An empty Part is found at position 0 and so occurs in every text; callers that mean "no
  // filter" may rely on that or test for it first.
  return UpperCase(Text).find(UpperCase(Part)) != std::string::npos;
}

// The search text's words; runs of blanks separate, so no word is empty.
std::vector<std::string> SearchWords(const std::string& Text) {
  std::vector<std::string> words;
  std::string word;
  // The blank appended to the text closes the last word: "ab cd" is read as "ab cd ", so "cd" is
  // pushed by the same branch as "ab". Only the space character separates; a tab stays inside its
  // word.
  for (char c : Text + ' ') {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}
}  // namespace

TfrmSelectUnitNew::TfrmSelectUnitNew(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmSelectUnitNew");
  setWindowTitle("Unit Selection");
  setMinimumSize(640, 233);
  auto* layout = new QVBoxLayout(this);
  const TInstallationFormHeader header = AddInstallationFormHeader(this, layout, "Unit Selection");
  imgForm = header.Picture;
  lblHeading = header.Heading;

  auto* filters = new QGridLayout();
  lblFamily = NamedLabel("Family", "lblFamily", this);
  cmbFamily = new QComboBox(this);
  cmbFamily->setObjectName("cmbFamily");
  // These entries stand only until the first showing, when LoadFamilies clears them and fills the
  // list from the catalogue.
  cmbFamily->addItems({"Wired", "Wireless"});
  lblCategory = NamedLabel("Category", "lblCategory", this);
  cmbCategories = new QComboBox(this);
  cmbCategories->setObjectName("cmbCategories");
  cmbCategories->setMaxVisibleItems(16);
  filters->addWidget(lblFamily, 0, 0);
  filters->addWidget(cmbFamily, 0, 1);
  filters->addWidget(lblCategory, 0, 2);
  filters->addWidget(cmbCategories, 0, 3);
  filters->setColumnStretch(1, 1);
  filters->setColumnStretch(3, 1);
  layout->addLayout(filters);

  auto* search = new QHBoxLayout();
  chkCombinedSearch = new QCheckBox("Combined Search", this);
  chkCombinedSearch->setObjectName("chkCombinedSearch");
  chkCombinedSearch->setChecked(true);
  lblSearch = NamedLabel("Search", "lblSearch", this);
  edtSearch = NamedEdit("edtSearch", this);
  lblCatalog = NamedLabel("Catalog Number", "lblCatalog", this);
  edtCatalog = NamedEdit("edtCatalog", this);
  lblCode = NamedLabel("Unit Code", "lblCode", this);
  edtCode = NamedEdit("edtCode", this);
  lblDescription = NamedLabel("Description", "lblDescription", this);
  edtDescription = NamedEdit("edtDescription", this);
  search->addWidget(chkCombinedSearch);
  // Edits get stretch 1 and labels 0, so the edits share the spare width. Hidden widgets take no
  // room in a layout, so whichever set UpdateCombinedSearch shows fills the whole row.
  for (QWidget* w : std::initializer_list<QWidget*>{lblSearch, edtSearch, lblCatalog, edtCatalog, lblCode, edtCode,
                                                    lblDescription, edtDescription})
    search->addWidget(w, qobject_cast<QLineEdit*>(w) ? 1 : 0);
  layout->addLayout(search);

  grdUnits = new QTableWidget(0, int(std::size(GridColumns)), this);
  grdUnits->setObjectName("grdUnits");
  grdUnits->verticalHeader()->hide();
  grdUnits->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // One whole row at most can be selected, which is why btnOKClick needs to look only at the first
  // selected range.
  grdUnits->setSelectionMode(QAbstractItemView::SingleSelection);
  grdUnits->setSelectionBehavior(QAbstractItemView::SelectRows);
  for (int c = 0; c < int(std::size(GridColumns)); ++c) {
    grdUnits->setHorizontalHeaderItem(c, new QTableWidgetItem(GridColumns[c].Title));
    // The designed width, or wider where the user's font needs it for the heading.
    grdUnits->setColumnWidth(c, std::max(GridColumns[c].Width, grdUnits->horizontalHeader()->sectionSizeHint(c)));
  }
  layout->addWidget(grdUnits, 1);

  auto* bottom = new QHBoxLayout();
  bottom->addStretch();
  lblNumberToAdd = NamedLabel("Number to Add", "lblNumberToAdd", this);
  edtNumberToAdd = new TIntegerEdit(this);
  edtNumberToAdd->setObjectName("edtNumberToAdd");
  // Two characters hold 99 at most; the limit that counts is the edit's own maximum, checked in
  // btnOKClick.
  edtNumberToAdd->setMaxLength(2);
  edtNumberToAdd->SetValue(1);
  // Always ticked and never shown: the opener takes the type's default firmware.
  chkUseDefaultFirmware = new QCheckBox("Use default firmware revision", this);
  chkUseDefaultFirmware->setObjectName("chkUseDefaultFirmware");
  chkUseDefaultFirmware->setChecked(true);
  chkUseDefaultFirmware->hide();
  btnOK = new QPushButton("&OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  // With Help hidden the layout closes the gap, moving the count right.
  for (QWidget* w : std::initializer_list<QWidget*>{lblNumberToAdd, edtNumberToAdd, chkUseDefaultFirmware, btnOK,
                                                    btnCancel, btnHelp})
    bottom->addWidget(w);
  layout->addLayout(bottom);
  setSizeGripEnabled(true);
  // The grip in the corner keeps clear of the last button.
  if (const auto* grip = findChild<QSizeGrip*>()) bottom->addSpacing(grip->sizeHint().width());

  // The signals are connected last, so that filling the widgets above, which already moves the
  // current index of cmbFamily from -1 to 0, runs none of these handlers.
  connect(cmbFamily, &QComboBox::currentIndexChanged, this, [this] { cmbFamilyChange(); });
  connect(cmbCategories, &QComboBox::currentIndexChanged, this, [this] {
    if (!FLoading) ReloadCatalog();
  });
  for (QLineEdit* e : {edtSearch, edtCatalog, edtCode, edtDescription})
    connect(e, &QLineEdit::textChanged, this, [this] {
      if (!FLoading) ReloadCatalog();
    });
  // Changing the search mode also needs a reload, because Listed then reads a different set of
  // edits. Text left in the edits being hidden is kept and counts again once they return.
  connect(chkCombinedSearch, &QCheckBox::toggled, this, [this] {
    UpdateCombinedSearch();
    if (!FLoading) ReloadCatalog();
  });
  // A double click takes the same path as OK, so the count is checked here as well.
  connect(grdUnits, &QTableWidget::cellDoubleClicked, this, [this] { btnOKClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

int32_t TfrmSelectUnitNew::GetNumberToAdd() const { return edtNumberToAdd->GetValue(); }

TUnitType* TfrmSelectUnitNew::UnitTypeAtRow(int Row) const {
  // Row may come from a selection or from a caller, so it is checked against the grid. Only the
  // item in column 0 carries the pointer; the other cells hold text alone.
  if (Row < 0 || Row >= grdUnits->rowCount()) return nullptr;
  const QTableWidgetItem* item = grdUnits->item(Row, 0);
  return item ? static_cast<TUnitType*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

// Runs whenever the dialog is shown, so the family goes back to the one Wireless asks for, while
// search texts and count stay as they were left. FLoading covers LoadFamilies because clearing the
// list and adding its first entry change the current index, and the handler would then reload from
// a half-filled list. It must be false again before SelectFamily, or cmbFamilyChange would return
// at once and leave the grid unfilled.
void TfrmSelectUnitNew::showEvent(QShowEvent* Event) {
  SetInstallationFormPicture(imgForm);
  FLoading = true;
  LoadFamilies();
  FLoading = false;
  SelectFamily();
  UpdateCombinedSearch();
  edtSearch->setFocus();
  TfrmHint::showEvent(Event);
}

// AllFamilies goes in first and so has index 0, on which SelectFamily falls back. After it comes
// each non-empty family name once, in the order in which the catalogue first mentions it.
void TfrmSelectUnitNew::LoadFamilies() {
  cmbFamily->clear();
  cmbFamily->addItem(AllFamilies);
  if (!FMarloCatalog) return;
  for (int i = 0; i < FMarloCatalog->Units->GetCount(); ++i) {
    TUnitType* type = FMarloCatalog->Units->GetItem(i);
    // Called for a type before its Family is read. LoadCategories, Listed and AddRow read Family
    // and Category without this call, so this pass has to come before them.
    type->CalcCategoryAndFamilyName();
    const QString family = QString::fromStdString(type->Family->GetAsString());
    if (!family.isEmpty() && cmbFamily->findText(family, Qt::MatchExactly) < 0) cmbFamily->addItem(family);
  }
}

void TfrmSelectUnitNew::SelectFamily() {
  const int index = cmbFamily->findText(Wireless ? "Wireless" : "Wired", Qt::MatchExactly);
  {
    // setCurrentIndex signals only when the index really changes. Holding the signal back and
    // calling the handler by hand below makes it run exactly once in either case.
    const QSignalBlocker quiet(cmbFamily);
    // A catalogue without that family opens on all of them rather than on none.
    cmbFamily->setCurrentIndex(index < 0 ? 0 : index);
  }
  cmbFamilyChange();
}

void TfrmSelectUnitNew::cmbFamilyChange() {
  if (FLoading) return;
  // The categories come first, because Listed reads the current category: one left over from the
  // previous family could match nothing in the new one.
  LoadCategories();
  ReloadCatalog();
}

// Offers the categories of the chosen family, each once. With AllFamilies chosen, its label is
// compared like any family name and equals none in the catalogue unless one is so called, so
// AllCategories is then the only entry.
void TfrmSelectUnitNew::LoadCategories() {
  // Refilling the list is no choice of the user's; the family change reloads once.
  const QSignalBlocker quiet(cmbCategories);
  cmbCategories->clear();
  cmbCategories->addItem(AllCategories);
  if (FMarloCatalog) {
    const std::string family = cmbFamily->currentText().toStdString();
    for (int i = 0; i < FMarloCatalog->Units->GetCount(); ++i) {
      TUnitType* type = FMarloCatalog->Units->GetItem(i);
      const QString category = QString::fromStdString(type->Category->GetAsString());
      // A category whose types are all hidden is left out, since choosing it would list nothing.
      if (!category.isEmpty() && type->Family->GetAsString() == family && !type->HideInCatalog->AsBoolean() &&
          cmbCategories->findText(category, Qt::MatchExactly) < 0)
        cmbCategories->addItem(category);
    }
  }
  cmbCategories->setCurrentIndex(0);
}

// Shows either the single search edit or the three separate ones, never both. Listed tests the
// same check box, so the edits it reads are the ones the user can see.
void TfrmSelectUnitNew::UpdateCombinedSearch() {
  const bool combined = chkCombinedSearch->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{lblSearch, edtSearch}) w->setVisible(combined);
  for (QWidget* w :
       std::initializer_list<QWidget*>{lblCatalog, edtCatalog, lblCode, edtCode, lblDescription, edtDescription})
    w->setVisible(!combined);
}

// Decides whether a type gets a row: family, category, search text and the hidden flag must all
// agree. Words is split once per reload by ReloadCatalog and matters only in combined search.
bool TfrmSelectUnitNew::Listed(TUnitType* Type, const std::vector<std::string>& Words) const {
  const std::string family = cmbFamily->currentText().toStdString();
  const std::string category = cmbCategories->currentText().toStdString();
  if (family != AllFamilies && family != Type->Family->GetAsString()) return false;
  if (category != AllCategories && category != Type->Category->GetAsString()) return false;
  const std::string catalog = Type->CatalogNumber->GetAsString();
  const std::string code = Type->UnitCode->GetAsString();
  const std::string description = Type->Description->GetAsString();
  // Each word must occur in at least one of the three texts, but not all words in the same one:
  // "relay 12" finds a type with "relay" in its description and "12" in its catalogue number. With
  // no words the loop is skipped and the type passes.
  if (chkCombinedSearch->isChecked()) {
    for (const std::string& w : Words)
      if (!OccursIn(w, catalog) && !OccursIn(w, code) && !OccursIn(w, description)) return false;
  } else {
    // In separate search an edit's text is looked for whole, blanks included, in its own field
    // only, and the filled edits must all match. Empty edits are passed over.
    const std::pair<QLineEdit*, const std::string*> fields[] = {
        {edtCatalog, &catalog}, {edtCode, &code}, {edtDescription, &description}};
    for (const auto& [edit, value] : fields) {
      const std::string text = edit->text().toStdString();
      if (!text.empty() && !OccursIn(text, *value)) return false;
    }
  }
  return !Type->HideInCatalog->AsBoolean();
}

// Appends one row for the type. The grid takes ownership of the items but not of the type, whose
// pointer is good only as long as the catalogue keeps it.
void TfrmSelectUnitNew::AddRow(TUnitType* Type) {
  const int row = grdUnits->rowCount();
  grdUnits->insertRow(row);
  // The unit code decides here, not the family name: wireless units show "-" for burden and
  // supplied current instead of the stored values.
  const bool wireless = TMarloUnitCatalog::IsWireless(Type->UnitCode->GetAsString());
  const std::string cells[] = {Type->CatalogNumber->GetAsString(),
                               Type->UnitCode->GetAsString(),
                               Type->Family->GetAsString(),
                               Type->Category->GetAsString(),
                               Type->Description->GetAsString(),
                               wireless ? "-" : Type->HasBurden->GetAsString(),
                               wireless ? "-" : Type->CurrentSupplied->GetAsString(),
                               Type->InputCount->GetAsString(),
                               Type->OutputCount->GetAsString()};
  for (int c = 0; c < int(std::size(cells)); ++c) {
    auto* item = new QTableWidgetItem(QString::fromStdString(cells[c]));
    if (c == 0) item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(Type)));
    grdUnits->setItem(row, c, item);
  }
}

// Rebuilds the grid from nothing, so an earlier selection is lost and the first match becomes the
// selected one. Without a catalogue the grid is left empty.
void TfrmSelectUnitNew::ReloadCatalog() {
  grdUnits->setRowCount(0);
  if (!FMarloCatalog) return;
  const std::vector<std::string> words = SearchWords(edtSearch->text().toStdString());
  for (int i = 0; i < FMarloCatalog->Units->GetCount(); ++i) {
    TUnitType* type = FMarloCatalog->Units->GetItem(i);
    if (Listed(type, words)) AddRow(type);
  }
  // As a grid always has a current row, the first type stands chosen.
  if (grdUnits->rowCount() > 0) grdUnits->selectRow(0);
}

void TfrmSelectUnitNew::btnOKClick() {
  // The upper limit applies only while the edit's validation is on. With a maximum of 50, an entry
  // of 60 brings the message and leaves the dialog open for correction.
  if (edtNumberToAdd->GetValidate() && GetNumberToAdd() > edtNumberToAdd->GetMaxValue()) {
    QVAError(ValidationFailedMessage,
             {"Cannot add more than " + IntToStr(edtNumberToAdd->GetMaxValue()) + " units to the network"});
    return;
  }
  // With an empty grid there is no range, type stays null and OK leaves the dialog open.
  // SelectedUnitType is set before accept, so the opener can read it as soon as the dialog
  // returns.
  const QList<QTableWidgetSelectionRange> ranges = grdUnits->selectedRanges();
  TUnitType* type = ranges.isEmpty() ? nullptr : UnitTypeAtRow(ranges.first().topRow());
  if (!type) return;
  SelectedUnitType = type;
  accept();
}
