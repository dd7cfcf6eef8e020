/*
 * Takes one listener out of the owning list and frees it.
 */
#include "QVA_TResultListenerManager.h"

void TResultListenerManager::Remove(int Index) {
  TResultListener* l = GetItem(Index);
  FList.erase(FList.begin() + Index);
  delete l;
}
