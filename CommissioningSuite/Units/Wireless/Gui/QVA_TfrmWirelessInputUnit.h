// The form of the wireless input unit dialogs: a sizeable window with the
// key set on show beside the unit's picture, a size grip, and the pages of
// outputs, blocks, key functions, indicators, scenes and remotes after
// "Global".
#pragma once

#include <functional>

#include "QVA_TfrmWirelessBaseUnit.h"

class QSizeGrip;
class TFlashObjectLink;

class TfrmWirelessInputUnit : public TfrmWirelessUnit {
  Q_OBJECT
public:
  explicit TfrmWirelessInputUnit(QWidget* Parent = nullptr);

  // Opens on the "Outputs" page.
  void SetData(TKELVOUnit* AUnit) override;
  void SetAdvanced(bool Value) override;
  void UpdateKeySetNo(int Number);
  void EnableKeySetNumberLabel(bool Enabled);

  // A details button of a key row was pressed (the row's number).
  std::function<void(int KeyNumber)> OnKeyFunctionExtension;
  // The window's size changed or a move or size ended.
  std::function<void(QObject* Sender)> OnResizeFinished;

  QLabel* lblKeySetNo;
  QLabel* lblAQPTopKey;
  QLabel* lblAQPBottomKey;
  QWidget* pnlSizeGrip;
  QSizeGrip* ImgSizeGrip;
  QWidget* tsOutputs;
  QWidget* pnlOutputs;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QWidget* TabSheet3;
  QWidget* tsBlocks;
  QWidget* pnlBlocks;
  QWidget* tsKeyFunctions;
  QWidget* pnlKeyFunctions;
  QWidget* tsIndicators;
  QWidget* pnlIndicators;
  QWidget* tsScenes;
  QWidget* pnlScenes;
  QWidget* tsRemotes;
  QWidget* pnlRemotes;
  // Set by the director to the unit's project.
  TFlashObjectLink* ProjectObjectLink;

protected:
  void showEvent(QShowEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  // Once the form is on screen: what it was shown with is its least size.
  void AfterShow();
  QWidget* AddPanelPage(const char* Name, const char* Caption, const char* PanelName, QWidget*& Panel);
};
