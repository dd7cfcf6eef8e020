/*
 * Shows the state of the ballasts on one of the gateway's two DALI networks. UpdateStatus reads
 * six lists from the unit as text, FlagsOf unpacks them into one flag per ballast address, and
 * PopulateGrid draws the chosen network from the flags held in Flags. The radio buttons only
 * redraw, so switching networks does not ask the unit again. The presence list decides how many
 * rows there are, and its first half belongs to network A, its second to network B.
 */
#include "QVA_TfrmDALIStatus.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <optional>

#include "QVA_GUI_AdvGrid.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOUnit.h"

namespace {

// The order the unit is asked in.
const TDaliStatusList ReadOrder[6] = {dslPresent,  dslUnitStatus,   dslLampStatus,
                                      dslLampPower, dslPowerFailure, dslErrorAcknowledged};

const char* ParameterOf(TDaliStatusList List) {
  switch (List) {
    case dslPresent: return "UnitPresent";
    case dslUnitStatus: return "UnitStatus";
    case dslLampStatus: return "LampStatus";
    case dslLampPower: return "LampPower";
    case dslPowerFailure: return "PowerFailure";
    case dslErrorAcknowledged: return "ErrorAcknowledged";
  }
  return "";
}

// The order is that of the grid's columns. ColCount sizes the width and header arrays, so a new
// column needs an entry in both, and columns from ColStatus on are greyed for an absent ballast.
enum { ColBallast, ColPresent, ColStatus, ColPowerFail, ColLoadBlown, ColOnOff, ColAcknowledged, ColCount };

// One is the full phrase for a count of 1, while Many is only what follows the number: 3 with "
// loads are blown" gives "3 loads are blown".
std::string Counted(int Count, const char* One, const char* Many) {
  return Count == 1 ? std::string(One) : IntToStr(Count) + Many;
}

}  // namespace

TfrmDALIStatus::TfrmDALIStatus(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmDALIStatus");
  // Makes this a plain child widget, so that it can sit inside another form instead of opening as
  // a window.
  setWindowFlags(Qt::Widget);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  lblWarning = new QLabel(this);
  lblWarning->setObjectName("lblWarning");
  lblWarning->setWordWrap(true);
  lblWarning->hide();
  layout->addWidget(lblWarning);
  grdDaliStatus = new TAdvStringGrid(this);
  grdDaliStatus->setObjectName("grdDaliStatus");
  grdDaliStatus->SetColCount(ColCount);
  grdDaliStatus->SetRowCount(2);
  grdDaliStatus->FixedRows = 1;
  grdDaliStatus->FixedCols = 1;
  grdDaliStatus->Editing = false;
  grdDaliStatus->OnCanEditCell = [](int, int, bool& CanEdit) { CanEdit = false; };
  grdDaliStatus->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdDaliStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const int widths[ColCount] = {65, 44, 44, 61, 64, 44, 64};
  for (int c = 0; c < ColCount; ++c) grdDaliStatus->SetColWidths(c, widths[c]);
  // PopulateGrid picks these icons by index through CrossImage and TickImage, so their order,
  // cross before tick, must match those constants.
  grdDaliStatus->Images = {QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton),
                           QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton)};
  layout->addWidget(grdDaliStatus, 1);
  auto* lines = new QHBoxLayout();
  rbNetworkA = new QRadioButton("Network A", this);
  rbNetworkA->setObjectName("rbNetworkA");
  rbNetworkA->setChecked(true);
  rbNetworkB = new QRadioButton("Network B", this);
  rbNetworkB->setObjectName("rbNetworkB");
  lines->addWidget(rbNetworkA);
  lines->addWidget(rbNetworkB);
  lines->addStretch(1);
  layout->addLayout(lines);
  for (QRadioButton* button : {rbNetworkA, rbNetworkB})
    connect(button, &QRadioButton::clicked, this, [this] { PopulateGrid(); });
}

// Each number between commas gives eight flags, lowest bit first: "5,1" gives 16 flags with 0, 2
// and 8 set. Blank text gives no flags at all. A word that is no number counts as 0 and still
// gives eight clear flags, so the addresses after it keep their places. Bits above the eighth are
// dropped.
std::vector<bool> TfrmDALIStatus::FlagsOf(const std::string& Text) {
  std::vector<bool> flags;
  if (Trim(Text).empty()) return flags;
  size_t from = 0;
  while (true) {
    const size_t comma = Text.find(',', from);
    const std::string word = Text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    const int32_t number = StrToIntDef(Trim(word), 0);
    for (int bit = 0; bit < 8; ++bit) flags.push_back(((number >> bit) & 1) != 0);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return flags;
}

void TfrmDALIStatus::UpdateStatus() {
  if (!FUnit) return;
  GetParametersFromUnit();
  PopulateGrid();
}

// A list the unit does not give keeps what it showed.
void TfrmDALIStatus::GetParametersFromUnit() {
  // Blank text counts as an answer and empties the list. FUnit is not tested here, so callers must
  // have checked it, as UpdateStatus does.
  for (TDaliStatusList list : ReadOrder)
    if (std::optional<std::string> value = FUnit->ReadStatusParameter(ParameterOf(list)))
      Flags[list] = FlagsOf(*value);
}

void TfrmDALIStatus::PopulateGrid() {
  TAdvStringGrid* grid = grdDaliStatus;
  const std::vector<bool>& present = Flags[dslPresent];
  // The presence list covers both networks. With 128 flags there are 64 ballasts to a network, so
  // on network B row 1 reads flag 64 and is labelled "Ballast 0".
  const int ballasts = static_cast<int>(present.size()) / 2;
  const bool lineB = rbNetworkB->isChecked();
  const int first = lineB ? ballasts : 0;
  // A list shorter than the presence list leaves its missing cells empty.
  auto flag = [this](TDaliStatusList List, int Index) -> std::optional<bool> {
    if (Index < 0 || Index >= static_cast<int>(Flags[List].size())) return std::nullopt;
    return Flags[List][static_cast<size_t>(Index)];
  };
  int inError = 0, blown = 0;
  grid->BeginUpdate();
  // An empty presence list still leaves the header and one blank row, which the selection of row 1
  // at the end relies on.
  grid->SetRowCount(std::max(2, ballasts + 1));
  const char* headers[ColCount] = {"", "Present", "Status", "Power Fail.", "Load Blown", "On/Off", "Acknowledged"};
  for (int c = 0; c < ColCount; ++c) grid->SetCells(c, 0, headers[c]);
  // Drawing below only adds to cells, so the text, icons and colours of the last drawing are
  // cleared first.
  for (int r = 1; r < grid->GetRowCount(); ++r)
    for (int c = 0; c < ColCount; ++c) {
      grid->SetCells(c, r, "");
      grid->RemoveImageIdx(c, r);
      grid->SetCellColor(c, r, QColor());
    }
  for (int r = 1; r <= ballasts; ++r) {
    const int i = first + r - 1;
    grid->SetCells(ColBallast, r, "Ballast " + IntToStr(r - 1));
    // The unit sets the presence flag of an address with no ballast.
    if (present[static_cast<size_t>(i)]) {
      grid->AddImageIdx(ColPresent, r, CrossImage);
      for (int c = ColStatus; c < ColCount; ++c) grid->SetCellColor(c, r, GridButtonFaceColour());
      continue;
    }
    grid->AddImageIdx(ColPresent, r, TickImage);
    // A set flag means a fault: it gives a cross and is counted if a counter is passed. A clear
    // flag gives "OK", and a missing one leaves the cell empty and uncounted. Power failures pass
    // no counter, so they never raise the warning by themselves.
    auto faultCell = [&](int Col, TDaliStatusList List, int* Counter) {
      const std::optional<bool> set = flag(List, i);
      if (!set) return;
      if (*set) {
        grid->AddImageIdx(Col, r, CrossImage);
        if (Counter) ++*Counter;
      } else {
        grid->SetCells(Col, r, "OK");
      }
    };
    faultCell(ColStatus, dslUnitStatus, &inError);
    faultCell(ColPowerFail, dslPowerFailure, nullptr);
    faultCell(ColLoadBlown, dslLampStatus, &blown);
    if (const std::optional<bool> on = flag(dslLampPower, i)) grid->SetCells(ColOnOff, r, *on ? "ON" : "OFF");
    // Here a set flag is the good case and gets the tick, the reverse of the fault columns.
    if (const std::optional<bool> acknowledged = flag(dslErrorAcknowledged, i))
      grid->AddImageIdx(ColAcknowledged, r, *acknowledged ? TickImage : CrossImage);
  }
  grid->EndUpdate();
  grid->selectRow(1);

  if (inError == 0 && blown == 0) {
    lblWarning->hide();
    return;
  }
  std::string text = "     Attention \r\n\r\n";
  // The counts cover only the network on show, and a ballast with both faults is in both. One unit
  // in error and three blown loads read "1 DALI unit is in error and 3 loads are blown on the
  // Network B".
  if (inError > 0) text += Counted(inError, "1 DALI unit is in error", " DALI units are in error");
  if (inError > 0 && blown > 0) text += " and ";
  if (blown > 0) text += Counted(blown, "1 load is blown", " loads are blown");
  text += std::string(" on the Network ") + (lineB ? "B" : "A");
  lblWarning->setText(QString::fromStdString(text));
  lblWarning->show();
}
