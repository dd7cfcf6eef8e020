/*
 * Gives wireless unit dialogs their picture, their leading Global page and a replaceable status
 * page. The constructor only builds widgets; SetData brings in the unit, lets the base form take
 * it first, and then draws what depends on it. The picture name is worked out from the unit's type
 * code, and the status page comes from a factory shared by all these forms, which must be
 * installed before a form creates its status page.
 */
#include "QVA_TfrmWirelessBaseUnit.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "QVA_Exception.h"
#include "QVA_Graphics.h"
#include "QVA_TKelvoWirelessUnit.h"
#include "QVA_TfrmStatus.h"

// Returned by reference so that callers can assign to it. The local static is built on first use,
// which makes it usable from other static initialisers.
TWirelessStatusPageFactory& WirelessStatusPageFactory() {
  static TWirelessStatusPageFactory factory;
  return factory;
}

std::string WirelessUnitGraphicName(const std::string& TypeCode) {
  static const std::pair<const char*, const char*> faces[] = {
      {"AQM2", "AQM2D1"}, {"AQRTM2", "AQM2D1"}, {"AQM4", "AQM4D1"}, {"AQRTM4", "AQM4D1"}, {"AQM8", "AQM8D1"},
      {"AQRTM8", "AQM8D1"}, {"AQB2", "AQB2D1"}, {"AQRTB2", "AQB2D1"}, {"AQB4", "AQB4D1"}, {"AQRTB4", "AQB4D1"},
      {"AQB6", "AQB6D1"}, {"AQRTB6", "AQB6D1"}, {"AIRGW5", "AIRGWY"}, {"AQP", "AQPLG2"}};
  std::string name = TypeCode;
  // A later match wins.
  for (const auto& [prefix, face] : faces)
    if (TypeCode.rfind(prefix, 0) == 0) name = face;
  // A code matching no prefix comes back unchanged. Matching is at the start only, so AQRTM4
  // followed by anything gives AQM4D1 through its own entry and not through AQM4.
  return name;
}

TfrmWirelessUnit::TfrmWirelessUnit(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmWirelessUnit");
  Panel5 = new QWidget(pnlNormal);
  Panel5->setObjectName("Panel5");
  Panel5->setGeometry(0, 0, 150, 150);
  imgGraphic = new QLabel(Panel5);
  imgGraphic->setObjectName("imgGraphic");
  imgGraphic->setAlignment(Qt::AlignCenter);
  imgGraphic->setGeometry(0, 0, 150, 150);
  tsGlobal = AddFamilyPage("tsGlobal", "&Global");
  auto* layout = new QVBoxLayout(tsGlobal);
  layout->setContentsMargins(0, 0, 0, 0);
  pnlGlobal = new QWidget(tsGlobal);
  pnlGlobal->setObjectName("pnlGlobal");
  layout->addWidget(pnlGlobal);
}

QWidget* TfrmWirelessUnit::AddFamilyPage(const char* Name, const char* Caption) {
  auto* page = new QWidget();
  page->setObjectName(Name);
  // The counter is the insert position, so Global lands at 0, the next family page at 1, and the
  // base's pages move right.
  pcMain->insertTab(FFamilyPages++, page, Caption);
  return page;
}

void TfrmWirelessUnit::SetData(TKELVOUnit* AUnit) {
  // Checked before the base form takes the unit, so a unit of another type is not stored first.
  QVAAssert(dynamic_cast<TKelvoWirelessUnit*>(AUnit) != nullptr,
            "Attempt to initialise a unit of non wireless type inside of Wireless unit GUI");
  TfSkerryBaseGUI::SetData(AUnit);
  pcMain->setTabText(pcMain->indexOf(tsStatus), "Kelvo &Status");
  InitialiseGraphic();
  DrawWirelessLogo(tsUnitIdentification);
  // The logo takes the foot of the identification page: the page keeps the
  // room the identification fields and the scan panel stand in above it.
  if (IdentificationForm)
    IdentificationForm->setMinimumHeight(
        std::max(IdentificationForm->minimumHeight(), IdentificationForm->childrenRect().bottom() + 1));
}

void TfrmWirelessUnit::CreateStatusForm() {
  // An empty std::function tests false, which selects the base form's page.
  if (WirelessStatusPageFactory())
    StatusController = WirelessStatusPageFactory()();
  else
    TfSkerryBaseGUI::CreateStatusForm();
}

void TfrmWirelessUnit::InitialiseGraphic() {
  // Without a unit the type code is empty, and so is the picture name.
  SetWirelessUnitGraphic(imgGraphic, "UnitFaces", Unit ? Unit->GetUnitType() : std::string());
}

void TfrmWirelessUnit::SetWirelessUnitGraphic(QLabel* Image, const std::string& Group, const std::string& TypeCode) {
  GraphicName = WirelessUnitGraphicName(TypeCode);
  SetImage(Image, Group, GraphicName);
}
