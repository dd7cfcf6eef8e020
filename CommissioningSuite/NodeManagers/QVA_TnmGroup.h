// The groups of an application in the explorer, each with its named levels,
// and in the list of a group the units that depend on it. The groups node
// is bound to the application and the levels node to the group: their
// collections announce changes through the object that holds them.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_TNodeManager.h"

class TKELVOApplication;
class TKELVOUnit;
class TKelvoGroup;
class TLevel;

class TnmGroups : public TnmBASE {
  QVA_CLASS(TnmGroups, TnmBASE)
public:
  TnmGroups();

  bool GroupLevelsRequested = false;
  bool Adding = false;

  TKELVOApplication* GetApplication() const;
  TProject* GetProject() override;
  void UpdateNode() override;
  void UpdateItem() override {}
  void OnNodeExpand(bool& Allow) override;
  void OnNodeFocus() override;
  void OnInsert(TObject*) override { OnAddGroup(); }

  void OnAddGroup();
  void AddGroupNode(TKelvoGroup* Group);
  // A node for each group of the collection that has none yet.
  void ResolveMissingGroupNodes();
};

class TnmGroup : public TnmBASE {
  QVA_CLASS(TnmGroup, TnmBASE)
public:
  TnmGroup();

  bool Refreshing = false;

  TKelvoGroup* GetGroup() const;
  TProject* GetProject() override;
  void UpdateNode() override;
  void UpdateItem() override;
  void OnNodeExpand(bool& Allow) override;
  void OnNodeFocus() override;
  void SetPopup(QMenu* Popup) override;
  void OnDelete(TObject* Sender) override;

  void OnGroupOn(TObject* Sender = nullptr);
  void OnGroupOff(TObject* Sender = nullptr);
  void OnModifyLastUnitToSet(TObject* Sender = nullptr);
  void OnEditLanguages(TObject* Sender = nullptr);

  // "On", "Off", "Ramped to <value> (<per cent>%)" or "Not Known".
  static std::string CurrentLevelText(TLevel* Level);
};

// A unit that depends on a group, in the list of that group.
class TnmGroupDependency : public TnmBASE {
  QVA_CLASS(TnmGroupDependency, TnmBASE)
public:
  TnmGroupDependency();

  // 0: the unit's programming uses the group; 3: a described dependency.
  uint8_t Kind = 0;
  TKELVOUnit* Unit = nullptr;  // not owned
  std::string Description;

  void SetDescription(const std::string& Text) { Description = Text; }
  TProject* GetProject() override;
  void UpdateItem() override;
  void OnModify(TObject* Sender) override;
  void OnModifyUnit(TObject* Sender = nullptr);
};

class TnmLevels : public TnmBASE {
  QVA_CLASS(TnmLevels, TnmBASE)
public:
  TnmLevels();

  bool Adding = false;

  TKelvoGroup* GetGroup() const;
  TProject* GetProject() override;
  void UpdateNode() override;
  void UpdateItem() override {}
  void OnNodeExpand(bool& Allow) override;
  void OnNodeFocus() override;
  void OnInsert(TObject*) override { OnAddLevel(); }

  void OnAddLevel();
};

class TnmLevel : public TnmBASE {
  QVA_CLASS(TnmLevel, TnmBASE)
public:
  TnmLevel();

  TLevel* GetLevel() const;
  TProject* GetProject() override;
  void UpdateNode() override;
  void UpdateItem() override;
  void SetPopup(QMenu* Popup) override;
  void OnModify(TObject* Sender) override;
  void OnDelete(TObject* Sender) override;

  void OnTrigger(TObject* Sender = nullptr);
  void OnEditLanguages(TObject* Sender = nullptr);

private:
  std::string SingularCaption() const;
  void SetCaptions();
};
