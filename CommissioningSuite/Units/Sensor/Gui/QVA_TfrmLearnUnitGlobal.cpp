/*
 * Lays out the sensor dialogs' global page and ties its status report list to the input unit.
 * Initialise fills the list, selects the unit's present interval and then writes each later choice
 * straight to the unit, while the learn-mode group is handed to a separate object owned here.
 */
#include "QVA_TfrmLearnUnitGlobal.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include "QVA_TKelvoInputUnit.h"
#include "QVA_TcdUnitGlobalLearnMode.h"

QVA_REGISTER_CLASS(TcdLearnUnitGlobal);

TfrmLearnUnitGlobal::TfrmLearnUnitGlobal(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmLearnUnitGlobal");
  auto* timing = new QGroupBox(" Timing parameters", this);
  timing->setObjectName("grpTiming");
  auto* timingRow = new QHBoxLayout(timing);
  timingRow->addWidget(new QLabel("Status report", timing));
  cmbStatusReportInterval = new QComboBox(timing);
  cmbStatusReportInterval->setObjectName("cmbStatusReportInterval");
  cmbStatusReportInterval->setMinimumWidth(130);
  timingRow->addWidget(cmbStatusReportInterval, 1);
  grpLearnMode = new QGroupBox(" Learn mode ", this);
  grpLearnMode->setObjectName("grpLearnMode");
  // Both as wide as the wider of them, at the page's top left.
  auto* column = new QVBoxLayout();
  column->addWidget(timing);
  column->addWidget(grpLearnMode);
  column->addStretch();
  auto* page = new QHBoxLayout(this);
  page->addLayout(column);
  page->addStretch();
}

TcdLearnUnitGlobal::TcdLearnUnitGlobal() : FLearnMode(std::make_unique<TcdUnitGlobalLearnMode>()) {}

TcdLearnUnitGlobal::~TcdLearnUnitGlobal() {
  // The connected lambda holds this object, and the combo box may live longer, so the link is cut
  // first. The page must still exist at this point; it is null if Initialise never ran.
  if (FPage) QObject::disconnect(FPage->cmbStatusReportInterval, nullptr, nullptr, nullptr);
  FLearnMode.reset();
}

void TcdLearnUnitGlobal::Initialise(TfrmLearnUnitGlobal* Page, TKelvoInputUnit* Unit) {
  FPage = Page;
  FUnit = Unit;
  InitialiseFormAsTab(Page);
  QComboBox* combo = Page->cmbStatusReportInterval;
  combo->clear();
  combo->addItem(QString::fromStdString(StatusReportIntegerToString(0)));
  for (int seconds = 3; seconds <= 255; ++seconds)
    combo->addItem(QString::fromStdString(StatusReportIntegerToString(seconds)));
  // Selected before the signal is connected, so that filling the list and showing the stored
  // interval write nothing back to the unit.
  combo->setCurrentText(QString::fromStdString(StatusReportIntegerToString(Unit->GetStatusReportInterval())));
  QObject::connect(combo, &QComboBox::currentTextChanged, combo, [this](const QString& Text) {
    FUnit->SetStatusReportInterval(StatusReportStringToInteger(Text.toStdString()));
  });
  FLearnMode->Initialise(Page->grpLearnMode, Unit);
}
