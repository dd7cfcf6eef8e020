// Binds the "Indicators" page to a wireless input unit: the three
// brightness settings with their enabling groups on the unit's first
// application, and a grid with one column per key of the selected key set
// holding its indicator's mode and the range of levels it shows. An enable
// control key's range is one level, kept equal in both limits.
#pragma once

#include <QPointer>
#include <string>
#include <vector>

#include "QVA_FlashComponent.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_TfSkerryBaseGUI.h"

class QWidget;
class TFlashExpressionLink;
class TFlashObjectLink;
class TKelvoWirelessInputUnit;
class TWirelessInputKey;
class TcdGroupComboMicroButtons;
class TfrmWirelessIndicators;

class TcdWirelessIndicators : public TObject {
  QVA_CLASS(TcdWirelessIndicators, TObject)
public:
  TcdWirelessIndicators();
  ~TcdWirelessIndicators() override;
  TcdWirelessIndicators(const TcdWirelessIndicators&) = delete;
  TcdWirelessIndicators& operator=(const TcdWirelessIndicators&) = delete;

  // Makes the page inside Host and shows the unit.
  void Initialise(QWidget* Host, TKelvoWirelessInputUnit* Unit);
  TfrmWirelessIndicators* Form() const { return FForm; }

  void PopulateComponents() { PopulateIndicatorsGrid(); }
  // Keys changed elsewhere, or the page is shown.
  void RefreshTab() { PopulateIndicatorsGrid(); }
  // The selected key set changed.
  void UpdateKeySetNo();
  // An application of the unit changed: the brightness groups move to the
  // groups of the same addresses in the new first application, made there
  // when Create is set. A change of the second application moves nothing.
  void RefreshBrightnessGroups(bool Create, bool Secondary);

  // "<Default>" stands for the key's enable control level, or, without
  // one, the key's number - 1.
  static int32_t IndicatorLimitComboValueToKelvo(const std::string& Text, TWirelessInputKey* Key);
  // "0", "0.2" ... "4": the activity timeouts, by index.
  static std::vector<std::string> ActivityTimeoutTexts();

  // Grid events.
  void HandleGridGetEditorType(int Row, int Col, TGridEditorType& Editor);
  void HandleGridComboChange(int Col, int Row, int ItemIndex, const std::string& Text);
  void HandleGridHint(int Row, int Col, std::string& Hint);
  void HandleGridClick(int Row, int Col);

private:
  void InitComponents();
  void InitIndicatorActivityTimeoutCombo();
  void InitIndicatorsGrid();
  void SetupComponents();
  void SetupGridLayout();
  void PopulateIndicatorsGrid();
  void EnableLimitCells(int Col, int Mode);
  void AssignBrightnessGroups(bool Create);
  int GetKeyCount() const;
  TWirelessInputKey* KeyOfColumn(int Col) const;

  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashExpressionLink* FApplicationLink;
  TKelvoWirelessInputUnit* FUnit = nullptr;  // not owned
  QPointer<TfrmWirelessIndicators> FForm;
  std::vector<QPointer<TcdGroupComboMicroButtons>> FMicroButtons;
};
