// The "Topology" node under a project: focusing it shows the project's
// topology map in the explorer's right-hand panel.
#pragma once

#include "QVA_TNodeManager.h"

class TddTopologyMap;

class TnmTopology : public TNodeManager {
  QVA_CLASS(TnmTopology, TNodeManager)
public:
  TnmTopology();

  void OnPrint(TObject* Sender) override;
  void OnNodeFocus() override;
  void SetPopup(QMenu* Popup) override;
  void UpdateNode() override;

  TProject* GetProject();
  // "Copy Image": the map onto the clipboard.
  void OnCopyUnit(TObject* Sender = nullptr);
  TddTopologyMap* GetMap() const;
};
