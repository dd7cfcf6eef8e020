// The main form base of the key input dialogs (the 1/2/4-key, Vira and
// sensor dialogs): the unit dialog base with the "Global" and "Key
// Functions" pages, and a page-change event the directors listen to.
#pragma once

#include <functional>

#include "QVA_TfSkerryBaseGUI.h"

class TfrmKeyInput : public TfSkerryBaseGUI {
  Q_OBJECT
public:
  explicit TfrmKeyInput(QWidget* Parent = nullptr);
  ~TfrmKeyInput() override;

  // After the base's own handling of a change of the active page.
  std::function<void(QObject* Sender)> OnPageControlChanged;
  void PageControlChanged(QObject* Sender) override;

  QWidget* tsGlobal;
  QWidget* tsKeyFunctions;

protected:
  // A page of the family, placed before the base's pages in the order added.
  QWidget* AddFamilyPage(const char* Name, const char* Caption);

private:
  int FFamilyPages = 0;
};
