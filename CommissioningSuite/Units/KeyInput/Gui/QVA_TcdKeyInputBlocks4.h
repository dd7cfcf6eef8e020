// The controller of the four-block "Blocks" page: fills the grid from the
// unit's blocks, keys and indicators, takes the user's edits straight into
// the model, and repopulates what the model reports changed.
#pragma once

#include <QPointer>
#include <memory>
#include <string>

#include "QVA_GUI_AdvGrid.h"
#include "QVA_TcdBaseInputBlocks.h"

class QColor;
class TCoreKeyInputUnit;
class TFlashLinkManager;
class TInputBlock;
class TInputIndicator;
class TInputKey;
class TKelvoGroup;
#include "QVA_TfrmKeyInputBlocks4.h"

class TcdKeyInputBlocks4 : public TcdBaseInputBlocks {
  QVA_CLASS(TcdKeyInputBlocks4, TcdBaseInputBlocks)
public:
  // Grid columns.
  static constexpr int colGroup = 1, colRecall1 = 2, colRecall2 = 3, colTimer = 4, colExpiry = 5, colFirstKey = 6,
                       colFirstIndicator = 10;

  TcdKeyInputBlocks4();
  ~TcdKeyInputBlocks4() override;

  void Initialise(TfrmKeyInputBlocks4* Form, TCoreKeyInputUnit* Unit);
  // The second key's column is kept from use (the sensor's night settings).
  void SetPad2ColumnEnabled(bool Enabled);
  bool GetPad2ColumnEnabled() const { return FKey2ColumnEnabled; }
  void ExecuteFixup() override;

  void PopulateBlock(TInputBlock* Block);
  void PopulateKey(TInputKey* Key);
  void PopulateKeyIndicator(TInputIndicator* Indicator);

  void HandleGridCanEditCell(int Row, int Col, bool& CanEdit);
  void HandleGridGetEditorType(int Row, int Col, TGridEditorType& Editor);
  void HandleGridGetDisplText(int Col, int Row, std::string& Text);
  void HandleGridComboChange(int Col, int Row, int ItemIndex, const std::string& Selection);
  void HandleGridCellChanging(int Col, int Row);
  void HandleGridCheckBoxClick(int Col, int Row, bool State);
  void HandleGridSetEditText(int Col, int Row, const std::string& Value);
  void HandleGridEllipsisClick(int Col, int Row);
  void HandleGridHint(int Row, int Col, std::string& Hint);
  void HandleGridCellTextColor(int Col, int Row, QColor& Colour);

  TfrmKeyInputBlocks4* GetForm() const { return FForm; }

private:
  void SetupSubForm();
  void SetupGridEvents();
  void SetupGridLayout();
  void SetupGridLayout_DisableColumn(int Col);
  void SetupGridLayout_HideAllIndicators();
  void SetupFlashHooks();
  void SetupData();
  void DoComboFocusHack();
  int KeyCount() const;
  int BlockCount() const;
  TInputBlock* BlockOfRow(int Row) const;

  // The director frees the controller first; a form gone before it is let be.
  QPointer<TfrmKeyInputBlocks4> FForm;
  TCoreKeyInputUnit* FUnit = nullptr;
  std::unique_ptr<TFlashLinkManager> FLinks;
  bool FKey2ColumnEnabled = true;
};
