// The multisensor's dialog ("DETPILL"): the flat Vira key dialog with the
// multisensor's pages, key functions that respect the occupancy events and
// the light-level broadcast, and the live ambient light switched off while
// the unit is saved. The dialog answers the model's two occupancy questions
// while it lives.
#pragma once

#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "QVA_TddPadM8.h"
#include "QVA_TnmKelvoUnit.h"

class QComboBox;
class TDETPILL;
class TInputKeyOccupancy;
class TcdLightLevelBankSwitch;
class TcdLightLevelSensor;
class TcdMultisensorGlobal;
class TcdMultisensorRestore;
class TcdOccupancySensor;
class TcdViraEnvironment;
class TfrmDETPILL;
class TfrmLightLevelBankSwitch;
class TfrmLightLevelSensor;
class TfrmMultisensorGlobal;
class TfrmMultisensorRestore;
class TfrmOccupancySensor;
class TfrmStatus;
class TfrmViraEnvironment;

class TddDETPILL : public TddPadM8 {
  QVA_CLASS(TddDETPILL, TddPadM8)
public:
  TddDETPILL();
  ~TddDETPILL() override;

  // 1 for a DETPILL; message 2078 and EDirectorFailed for any other unit.
  void ValidateObject() override;
  void CreateForm() override;
  void Initialise() override;
  void SetValues() override;
  void InitialiseFormMode() override;
  void InitialiseGraphic() override;
  void OnOK() override;
  void OnApply() override;
  void PopulateFunctionExtensionButton(TInputKey* Key) override;
  void PopulateFunctionMultipleText(TInputKey* Key) override;
  void HandleFormFunctionExtension(int KeyNumber) override;
  void KelvoUnitInputKeyChanged(TInputKey* Key, bool FromIndicator) override;
  void KelvoUnitInputKeyFunctionChanged(TInputKey* Key) override;
  // The functions a key on the broadcast block may take leave occupancy out.
  TFlashCollectionVariable* FunctionListForKey(TInputKey* Key) override;
  // "<Custom>" cannot be chosen: message 1075 and the key's earlier function.
  void CheckFunctionSelection(int KeyNumber) override;

  void HandleDecisionMacroFunctionChangeOccupancy(TInputKeyOccupancy* Occupancy, bool& Clear, bool& TemplateWasOccupancy);
  void HandleDecisionOccupancyRefreshMacroFunction(TInputKeyOccupancy* Occupancy, bool& Refresh);
  void HandleLightLevelTabBroadcastingBlockComboChange(QComboBox* Combo);
  void HandleLightLevelTabBroadcastingBlockComboBeforeChange(QComboBox* Combo);
  // The status page found the unit off line: its ambient light is no
  // longer read.
  void HandleStatusTabUnitOnlineChange(TfrmStatus* Status);

  TfrmDETPILL* DETPILLForm() const;
  TDETPILL* MSObject() const;
  int GetModelKind() const { return FModelKind; }

  QPointer<TfrmMultisensorGlobal> MultisensorGlobalForm;
  QPointer<TfrmLightLevelSensor> LightLevelForm;
  QPointer<TfrmLightLevelBankSwitch> BankSwitchForm;
  QPointer<TfrmOccupancySensor> OccupancyForm;
  QPointer<TfrmViraEnvironment> EnvironmentForm;
  QPointer<TfrmMultisensorRestore> RestoreForm;
  TcdMultisensorGlobal* MultisensorGlobalController = nullptr;
  TcdLightLevelSensor* LightLevelController = nullptr;
  TcdLightLevelBankSwitch* BankSwitchController = nullptr;
  TcdOccupancySensor* OccupancyController = nullptr;
  TcdViraEnvironment* EnvironmentController = nullptr;
  TcdMultisensorRestore* RestoreController = nullptr;

protected:
  void EmbedUnitPages() override;

private:
  TfrmStatus* StatusPage() const;
  void PopulateMacrofunctionsNoOccupancy();
  void RememberFunctionSelection(TInputKey* Key);
  // Runs a save with the ambient refresh off; Close: the save may end the dialog.
  void SaveWithoutAmbientRefresh(bool Close, const std::function<void()>& Save);

  int FModelKind = 0;
  std::unique_ptr<TFlashCollectionVariable> FNoOccupancyFunctions;
  std::array<int, KeyCount> FRememberedTypes{};
};

class TnmDETPILL : public TnmKeyViraInputUnit {
  QVA_CLASS(TnmDETPILL, TnmKeyViraInputUnit)
public:
  TnmDETPILL();
};

void RegisterMultisensorDialog();
