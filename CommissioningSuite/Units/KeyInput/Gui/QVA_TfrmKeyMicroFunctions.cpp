#include "QVA_TfrmKeyMicroFunctions.h"

#include <QPushButton>

#include "QVA_GUI_AdvGrid.h"

TfrmKeyMicroFunctions::TfrmKeyMicroFunctions(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmKeyMicroFunctions");
  resize(480, 200);
  grdKeyMicroFunctions = new TAdvStringGrid(this);
  grdKeyMicroFunctions->setObjectName("grdKeyMicroFunctions");
  grdKeyMicroFunctions->move(8, 8);
  grdKeyMicroFunctions->SetColCount(5);
  grdKeyMicroFunctions->SetRowCount(5);
  for (int c = 1; c <= 4; ++c) grdKeyMicroFunctions->SetCells(c, 0, "Key " + std::to_string(c));
  const char* stages[4] = {"Short Press", "Short Release", "Long Press", "Long Release"};
  for (int r = 1; r <= 4; ++r) grdKeyMicroFunctions->SetCells(0, r, stages[r - 1]);
  grdKeyMicroFunctions->resize(grdKeyMicroFunctions->width(), 5 * 21 + 2);
  btnSetDefaults = new QPushButton("Set Defaults", this);
  btnSetDefaults->setObjectName("btnSetDefaults");
  btnSetDefaults->move(8, 130);
  btnSetDefaults->hide();
}

void TfrmKeyMicroFunctions::SetKeyLabel(const std::string& Label) {
  for (int c = 1; c <= 4; ++c) grdKeyMicroFunctions->SetCells(c, 0, Label + " " + std::to_string(c));
}

void TfrmKeyMicroFunctions::SetAllKeyLabels(const std::array<std::string, 4>& Labels) {
  for (int c = 1; c <= 4; ++c) grdKeyMicroFunctions->SetCells(c, 0, Labels[size_t(c - 1)]);
}
