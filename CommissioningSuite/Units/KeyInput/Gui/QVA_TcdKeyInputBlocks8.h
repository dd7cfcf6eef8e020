// The controllers of the eight-block "Blocks" page: the grid is filled from
// the unit's blocks, keys and indicators, the user's edits go straight into
// the model, and what the model reports changed is filled again. Blocks a
// scene key uses are closed, and so is the column of a scene key. The
// dual-application variant adds the column that puts a block on the unit's
// primary or secondary application.
#pragma once

#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QVA_GUI_AdvGrid.h"
#include "QVA_TcdBaseInputBlocks.h"
#include "QVA_TfrmKeyInputBlocks8.h"

class QColor;
class TCoreKeyInputUnit;
class TFlashLinkManager;
class TInputBlock;
class TInputIndicator;
class TInputKey;
class TInputKeyCollection;

class TcdKeyInputBlocks8 : public TcdBaseInputBlocks {
  QVA_CLASS(TcdKeyInputBlocks8, TcdBaseInputBlocks)
public:
  TcdKeyInputBlocks8();
  ~TcdKeyInputBlocks8() override;
  TcdKeyInputBlocks8(const TcdKeyInputBlocks8&) = delete;
  TcdKeyInputBlocks8& operator=(const TcdKeyInputBlocks8&) = delete;

  // Raises "Unexpected unit object" for a unit that is no key input unit.
  void Initialise(TfrmKeyInputBlocks8* Form, TCoreKeyInputUnit* Unit);

  // The grid takes the focus, so that an open drop-down closes before the
  // grid changes; the external one whether or not the page shows.
  void DoComboFocusHack();
  void DoComboFocusHackExternal();

  // By number from 1; a number outside the arrays counts as not enabled.
  void KeyColumnEnabled(int KeyNumber, bool Enabled);
  bool IsKeyColumnEnabled(int KeyNumber) const;
  void BlockRowEnabled(int BlockNumber, bool Enabled);
  bool IsBlockRowEnabled(int BlockNumber) const;

  void ExecuteFixup() override;

  void PopulateBlock(TInputBlock* Block);
  void PopulateBlockState(TInputBlock* Block);
  void PopulateKey(TInputKey* Key);
  void PopulateKeyIndicator(TInputIndicator* Indicator);

  // Grid events.
  virtual void HandleGridCanEditCell(int Row, int Col, bool& CanEdit);
  virtual void HandleGridComboChange(int Col, int Row, int ItemIndex, const std::string& Text);
  virtual void HandleGridGetEditorType(int Row, int Col, TGridEditorType& Editor);
  void HandleGridSetEditText(int Col, int Row, const std::string& Value);
  void HandleGridCellChanging(int Col, int Row);
  void HandleGridCheckBoxClick(int Col, int Row, bool State);
  void HandleGridRadioClick(int Col, int Row);
  void HandleGridEllipsisClick(int Col, int Row);
  void HandleGridGetDisplText(int Col, int Row, std::string& Text);
  void HandleGridHint(int Row, int Col, std::string& Hint);
  void HandleGridCellTextColor(int Col, int Row, QColor& Colour);

  TfrmKeyInputBlocks8* GetForm() const { return FForm; }
  TCoreKeyInputUnit* GetUnit() const { return FUnit; }

  // Column numbers; the dual-application variant moves them one right.
  int colApplication = -1;
  int colGroup = 1;
  int colRecall1 = 2;
  int colRecall2 = 3;
  int colTimer = 4;
  int colExpiry = 5;
  int colFirstKey = 6;
  int colLastKey = 13;
  int colFirstIndicator = 14;
  int colLastIndicator = 21;

protected:
  virtual void PopulateBlockItems(TInputBlock* Block, int Row);
  TInputBlock* BlockOfRow(int Row) const;
  int KeyCount() const;
  bool IsKeyColumn(int Col) const { return Col >= colFirstKey && Col <= colLastKey; }
  bool IsIndicatorColumn(int Col) const { return Col >= colFirstIndicator && Col <= colLastIndicator; }
  void MoveColumnsRight();

  int FKeyCount = 8;
  int FBlockCount = 8;

private:
  void SetupSubForm();
  void SetupGridEvents();
  void SetupGridLayout();
  void SetupGridLayout_DisableColumn(int Col);
  void SetupGridLayout_HideAllIndicators();
  void SetupData();
  void SetupFlashHooks();

  QPointer<TfrmKeyInputBlocks8> FForm;
  TCoreKeyInputUnit* FUnit = nullptr;  // not owned
  TInputKeyCollection* FKeys = nullptr;
  std::unique_ptr<TFlashLinkManager> FLinks;
  std::vector<uint8_t> FKeyColumnEnabled;
  std::vector<uint8_t> FBlockRowEnabled;
};

class TcdViraProInputBlocks8 : public TcdKeyInputBlocks8 {
  QVA_CLASS(TcdViraProInputBlocks8, TcdKeyInputBlocks8)
public:
  TcdViraProInputBlocks8();

  void Initialise(TfrmViraProInputBlocks8* Form, TCoreKeyInputUnit* Unit);

  void HandleGridCanEditCell(int Row, int Col, bool& CanEdit) override;
  void HandleGridComboChange(int Col, int Row, int ItemIndex, const std::string& Text) override;
  void HandleGridGetEditorType(int Row, int Col, TGridEditorType& Editor) override;

protected:
  void PopulateBlockItems(TInputBlock* Block, int Row) override;

private:
  QPointer<TfrmViraProInputBlocks8> FViraProForm;
  TCoreKeyInputUnit* FViraProUnit = nullptr;  // not owned
};
