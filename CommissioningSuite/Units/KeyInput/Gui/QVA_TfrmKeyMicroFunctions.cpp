/*
 * Builds a page with a grid of four key columns by four press stages, plus a button that starts
 * hidden. The constructor writes only the captions in row 0 and column 0; the cells between them
 * are left for the owner. Two methods replace the key captions, either numbered from one label or
 * given one by one.
 */
#include "QVA_TfrmKeyMicroFunctions.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "QVA_GUI_AdvGrid.h"

TfrmKeyMicroFunctions::TfrmKeyMicroFunctions(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmKeyMicroFunctions");
  grdKeyMicroFunctions = new TAdvStringGrid(this);
  grdKeyMicroFunctions->setObjectName("grdKeyMicroFunctions");
  grdKeyMicroFunctions->SetColCount(5);
  grdKeyMicroFunctions->SetRowCount(5);
  for (int c = 1; c <= 4; ++c) grdKeyMicroFunctions->SetCells(c, 0, "Key " + std::to_string(c));
  const char* stages[4] = {"Short Press", "Short Release", "Long Press", "Long Release"};
  for (int r = 1; r <= 4; ++r) grdKeyMicroFunctions->SetCells(0, r, stages[r - 1]);
  btnSetDefaults = new QPushButton("Set Defaults", this);
  btnSetDefaults->setObjectName("btnSetDefaults");
  // An explicit hide keeps the button hidden when the page itself is shown; a host has to show it
  // by name.
  btnSetDefaults->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(grdKeyMicroFunctions, 0, Qt::AlignLeft);
  layout->addWidget(btnSetDefaults, 0, Qt::AlignLeft);
  layout->addStretch(1);
  // Runs after the captions are set, because the fit depends on the cell texts.
  FitGridToCells(grdKeyMicroFunctions);
}

// "Button" gives "Button 1" to "Button 4".
void TfrmKeyMicroFunctions::SetKeyLabel(const std::string& Label) {
  for (int c = 1; c <= 4; ++c) grdKeyMicroFunctions->SetCells(c, 0, Label + " " + std::to_string(c));
}

void TfrmKeyMicroFunctions::SetAllKeyLabels(const std::array<std::string, 4>& Labels) {
  // Column 0 holds the stage names, so Labels[0] goes to column 1.
  for (int c = 1; c <= 4; ++c) grdKeyMicroFunctions->SetCells(c, 0, Labels[size_t(c - 1)]);
}
