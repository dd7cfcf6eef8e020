/*
 * Supplies the texts, drop-down lists and store steps for grids that edit input blocks. The text
 * methods turn a block's values into cell text, the populate methods fill a cell's list, and the
 * store methods turn the chosen text back into a block value. Values that the standard lists lack,
 * such as an unnamed expiry function, are offered and accepted back as long as the block holds
 * them. A repeating timer runs requested fixups later, on the main thread.
 */
#include "QVA_TcdBaseInputBlocks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "QVA_GUI_AdvGrid.h"
#include "QVA_KelvoConversions.h"
#include "QVA_KelvoTime.h"
#include "QVA_MainThread.h"
#include "QVA_SysUtils.h"
#include "QVA_TInputBlock.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKeyMicroFunction.h"
#include "QVA_TfrmBlockTimePeriod.h"
#include "QVA_jcl.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_UnitAddresses.h"

TcdBaseInputBlocks::TcdBaseInputBlocks() {
  KeyMicroFunctionFactory().GetKeyMicroFunctionsForTimerExpiry(FExpiryFunctions);
  FTimer = TMainThread::Instance().SetTimer(std::chrono::milliseconds(FixupInterval), [this] { HandleFixupTimer(); });
}

// The timer's callback captures this object, so it must not outlive it.
TcdBaseInputBlocks::~TcdBaseInputBlocks() { TMainThread::Instance().KillTimer(FTimer); }

void TcdBaseInputBlocks::HandleFixupTimer() {
  if (!FFixupRequested) return;
  // Cleared before the fixup runs, so a request made during it is kept for the next tick. Several
  // requests within one interval lead to a single fixup.
  FFixupRequested = false;
  ExecuteFixup();
}

void TcdBaseInputBlocks::PopulateGridComboForExpiryFunctions(TAdvStringGrid* Grid, TInputBlock* Block) {
  Grid->ClearComboString();
  for (int i = 0; i < FExpiryFunctions.GetCount(); ++i)
    Grid->AddComboString(FExpiryFunctions.GetItemAs<TKeyMicroFunction>(i)->GetDescription());
  TKeyMicroFunction* held = Block ? Block->GetTimerExpiryCommand() : nullptr;
  // The block's present function is added when the list lacks it, so the cell's own value can be
  // chosen again. StoreExpiry accepts it by the same description.
  if (held && FExpiryFunctions.IndexOfObject(held) < 0) Grid->AddComboString(held->GetDescription());
}

std::string TcdBaseInputBlocks::GroupCellText(TInputBlock* Block) {
  TKelvoGroup* group = Block->GetGroup();
  return group ? group->GetChooserText() : UnassignedText;
}

std::string TcdBaseInputBlocks::RecallCellText(int32_t Level) { return IntToStr(LevelToPercent(Level)); }

std::string TcdBaseInputBlocks::TimerCellText(TInputBlock* Block) {
  return KelvoTimeToStr(TKelvoTime(Block->GetTimer()), "");
}

std::string TcdBaseInputBlocks::ExpiryCellText(TInputBlock* Block) {
  TKeyMicroFunction* expiry = Block->GetTimerExpiryCommand();
  return expiry ? expiry->GetDescription() : std::string();
}

std::string TcdBaseInputBlocks::WrittenExpiryCellText(TInputBlock* Block) {
  TKeyMicroFunction* expiry = Block->GetTimerExpiryCommandWritten();
  return expiry ? expiry->GetDescription() : std::string();
}

// Only blocks before Index are compared, so of two blocks with the same group the first gives
// false and the second true. Blocks without a group or on the unused address never count as
// duplicates.
bool TcdBaseInputBlocks::GroupUsedByEarlierBlock(TInputBlockCollection* Blocks, int Index) {
  TInputBlock* block = Blocks->ItemByIndex(Index);
  TKelvoGroup* group = block ? block->GetGroup() : nullptr;
  if (!group || group->GetAddressAsInteger() == UnusedGroupAddress) return false;
  for (int i = 0; i < Index; ++i)
    if (Blocks->GetItem(i)->GetGroup() == group) return true;
  return false;
}

std::string TcdBaseInputBlocks::RecallHint(int32_t Level, const std::string& CellText) {
  char hex[8];
  // The mask keeps the number to two hex digits, which fit the buffer. Level 128 gives "128 dec,
  // 80 hex, " followed by the cell text.
  std::snprintf(hex, sizeof hex, "%.2X", unsigned(Level & 0xFF));
  return IntToStr(Level) + " dec, " + hex + " hex, " + CellText;
}

void TcdBaseInputBlocks::PopulateGridComboForGroups(TAdvStringGrid* Grid, TKELVOApplication* Application,
                                                    TKelvoGroup* Current) {
  std::vector<std::pair<std::string, TKelvoGroup*>> entries;
  if (Application)
    for (TKelvoGroup* group : Application->Groups->ChooserGroups(Current))
      entries.emplace_back(group->GetChooserText(), group);
  // Sorted by the shown text alone; groups with equal text keep the order in which they were
  // supplied.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& A, const auto& B) { return A.first < B.first; });
  // A group a user named like a missing one reads the same as that one:
  // each entry carries its group, so the choice is told by what it is.
  for (const auto& [text, group] : entries) Grid->AddComboStringObject(text, group);
  Grid->ComboSelected = QString::fromStdString(Current ? Current->GetChooserText() : std::string());
  // The object is set beside the text because two groups can share a text. Without a current group
  // both are empty.
  Grid->ComboSelectedObject = Current;
}

TKelvoGroup* TcdBaseInputBlocks::ChosenGroup(TAdvStringGrid* Grid, TKELVOApplication* Application, int ItemIndex,
                                             const std::string& Text) {
  // The entry's own group wins, as its text may be ambiguous. The text is looked up only when the
  // entry carries no group, and the result is nullptr without an application.
  if (auto* group = dynamic_cast<TKelvoGroup*>(Grid->ComboObject(ItemIndex))) return group;
  return Application ? Application->Groups->GroupByChooserText(Text) : nullptr;
}

void TcdBaseInputBlocks::PopulateGridComboForRecall(TAdvStringGrid* Grid, const std::string& Current) {
  for (int p = 0; p <= 100; ++p) Grid->AddComboString(IntToStr(p));
  // The entries are bare numbers from 0 to 100, so the current text is reduced to its number to
  // match one of them.
  Grid->ComboSelected = QString::fromStdString(StrStripNonNumberChars(Current));
}

void TcdBaseInputBlocks::StoreRecall(TAdvStringGrid* Grid, int Col, int Row, TInputBlock* Block, bool Second,
                                     const std::string& Text) {
  Grid->SetCells(Col, Row, Text);
  // The text must be digits only before it is converted; the block stores a level, not the
  // percentage shown.
  QVAAssert(StrIsDigit(Text), "Invalid string value");
  const int32_t level = PercentToLevel(StrToInt(Text));
  if (Second)
    Block->SetLightStoredLevel2(level);
  else
    Block->SetLightStoredLevel1(level);
}

void TcdBaseInputBlocks::StoreExpiry(TAdvStringGrid* Grid, int Col, int Row, TInputBlock* Block,
                                     const std::string& Text) {
  Grid->SetCells(Col, Row, Text);
  TKeyMicroFunction* function = KeyMicroFunctionFactory().GetKeyMicroFunction(Text);
  // A code read from the unit without a name stays until another is chosen.
  TKeyMicroFunction* held = Block->GetTimerExpiryCommand();
  if (!function && held && held->GetDescription() == Text) function = held;
  // Thrown before the block is touched, so its expiry function stays as it was.
  if (!function) throw Exception("Invalid KeyMicroFunction string value");
  Block->SetTimerExpiryCommand(function);
}

void TcdBaseInputBlocks::StoreTypedTimer(TInputBlock* Block, const std::string& Text) {
  FInEdit = true;
  try {
    TKelvoTime time = 0;
    StrToKelvoTime(Text, time);
    Block->SetTimer(time);
  } catch (...) {
    // The flag is reset on failure too, or the object would go on counting as being in an edit.
    FInEdit = false;
    throw;
  }
  FInEdit = false;
}

bool TcdBaseInputBlocks::EditTimerInDialog(TAdvStringGrid* Grid, int Col, int Row, TInputBlock* Block) {
  TKelvoTime typed = 0;
  // A time typed in the cell but not yet stored goes into the block first, so the dialog opens
  // with it. Text that cannot be read is passed over and the dialog shows the block's stored time.
  if (StrToKelvoTime(Grid->Cells(Col, Row), typed)) Block->SetTimer(typed);
  TfrmBlockTimePeriod form;
  form.SetTime(TKelvoTime(Block->GetTimer()));
  if (!form.Execute()) return false;
  const TKelvoTime time = form.GetTime();
  Block->SetTimer(time);
  Block->Changed();
  // The cell gets the time in the same form as TimerCellText.
  Grid->SetCells(Col, Row, KelvoTimeToStr(time, ""));
  return true;
}
