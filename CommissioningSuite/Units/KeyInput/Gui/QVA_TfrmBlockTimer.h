// A timer key on its block: the timer type (toggle or retrigger), the expiry
// time and the micro function run when the timer expires. An expiry
// function that another setting of the unit overrides is shown read-only.
#pragma once

#include "QVA_KelvoTime.h"
#include "QVA_TKeyMicroFunction.h"
#include "QVA_TBaseObject.h"
#include "QVA_TfrmWhiteBoxForm.h"

class QAction;
class QComboBox;
class QLineEdit;
class QRadioButton;
class TInputBlock;
class TInputKey;
class TTimeEdit;

class TfrmBlockTimer : public TfrmWhiteBoxForm {
  Q_OBJECT
public:
  explicit TfrmBlockTimer(QWidget* Parent = nullptr);

  void SetBlock(TInputBlock* Block);
  void SetKey(TInputKey* Key);
  TInputBlock* GetBlock() const { return FBlock; }
  TInputKey* GetKey() const { return FKey; }
  // Hides the timer type: OK then leaves the key's function alone.
  void DisableTimerSubFunctions();
  // True on OK, after the values were written back.
  bool Execute();

  void SetValue_ExpiryTime(TKelvoTime Time);
  void SetValue_TimerFunction(TKeyMicroFunctionGroupType GroupType);
  void SetValue_ExpiryFunction(TKeyMicroFunction* Function);
  void SetValue_ExpiryFunctionOverride(TKeyMicroFunction* Function);
  // The last valid time when the editor's does not encode.
  TKelvoTime GetValue_ExpiryTime();
  TKelvoTime EncodeExpiryTime();
  TKeyMicroFunctionGroupType GetValue_TimerFunction();
  TKeyMicroFunction* GetValue_ExpiryFunction();
  void GetValues();
  bool Validate();

  QWidget* pnlSection1;
  QRadioButton* rbRetrigger;
  QRadioButton* rbToggle;
  TTimeEdit* teExpiryTime;
  QComboBox* cmbExpiryFunction;
  QLineEdit* edtExpiryFunctionReadOnly;
  QAction* actOK;

private:
  TInputBlock* FBlock = nullptr;
  TInputKey* FKey = nullptr;
  TKelvoTime FLastValidTime = 0;
  TCustomObjectManager FExpiryFunctions;
};
