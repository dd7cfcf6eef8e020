// How the model side asks the program's main window to refresh the explorer
// node it shows, after the model added units of its own (a remote control a
// wireless unit learned). The program installs the request at start; without
// it, as in headless use, asking does nothing.
#pragma once

#include <functional>

std::function<void()>& ExplorerRefreshHook();
// Runs the installed request, if any.
void RequestExplorerRefresh();
