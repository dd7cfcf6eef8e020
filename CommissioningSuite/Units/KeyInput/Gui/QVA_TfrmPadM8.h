// The main form of the Vira key dialog: the key panel above, and the
// "Power Fail", "Blocks", "Indicators" and "Scenes" pages added to the key
// input pages. The eight-key form of the "Key Functions" page lives here too.
#pragma once

#include "QVA_TfrmKeyInput.h"
#include "QVA_TfrmKeyMicroFunctions.h"

class TfrmPadM8 : public TfrmKeyInput {
  Q_OBJECT
public:
  explicit TfrmPadM8(QWidget* Parent = nullptr);

  QWidget* tsPowerFail;
  QWidget* tsBlocks;
  QWidget* tsIndicators;
  QWidget* tsScenes;

protected:
  // A page after the ones this form adds.
  QWidget* AddViraPage(const char* Name, const char* Caption) { return AddFamilyPage(Name, Caption); }
};

// The "Key Functions" page for up to eight keys.
class TfrmKeyMicroFunctions8 : public TfrmKeyMicroFunctions {
  Q_OBJECT
public:
  explicit TfrmKeyMicroFunctions8(QWidget* Parent = nullptr);
};
