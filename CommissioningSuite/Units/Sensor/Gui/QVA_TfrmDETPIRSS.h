// The occupancy sensor's form: for each of the four sensor events its
// group and its fixed function, the details buttons of the first three,
// the choice to answer day-time movement like night-time movement, and the
// sensor's enable group with its logic.
#pragma once

#include <array>
#include <functional>

#include "QVA_TfrmKeyInput.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TFlashComboBox;

class TfrmDETPIRSS : public TfrmKeyInput {
  Q_OBJECT
public:
  static constexpr int KeyCount = 4;

  explicit TfrmDETPIRSS(QWidget* Parent = nullptr);
  ~TfrmDETPIRSS() override;

  // 1 to 4 for a group combo, 1 to 3 for a details button; any other
  // control or number raises "TfrmDETPIRSS form component index error.".
  int GetKeyNumberByControl(const QObject* Control) const;
  TFlashComboBox* GetGroupComboByKeyNumber(int Number) const;
  QToolButton* GetFunctionExtensionButtonByKeyNumber(int Number) const;
  QLineEdit* GetFunctionEditBoxByKeyNumber(int Number) const;

  std::function<void(int KeyNumber)> OnKeyFunctionExtension;

  std::array<QLabel*, KeyCount> lblPad{};
  std::array<QLabel*, KeyCount> lblPadGroup{};
  std::array<TFlashComboBox*, KeyCount> cmbPadGroup{};
  std::array<QLineEdit*, KeyCount> edtPadFunction{};
  std::array<QToolButton*, KeyCount - 1> btnKeyFunctionExtension{};
  QCheckBox* chkPad2UsePad1;
  QGroupBox* grpEnableGroup;
  TFlashComboBox* cmbEnableGroup;
  QGroupBox* rgEnableGroup;
  QRadioButton* rdbEnables;
  QRadioButton* rdbDisables;
  QWidget* pnlGraphic;
  QWidget* tsBlocks;

private:
  [[noreturn]] static void IndexError();
};
