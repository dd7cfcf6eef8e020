/*
 * Holds one replaceable callback, built on first use.
 */
#include "QVA_ExplorerRefreshHook.h"

std::function<void()>& ExplorerRefreshHook() {
  static std::function<void()> hook;
  return hook;
}

void RequestExplorerRefresh() {
  if (ExplorerRefreshHook()) ExplorerRefreshHook()();
}
