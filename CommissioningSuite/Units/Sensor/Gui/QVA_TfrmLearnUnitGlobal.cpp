#include "QVA_TfrmLearnUnitGlobal.h"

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
  timing->setGeometry(8, 8, 260, 60);
  auto* label = new QLabel("Status report", timing);
  label->setGeometry(10, 26, 90, 18);
  cmbStatusReportInterval = new QComboBox(timing);
  cmbStatusReportInterval->setObjectName("cmbStatusReportInterval");
  cmbStatusReportInterval->setGeometry(110, 24, 130, 22);
  grpLearnMode = new QGroupBox(" Learn mode ", this);
  grpLearnMode->setObjectName("grpLearnMode");
  grpLearnMode->setGeometry(8, 76, 260, 110);
}

TcdLearnUnitGlobal::TcdLearnUnitGlobal() : FLearnMode(std::make_unique<TcdUnitGlobalLearnMode>()) {}

TcdLearnUnitGlobal::~TcdLearnUnitGlobal() {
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
  combo->setCurrentText(QString::fromStdString(StatusReportIntegerToString(Unit->GetStatusReportInterval())));
  QObject::connect(combo, &QComboBox::currentTextChanged, combo, [this](const QString& Text) {
    FUnit->SetStatusReportInterval(StatusReportStringToInteger(Text.toStdString()));
  });
  FLearnMode->Initialise(Page->grpLearnMode, Unit);
}
