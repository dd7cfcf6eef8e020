// Binds the "Blocks" page to a wireless input unit: per block its
// application and group, a box per key of every key set telling whether
// the key drives the block, a button per key's indicator telling whether
// it shows the block, the two recall levels and what the block's timer
// runs on expiry with that command's two parameters.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QVA_GUI_AdvGrid.h"
#include "QVA_TfSkerryBaseGUI.h"

class QWidget;
class TKelvoWirelessInputUnit;
class TKeyEvent;
class TWirelessInputBlock;
class TWirelessInputKey;
class TWirelessInputKeyCollection;
class TFlashLinkManager;
class TfrmWirelessKeyInputBlocks8;

class TcdWirelessKeyInputBlocks8 : public TcdBase {
  QVA_CLASS(TcdWirelessKeyInputBlocks8, TcdBase)
public:
  // The window colour the selected key set's cells are painted in.
  static QColor SelectedKeySetColour() { return QColor(0xDF, 0xDD, 0xFF); }

  TcdWirelessKeyInputBlocks8();
  ~TcdWirelessKeyInputBlocks8() override;
  TcdWirelessKeyInputBlocks8(const TcdWirelessKeyInputBlocks8&) = delete;
  TcdWirelessKeyInputBlocks8& operator=(const TcdWirelessKeyInputBlocks8&) = delete;

  // Makes the page inside Host and shows the unit.
  void Initialise(QWidget* Host, TKelvoWirelessInputUnit* Unit);
  TfrmWirelessKeyInputBlocks8* Form() const { return FForm; }

  // Recall levels changed elsewhere.
  void UpdateMemoryParameters();
  // Applications, groups or keys changed elsewhere.
  void UpdateGroupsAppsKeysIndicators(bool Repaint);
  // The key colouring follows the selected key set.
  void UpdateKeySetNo();

  int KeyCount() const { return FKeyCount; }
  int LedCount() const { return FLedCount; }
  int FirstKeyColumn() const { return 3; }
  int LastKeyColumn() const { return FLastKeyCol; }
  int FirstLedColumn() const { return FFirstLedCol; }
  int LastLedColumn() const { return FLastLedCol; }
  int Recall1Column() const { return FRecall1Col; }
  int Recall2Column() const { return FRecall2Col; }
  int ExpiryColumn() const { return FExpiryCol; }
  int Param1Column() const { return FParam1Col; }
  int Param2Column() const { return FParam2Col; }
  int RowOfBlock(int BlockIndex) const { return BlockIndex + 2; }

  // A block changed here, with the key whose assignment changed (nullptr
  // for none); the dialog's director refreshes the other pages.
  std::function<void(TWirelessInputKey* Key)> OnBlockChanged;

  // Grid events.
  void HandleGridCanEditCell(int Row, int Col, bool& CanEdit);
  void HandleGridGetEditorType(int Row, int Col, TGridEditorType& Editor);
  // Raises Exception "Invalid KeyMicroFunction string value" for an expiry
  // command that names no key command, changing nothing.
  void HandleGridComboChange(int Col, int Row, int ItemIndex, const std::string& Text);
  void HandleGridCheckBoxClick(int Col, int Row, bool State);
  void HandleGridRadioClick(int Col, int Row);
  void HandleGridCellChanging(int Col, int Row);
  void HandleGridGetDisplText(int Col, int Row, std::string& Text);
  void HandleGridGetCellTextColor(int Col, int Row, QColor& Colour);

private:
  void SetupGridEvents();
  void SetupGridLayout();
  void SetupFlashHooks();
  void UnhookFlashHooks();
  void SetupData();
  void PopulateBlock(TWirelessInputBlock* Block);
  void PopulateKey(int KeyIndex);
  void PopulateKeyIndicator(int KeyIndex);
  void PaintKeyCells();
  void UpdateBlockGroup(TWirelessInputBlock* Block);
  void RefreshGroupsComboList(TWirelessInputBlock* Block);
  void SelectIndicator(TWirelessInputKey* Key);
  void UpdateKeyParameters(TKeyEvent* Event, int ParameterType, int Col, int Row, int ItemIndex,
                           const std::string& Text);
  std::string ParameterText(TKeyEvent* Event, int ParameterType);
  void SetColumnsEnabled();
  void BlockChanged(TWirelessInputKey* Key);
  TWirelessInputBlock* BlockOfRow(int Row) const;
  TWirelessInputKey* KeyOfColumn(int Col) const;
  TWirelessInputKey* KeyOfLedColumn(int Col) const;
  bool KeyInSelectedSet(TWirelessInputKey* Key) const;

  QPointer<TfrmWirelessKeyInputBlocks8> FForm;
  TKelvoWirelessInputUnit* FUnit = nullptr;     // not owned
  TWirelessInputKeyCollection* FKeys = nullptr;  // not owned
  int FKeyCount = 0, FLedCount = 0, FLastKeyCol = 0, FFirstLedCol = 0, FLastLedCol = 0;
  int FRecall1Col = 0, FRecall2Col = 0, FExpiryCol = 0, FParam1Col = 0, FParam2Col = 0;
  std::vector<bool> FColumnEnabled;
  bool FInCheckBoxClick = false;
  bool FUpdating = false;
  bool FFocusOnPopulate = true;
  std::unique_ptr<TFlashLinkManager> FLinks;
};
