/*
 * Lets the user rename the levels that stand for the amplifier's sources. EditAbsoluteSourceLevels
 * drives it: it fills the form from the group, runs it modally and, after OK, copies changed names
 * back to the levels. The form itself touches only its grid. RowLevels and RowDefaults link grid
 * rows to levels and default names, so SetAbsoluteSourceNames has to run before the rows are read
 * back.
 */
#include "QVA_TfrmPU_WHAAAbsoluteLevels.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "QVA_Dialogs.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_KelvoConversions.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_Named.h"

namespace {

constexpr int32_t SetDefaultNamesMessage = 4400;
// Shown in place of a tag name. It never reaches a level, since such a row keeps the address -1
// and is skipped on saving.
const char* const LevelNotFoundText = "<Level not found>";

// Gives null for a missing group, for the address -1 of a source without a level, and when the
// lookup finds nothing, so callers need just one test.
TLevel* ExistingLevel(TKelvoGroup* Group, int32_t Address) {
  return Group && Address >= 0 ? Group->Levels->FindLevelByAddress(Address, false) : nullptr;
}

}  // namespace

std::vector<TAbsoluteSourceName> InitialiseAbsoluteSourceNamesArray() {
  const char* names[] = {"Local Input",        "Analogue Source 1", "Analogue Source 2", "Analogue Source 3",
                         "Analogue Source 4", "Digital",           "Optical"};
  std::vector<TAbsoluteSourceName> out;
  // Sources count from 1 but the names from 0: i = 3 pairs PercentToLevel(3) with "Analogue Source
  // 2".
  for (int i = 1; i <= 7; ++i) out.push_back({PercentToLevel(i), names[i - 1]});
  return out;
}

TfrmPU_WHAAAbsoluteLevels::TfrmPU_WHAAAbsoluteLevels(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmPU_WHAAAbsoluteLevels");
  setWindowTitle("Absolute Source Levels");
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QGridLayout();
  fields->addWidget(new QLabel("Group address", this), 0, 0);
  edtGroupAddress = Named(new QLineEdit(this), "edtGroupAddress");
  edtGroupAddress->setReadOnly(true);
  fields->addWidget(edtGroupAddress, 0, 1);
  fields->addWidget(new QLabel("Group name", this), 1, 0);
  edtGroupTagName = Named(new QLineEdit(this), "edtGroupTagName");
  edtGroupTagName->setReadOnly(true);
  fields->addWidget(edtGroupTagName, 1, 1);
  layout->addLayout(fields);
  grdParameters = Named(new TAdvStringGrid(this), "grdParameters");
  PrepareAdvStringGridAppearance(grdParameters);
  grdParameters->SetColCount(3);
  // One heading row and seven sources, the number InitialiseAbsoluteSourceNamesArray returns. A
  // longer list needs more rows here.
  grdParameters->SetRowCount(8);
  grdParameters->FixedCols = 2;
  grdParameters->FixedRows = 1;
  grdParameters->SetCells(0, 0, "Level");
  grdParameters->SetCells(1, 0, "Source");
  grdParameters->SetCells(TagNameColumn, 0, "Tag Name ");
  grdParameters->SetColWidths(1, 140);
  grdParameters->SetColWidths(TagNameColumn, 200);
  // Only the column is tested. Text typed in a row without a level stays in the grid and is not
  // saved.
  grdParameters->OnCanEditCell = [](int, int Col, bool& CanEdit) { CanEdit = Col == TagNameColumn; };
  grdParameters->OnGetEditorType = [](int, int, TGridEditorType& Editor) { Editor = edNormal; };
  // Cuts the text after it is entered: 40 bytes become the first 32, while exactly 32 are left
  // alone.
  grdParameters->OnSetEditText = [this](int Col, int Row, const std::string& Value) {
    if (Col == TagNameColumn && Value.size() > MaxTagNameLength)
      grdParameters->SetCells(Col, Row, Value.substr(0, MaxTagNameLength));
  };
  layout->addWidget(grdParameters);
  auto* buttons = new QHBoxLayout();
  btnDefaultTagNames = Named(new QPushButton("&Default", this), "btnDefaultTagNames");
  btnDefaultTagNames->setToolTip("Set Default Tag Names");
  buttons->addWidget(btnDefaultTagNames);
  buttons->addStretch();
  btnOK = Named(new QPushButton("&OK", this), "btnOK");
  btnCancel = Named(new QPushButton("Cancel", this), "btnCancel");
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  // Both buttons only end exec with a result; the saving is done by the caller.
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnDefaultTagNames, &QPushButton::clicked, this, [this] { btnDefaultTagNamesClick(); });
  resize(440, 340);
}

void TfrmPU_WHAAAbsoluteLevels::SetAbsoluteSourceNames(const std::vector<TAbsoluteSourceName>& Names,
                                                       TKelvoGroup* Group) {
  // One entry more than there are names, so that the index equals the grid row. Entry 0 belongs to
  // the heading and stays unused. Refilling with -1 also clears the addresses of an earlier call.
  RowLevels.assign(Names.size() + 1, -1);
  RowDefaults.assign(Names.size() + 1, std::string());
  grdParameters->BeginUpdate();
  for (size_t i = 0; i < Names.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    // The percentage is the row number, not a value worked back from the address, so Names must be
    // in order from 1% up.
    grdParameters->SetCells(0, row, std::to_string(row) + "%");
    grdParameters->SetCells(1, row, Names[i].DefaultName);
    RowDefaults[static_cast<size_t>(row)] = Names[i].DefaultName;
    if (TLevel* level = ExistingLevel(Group, Names[i].LevelAddress)) {
      RowLevels[static_cast<size_t>(row)] = Names[i].LevelAddress;
      grdParameters->SetCells(TagNameColumn, row, level->TagName->GetAsString());
      // An invalid colour replaces the grey that an earlier call may have left on this cell.
      grdParameters->SetCellColor(TagNameColumn, row, QColor());
    } else {
      grdParameters->SetCells(TagNameColumn, row, LevelNotFoundText);
      grdParameters->SetCellColor(TagNameColumn, row, GridButtonFaceColour());
    }
  }
  grdParameters->EndUpdate();
}

// Changes the grid alone, and only if the message returns 1; the levels follow when OK is chosen.
// Before the rows are filled RowDefaults is empty and the loop does nothing.
void TfrmPU_WHAAAbsoluteLevels::btnDefaultTagNamesClick() {
  if (QVAError(SetDefaultNamesMessage) != 1) return;
  for (size_t row = 1; row < RowDefaults.size(); ++row)
    grdParameters->SetCells(TagNameColumn, static_cast<int>(row), RowDefaults[row]);
}

bool EditAbsoluteSourceLevels(QWidget* Owner, const std::vector<TAbsoluteSourceName>& Names, TKelvoGroup* Group) {
  QVAAssert(Group != nullptr, "No absolute source group");
  TfrmPU_WHAAAbsoluteLevels form(Owner);
  form.edtGroupAddress->setText(QString::number(Group->GetAddressAsInteger()));
  form.edtGroupTagName->setText(QString::fromStdString(Group->TagName->GetAsString()));
  form.SetAbsoluteSourceNames(Names, Group);
  // Leaves before the first write, so cancelling changes no level.
  if (form.exec() != QDialog::Accepted) return false;
  for (size_t row = 1; row < form.RowLevels.size(); ++row) {
    // The level is looked up again by address instead of being kept as a pointer while the dialog
    // was open.
    TLevel* level = ExistingLevel(Group, form.RowLevels[row]);
    if (!level) continue;
    const std::string text = form.grdParameters->Cells(TfrmPU_WHAAAbsoluteLevels::TagNameColumn, static_cast<int>(row));
    // Unchanged names are passed over, so renaming one source out of seven saves one level.
    if (text == level->TagName->GetAsString()) continue;
    level->TagName->SetAsString(text);
    level->StorageSave(TVerbs{});
  }
  return true;
}
