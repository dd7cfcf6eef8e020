// The main form of the 1/2/4-key dialog: for each of up to four keys a
// group chooser, a function chooser and a details button beside the
// unit's faceplate, with the "Power Fail" and "Blocks" pages added to the
// key input pages.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "QVA_TfrmKeyInput.h"

class QLabel;
class QToolButton;
class TFlashComboBox;

class TfrmPad4 : public TfrmKeyInput {
  Q_OBJECT
public:
  static constexpr int KeyCount = 4;

  explicit TfrmPad4(QWidget* Parent = nullptr);
  ~TfrmPad4() override;

  // 1 to 4 for a key's function chooser, group chooser or details button;
  // any other control raises "TfrmPad4 form component index error.".
  int GetKeyNumberByControl(const QObject* Control) const;
  // Keys 1 to 4; the same error for other numbers.
  TFlashComboBox* GetGroupComboByKeyNumber(int Number) const;
  TFlashComboBox* GetFunctionComboByKeyNumber(int Number) const;
  QToolButton* GetFunctionExtensionButtonByKeyNumber(int Number) const;
  QLabel* GetGroupLabelByKeyNumber(int Number) const;
  // The key's choosers, both labels and its details button.
  void SetComponentKeyGroupVisible(int Number, bool Visible);
  // "<Label> 1 Group" ... on the group labels, "<Label> Functions" on the page.
  void SetKeyLabel(const std::string& Label);
  // The hints of the key controls.
  void FormCreate();

  // A details button was pressed; the argument is its key number.
  std::function<void(int KeyNumber)> OnFunctionExtension;

  std::array<QLabel*, KeyCount> lblKeyGroup{};
  std::array<TFlashComboBox*, KeyCount> cmbKeyGroup{};
  std::array<QLabel*, KeyCount> lblKeyMacroFunction{};
  std::array<TFlashComboBox*, KeyCount> cmbKeyMacroFunction{};
  std::array<QToolButton*, KeyCount> btnKeyFunctionExtension{};
  QWidget* pnlGraphic;
  QWidget* tsPowerFail;
  QWidget* tsBlocks;

private:
  [[noreturn]] static void IndexError();
};
