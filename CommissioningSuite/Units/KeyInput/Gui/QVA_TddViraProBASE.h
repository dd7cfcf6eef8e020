// What the Vira Pro and the QMX key dialogs add to the Vira dialog: an
// application button for each key, the blocks page with its Application
// column, the Environment page (corridor link), and the corridor block's
// minimum timer put right before saving.
#pragma once

#include <QPointer>
#include <memory>
#include <vector>

#include "QVA_TddPadM8.h"

class QObject;
class QWidget;
class TcdApplicationTypeButton;

class TddViraProBASE : public TddPadM8 {
  QVA_CLASS(TddViraProBASE, TddPadM8)
public:
  TddViraProBASE();
  ~TddViraProBASE() override;

  void Initialise() override;
  void SwapKeys(int A, int B) override;
  void VisibleKey(int KeyNumber, bool Visible) override;
  // The Vira Pro blocks page stands in for the Vira one.
  bool ViraBlockTabDisabled() override { return true; }
  void UnitInformationGather() override;

  TfrmPadM8* ViraProBaseForm() const { return PadM8Form(); }
  // The key the button drives lists the functions of its application now.
  void HandleApplicationButtonChanged(TcdApplicationTypeButton* Sender);
  // A key on both applications adds and renames no groups from its chooser.
  void HandleComboIconButtonEnable(QObject* MicroButtons, int Button, bool& Allowed);
  // Key KeyNumber's button controller; nil for a key the unit lacks.
  TcdApplicationTypeButton* ApplicationButton(int KeyNumber) const;

  QPointer<QWidget> ViraProBlocksForm;
  QPointer<QWidget> EnvironmentForm;
  TcdBase* ViraProBlocksController = nullptr;
  TcdBase* EnvironmentController = nullptr;

private:
  std::vector<std::unique_ptr<TcdApplicationTypeButton>> FApplicationButtons;
};
