/*
 * Shows a project's topology map in the explorer's panel while its tree node has the focus. The
 * first focus creates the map dialog, keeps it in Director and starts it modeless; later ones
 * refresh and show that same dialog. Printing and copying reach it through GetMap and do nothing
 * until it exists.
 */
#include "QVA_TnmTopology.h"

#include <QKeySequence>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "QVA_TExplorerManager.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TddTopologyMap.h"

TnmTopology::TnmTopology() {
  AllowPrint = true;
  PrintCaption = "Print";
  AllowInsert = false;
  ShowInsert = false;
  ShowDelete = false;
  DirectorClass = TddTopologyMap::StaticClass();
}

TProject* TnmTopology::GetProject() { return dynamic_cast<TProject*>(GetExplorerObject()); }

TddTopologyMap* TnmTopology::GetMap() const { return dynamic_cast<TddTopologyMap*>(Director); }

void TnmTopology::UpdateNode() {
  if (!Node) return;
  Node->setText(0, "Topology");
  Node->setData(0, Qt::UserRole + 1, ImageFactory().FindImageIndex("TreeNodes", "edit_connection16"));
  Node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void TnmTopology::OnNodeFocus() {
  // The list and the page of other nodes give way to the map.
  TNodeManager::OnNodeFocus();
  TExplorerManager* explorer = ExplorerManager;
  if (!explorer) return;
  Heading = "Topology";
  explorer->SetHeading(Heading);
  if (explorer->ListView) explorer->ListView->hide();
  if (explorer->HTMLPanel) explorer->HTMLPanel->hide();
  if (TddTopologyMap* map = GetMap()) {
    map->RefreshTopologyMap();
    map->ShowForm();
    return;
  }
  TProject* project = GetProject();
  if (!project) return;
  // The static_cast is unchecked: it relies on GetDirectorClass giving TddTopologyMap, the class
  // set in the constructor, or one derived from it.
  auto* map = static_cast<TddTopologyMap*>(TDialogDirector::Create(GetDirectorClass()));
  map->FoundationObject = project;
  QWidget* list = explorer->ListView ? explorer->ListView->parentWidget() : nullptr;
  map->ParentControl = list ? list : explorer->DirectorPanel;
  map->Mode = TDialogDirector::dmModeless;
  // Director is set before Direct runs, so GetMap already finds the map during that call. The
  // handler below must clear it again before the map is deleted, or the node would keep a dangling
  // pointer.
  Director = map;
  DirectorFinished = false;
  try {
    map->Direct();
  } catch (...) {
    Director = nullptr;
    delete map;
    throw;
  }
}

void TnmTopology::SetPopup(QMenu* Popup) {
  TNodeManager::SetPopup(Popup);
  TddTopologyMap* map = GetMap();
  if (!Popup || !map) return;
  TExplorerManager::AddPopupItem(Popup, "Copy Image", true, QKeySequence(), "Make a copy of this topology map",
                                 ImageFactory().FindImageIndex("BrowserIcons", "Copy"),
                                 [this](TObject* Sender) { OnCopyUnit(Sender); });
  map->SetPopup(Popup, this);
}

void TnmTopology::OnPrint(TObject*) {
  if (TddTopologyMap* map = GetMap()) map->Print();
}

void TnmTopology::OnCopyUnit(TObject*) {
  if (TddTopologyMap* map = GetMap()) map->CopyToClipboard();
}
