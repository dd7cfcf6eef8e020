// The controller of the "Key Functions" page: lays the grid out for the
// unit's keys, offers every registered micro function in each editable cell
// and rewrites the grid whenever a key's function changes.
#pragma once

#include <QPointer>
#include <memory>

#include "QVA_TKeyMicroFunction.h"
#include "QVA_TfSkerryBaseGUI.h"

class TFlashLinkManager;
class TInputKeyCollection;
#include "QVA_TfrmKeyMicroFunctions.h"

class TcdKeyMicroFunctions : public TcdBase {
  QVA_CLASS(TcdKeyMicroFunctions, TcdBase)
public:
  TcdKeyMicroFunctions();
  ~TcdKeyMicroFunctions() override;

  void Initialise(TfrmKeyMicroFunctions* Form, TInputKeyCollection* Keys);
  // Rows 1 to 4 are the stages.
  static TKeyPressStage GetGridRowAsKeyPressStage(int Row);
  static int GetKeyPressStageAsGridRow(TKeyPressStage Stage) { return int(Stage) + 1; }

  void PopulateGrid();
  void PopulateGridColumn(int Col);
  void HandleGridCanEditCell(int Row, int Col, bool& CanEdit);
  void HandleGridGetEditorType(int Row, int Col);
  void HandleGridComboChange(int Col, int Row, const std::string& Selection);

  TfrmKeyMicroFunctions* GetForm() const { return FForm; }

private:
  void SetupSubForm();
  void SetupGridEvents();
  void SetupGridLayout();
  void SetupFlashHooks();
  int KeyCount() const;

  // The director frees the controller first; a form gone before it is let be.
  QPointer<TfrmKeyMicroFunctions> FForm;
  TInputKeyCollection* FKeys = nullptr;
  std::unique_ptr<TFlashLinkManager> FLinks;
};
