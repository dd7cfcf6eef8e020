// What the light-level and temperature sensor dialogs share: the class
// check, the "Global" page, the live reading with its refresh box (off
// while a save runs, off when the dialog closes), and group combos of
// which each group serves in one role only.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QVA_TddKelvoInputBASE.h"

class QCheckBox;
class QWidget;
class TFlashComboBox;
class TFlashObjectExpressionLink;
class TObjectReferenceAttribute;
class TcdGroupComboMicroButtons;
class TcdLearnUnitGlobal;
class TfrmLearnUnitGlobal;

class TddSensorInputBASE : public TddKelvoInputBASE {
  QVA_CLASS(TddSensorInputBASE, TddKelvoInputBASE)
public:
  TddSensorInputBASE();
  ~TddSensorInputBASE() override;

  void OnOK() override;
  void OnApply() override;
  void OnCancel() override;

protected:
  // Message 2078 and no dialog when the unit is not of the dialog's class.
  void ValidateObject(bool Valid);
  void EmbedGlobalPage(QWidget* Page);
  // ShowReading runs on every change of the reading, the same value too.
  void WatchReading(const std::string& Attribute);
  // The box switches the refresh; it starts ticked when the unit is on the bus.
  void HookRefreshBox(QCheckBox* Box);
  void StartRefreshWhenOnTheBus();
  // Each combo offers no group that another one holds, the unused group aside.
  void MakeGroupCombosExclusive(const std::vector<std::pair<TFlashComboBox*, TObjectReferenceAttribute*>>& Combos);
  void StopRefresh();

  virtual void SetRefreshing(bool On) = 0;
  virtual void ShowReading() = 0;

private:
  void RunWithoutRefresh(bool Close, const std::function<void()>& Save);

  QPointer<QCheckBox> FRefreshBox;
  std::unique_ptr<TFlashObjectExpressionLink> FReadingLink;
  QPointer<TfrmLearnUnitGlobal> FGlobalPage;
  std::unique_ptr<TcdLearnUnitGlobal> FGlobalController;
  std::vector<QPointer<TcdGroupComboMicroButtons>> FGroupButtons;
  std::vector<QPointer<TFlashComboBox>> FExclusiveCombos;
};
