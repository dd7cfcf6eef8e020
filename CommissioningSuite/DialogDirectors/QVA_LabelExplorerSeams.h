// Where the agents reach the label explorers: the one of a whole network and
// the one of a single group or level. The explorers' module installs them
// when the program starts; until then asking for one tells the user that
// this program has no label explorer.
#pragma once

#include <functional>

class TKelvoGroup;
class TKelvoNetwork;
class TLevel;

struct TLabelExplorerSeams {
  // Runs the network's label explorer modally; its languages are set up.
  std::function<void(TKelvoNetwork*)> EditNetworkLabels;
  // Runs the label explorer on one group, or on one level (an action
  // selector); the network's and the object's languages are set up.
  std::function<void(TKelvoGroup*)> EditGroupLabels;
  std::function<void(TLevel*)> EditLevelLabels;
};

TLabelExplorerSeams& LabelExplorerSeams();

// The message shown when the explorer asked for is not installed.
void ShowLabelExplorerMissing();
