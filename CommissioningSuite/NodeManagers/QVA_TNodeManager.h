// The explorer's node managers: each tree node and each list item of the
// explorer carries one, bound to one model object. It decides what the node
// shows (list columns, an embedded dialog or an HTML page), which popup
// entries and buttons it offers, how it expands and what editing it does.
#pragma once

#include <Qt>
#include <memory>
#include <string>
#include <vector>

#include "QVA_TBaseObject.h"

class QMenu;
class QTreeWidgetItem;
class TControlElement;
class TCustomFlashObject;
class TDialogDirector;
class TExplorerManager;
class TFlashElementStateSubscriber;
class TProject;

// One list column: a caption starting with "&" makes a right-aligned column
// captioned with the rest.
struct TListViewHeaderEntry {
  std::string Caption;
  int Width = 0;
};

class TNodeManager : public TBASEObject {
  QVA_CLASS(TNodeManager, TBASEObject)
public:
  TNodeManager();
  ~TNodeManager() override;

  // Made through a class reference by the factories and expanding nodes.
  static TNodeManager* Create(TClass NodeManagerClass);
  // Whether a node or row is being brought up to date: its update may wait
  // on the server, and the explorer frees no manager meanwhile.
  static bool UpdateUnderWay() { return FUpdatesUnderWay > 0; }

  TControlElement* ControlElement = nullptr;  // owned
  QTreeWidgetItem* Node = nullptr;            // a manager has a node or an item
  QTreeWidgetItem* Item = nullptr;
  TExplorerManager* ExplorerManager = nullptr;
  bool Updating = false;
  bool NonManagedModification = false;
  bool ExpandGuard = false;
  std::string EditCaption, InsertCaption, PrintCaption, DeleteCaption;
  bool AllowEdit = false, AllowInsert = false, AllowPrint = false, AllowDelete = false;
  bool ShowInsert = true, ShowPrint = true, ShowDelete = true;
  std::vector<TListViewHeaderEntry> ListViewHeaderInfo;
  bool DirectorFinished = false;
  TDialogDirector* Director = nullptr;  // owned
  std::string Heading;
  bool UseDirector = false;
  bool UseSecondPanel = false;
  double SecondPanelHeightPercentage = 0;
  TClass DirectorClass = nullptr;
  bool EditButtonVisible = false;
  bool UseHTML = false;
  std::string RendererName;
  TDialogDirector* SecondPanelDirector = nullptr;  // owned

  // The bound object. It is a weak reference: once the object is destroyed
  // this answers nil, whether or not the explorer was listening then.
  TCustomFlashObject* GetExplorerObject() const { return FExplorerObject; }
  // True once the bound object was destroyed.
  bool GetExplorerObjectGone() const { return FExplorerObjectGone; }
  TFlashElementStateSubscriber* GetSubscriber() const { return FSubscriber.get(); }

  virtual void OnInsert(TObject* Sender);
  virtual void OnModify(TObject* Sender);
  virtual void OnPrint(TObject* Sender);
  virtual void OnRefresh();
  virtual void OnDirectorFinish(TDialogDirector* Sender);
  virtual void OnNodeExpanded() {}
  virtual void OnNodeExpand(bool& Allow) { Allow = false; }
  virtual void OnNodeFocus();
  virtual void OnHideNode(QTreeWidgetItem* /*HiddenNode*/) {}
  virtual void OnNodeDragDrop(QTreeWidgetItem* /*Target*/) {}
  virtual void OnNodeDragOver(QTreeWidgetItem* /*Target*/, bool& /*Accept*/) {}
  virtual void OnEdit(TObject* /*Sender*/) {}
  virtual void OnItemFocus() {}
  virtual void OnObjectAssigned() {}
  virtual TClass GetDirectorClass() { return DirectorClass; }
  virtual TClass GetDirectorClassByDescriptor(const std::string& /*Descriptor*/) { return DirectorClass; }
  virtual TClass GetDirectorClassByObject(TCustomFlashObject* /*Object*/) { return nullptr; }
  virtual void OnDelete(TObject* Sender);
  virtual void SetPopup(QMenu* Popup);
  virtual void UpdateNode() {}
  virtual void UpdateItem();
  virtual bool AllowDefocus();
  virtual void OnKeyDown(TObject* /*Sender*/, int& /*Key*/, Qt::KeyboardModifiers /*Shift*/) {}
  virtual void OnBeforeShowForm(TObject* /*Sender*/) {}
  // A list item opened modelessly (NonManagedModification) whose manager
  // names no director class; nothing happens in the base.
  virtual void OnNoDirectorClass(TObject* /*Sender*/) {}

  void AddListViewHeaderInfo(const std::string& Caption, int Width);
  void SetExplorerObject(TCustomFlashObject* Object);
  void SetHeading(const std::string& Text) { Heading = Text; }
  void SetEditButtonVisible(bool Value);
  void SetUseSecondPanel(bool Value) { UseSecondPanel = Value; }
  void SetSecondPanelDirector(TDialogDirector* Value);
  void SetSecondPanelHeightPercentage(double Value) { SecondPanelHeightPercentage = Value; }
  void SetNonManagedModification(bool Value) { NonManagedModification = Value; }
  double GetSecondPanelCurrentHeightPercentage() const;
  TClass DirectorClassByDescriptor(const std::string& Descriptor) { return GetDirectorClassByDescriptor(Descriptor); }
  TClass DirectorClassByObject(TCustomFlashObject* Object) { return GetDirectorClassByObject(Object); }
  void SetItemFocus();
  void Edit() { OpenEditDialog(); }
  void OnEditNodeManager(TObject* Sender);
  void OpenEditDialog();
  void UpdateColumnSizing();
  // Deletes the child nodes of Node with their subtrees and managers.
  void DeleteChildren();

  // The object's change and destroy notices.
  void OnExplorerObjectChange(TObject* Sender, TObject* Observed, TClass MessageClass);
  // The deferred refresh through the GUI controller.
  void HandleControlElementOnUpdate(TObject* Sender);

  // Expires when this manager is freed: what a copy of one of its popup
  // entries still holds checks it before it calls back.
  std::weak_ptr<void> AliveToken() const { return FAlive; }

private:
  static inline int FUpdatesUnderWay = 0;
  std::shared_ptr<int> FAlive = std::make_shared<int>(0);
  TCustomFlashObject* FExplorerObject = nullptr;
  bool FExplorerObjectGone = false;
  std::unique_ptr<TFlashElementStateSubscriber> FSubscriber;
};

class TnmBASE : public TNodeManager {
  QVA_CLASS(TnmBASE, TNodeManager)
public:
  TnmBASE();

  virtual void OnImport(TObject* /*Sender*/) {}
  // The project the node belongs to; none in the base.
  virtual TProject* GetProject() { return nullptr; }

  void OnNodeFocus() override;
  void SetPopup(QMenu* Popup) override;

  void ClearChildNodes();
  // The text of the item, else of the node.
  std::string GetCaption() const;
};

// The resource texts the explorer compares popup captions with.
inline constexpr const char* ExplorerRefreshText = "Refresh";
inline constexpr const char* ExplorerEditText = "Edit";

// A stored date and time (days since 30 December 1899, local time) as the
// explorer's lists show it: "dd mmm yyyy hh:nn:ss".
std::string FormatExplorerDateTime(double Days);

// Registers the explorer's numbered messages; later calls do nothing.
void RegisterNodeManagerErrors();
