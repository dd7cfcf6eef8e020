// The form every wireless unit dialog stands on: the unit's picture on the
// simple view, the "Global" page first among the pages, the wireless logo
// on the identification page and the family's own status page.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "QVA_TfSkerryBaseGUI.h"

class QLabel;
class TcdStatus;

// Makes the wireless units' status page; until one is installed the form
// keeps the status page every unit has.
using TWirelessStatusPageFactory = std::function<std::unique_ptr<TcdStatus>()>;
TWirelessStatusPageFactory& WirelessStatusPageFactory();

// The picture of a wireless unit of that type code in "UnitFaces": the type
// code itself, or the face the type's family shares.
std::string WirelessUnitGraphicName(const std::string& TypeCode);

class TfrmWirelessUnit : public TfSkerryBaseGUI {
  Q_OBJECT
public:
  explicit TfrmWirelessUnit(QWidget* Parent = nullptr);

  // Only for wireless units.
  void SetData(TKELVOUnit* AUnit) override;
  void CreateStatusForm() override;
  void InitialiseGraphic();
  void SetWirelessUnitGraphic(QLabel* Image, const std::string& Group, const std::string& TypeCode);

  QWidget* Panel5;
  QLabel* imgGraphic;
  QWidget* tsGlobal;
  QWidget* pnlGlobal;
  // The picture name last put on imgGraphic.
  std::string GraphicName;

protected:
  // A page of the family, placed before the base's pages in the order added.
  QWidget* AddFamilyPage(const char* Name, const char* Caption);

private:
  int FFamilyPages = 0;
};
