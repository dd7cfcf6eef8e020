#include "QVA_TcdBaseInputBlocks.h"

#include <chrono>

#include "QVA_GUI_AdvGrid.h"
#include "QVA_MainThread.h"
#include "QVA_TKeyMicroFunction.h"

TcdBaseInputBlocks::TcdBaseInputBlocks() {
  KeyMicroFunctionFactory().GetKeyMicroFunctionsForTimerExpiry(FExpiryFunctions);
  FTimer = TMainThread::Instance().SetTimer(std::chrono::milliseconds(FixupInterval), [this] { HandleFixupTimer(); });
}

TcdBaseInputBlocks::~TcdBaseInputBlocks() { TMainThread::Instance().KillTimer(FTimer); }

void TcdBaseInputBlocks::HandleFixupTimer() {
  if (!FFixupRequested) return;
  FFixupRequested = false;
  ExecuteFixup();
}

void TcdBaseInputBlocks::PopulateGridComboForExpiryFunctions(TAdvStringGrid* Grid) {
  Grid->ClearComboString();
  for (int i = 0; i < FExpiryFunctions.GetCount(); ++i)
    Grid->AddComboString(FExpiryFunctions.GetItemAs<TKeyMicroFunction>(i)->GetDescription());
}
