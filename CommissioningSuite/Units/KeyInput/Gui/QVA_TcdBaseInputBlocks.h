// The base of the blocks-grid controllers: a fix-up asked for inside the
// grid's own editing events is carried out by the next tick of a 200 ms
// timer, outside them; the micro functions a timer may run on expiry; and
// the cell rules the four- and eight-block grids share.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_TfSkerryBaseGUI.h"

class TAdvStringGrid;
class TInputBlock;
class TInputBlockCollection;
class TKELVOApplication;
class TKelvoGroup;

class TcdBaseInputBlocks : public TcdBase {
  QVA_CLASS(TcdBaseInputBlocks, TcdBase)
public:
  static constexpr int FixupInterval = 200;  // ms

  TcdBaseInputBlocks();
  ~TcdBaseInputBlocks() override;

  void RequestFixup() { FFixupRequested = true; }
  bool GetFixupRequested() const { return FFixupRequested; }
  // One tick of the timer: a requested fix-up is carried out.
  void HandleFixupTimer();
  virtual void ExecuteFixup() {}
  // The grid's drop-down becomes the expiry functions, in their order.
  // The expiry functions a timer may run, and the one the block holds when
  // that is none of them (a code read from the unit), so it can stay.
  void PopulateGridComboForExpiryFunctions(TAdvStringGrid* Grid, TInputBlock* Block);

protected:
  // The texts of a block's cells.
  static std::string GroupCellText(TInputBlock* Block);
  static std::string RecallCellText(int32_t Level);
  static std::string TimerCellText(TInputBlock* Block);
  static std::string ExpiryCellText(TInputBlock* Block);
  // The function another setting forces on the block wins.
  static std::string WrittenExpiryCellText(TInputBlock* Block);
  // The block at Index has a group, not the unused one, that a block
  // before it has too.
  static bool GroupUsedByEarlierBlock(TInputBlockCollection* Blocks, int Index);
  // The level in decimal and hexadecimal, then the cell's percent.
  static std::string RecallHint(int32_t Level, const std::string& CellText);

  // Drop-downs: the application's groups in order of their names (each
  // entry carries its group), the percentages.
  static void PopulateGridComboForGroups(TAdvStringGrid* Grid, TKELVOApplication* Application,
                                         TKelvoGroup* Current);
  // The group of the entry chosen from that drop-down.
  static TKelvoGroup* ChosenGroup(TAdvStringGrid* Grid, TKELVOApplication* Application, int ItemIndex,
                                  const std::string& Text);
  static void PopulateGridComboForRecall(TAdvStringGrid* Grid, const std::string& Current);

  // A choice in a cell stored in the block; the cell shows it.
  static void StoreRecall(TAdvStringGrid* Grid, int Col, int Row, TInputBlock* Block, bool Second,
                          const std::string& Text);
  static void StoreExpiry(TAdvStringGrid* Grid, int Col, int Row, TInputBlock* Block, const std::string& Text);
  // A typed timer; the block's change is not shown back meanwhile.
  void StoreTypedTimer(TInputBlock* Block, const std::string& Text);
  // The time-period dialog on the block's timer, the cell's text taken
  // first; true on OK, when block and cell have the new time.
  bool EditTimerInDialog(TAdvStringGrid* Grid, int Col, int Row, TInputBlock* Block);

  TCustomObjectManager FExpiryFunctions;
  // Set while a typed timer is stored.
  bool FInEdit = false;

private:
  bool FFixupRequested = false;
  uint32_t FTimer = 0;
};
