// The user-interface side of the numbered objects of a network and of its
// units: made for one operation and freed after it, an agent creates the new
// application group or level with its first free address and name, runs its
// dialog and adds and saves it on OK; or opens a unit's programming dialog.
// The unit dialogs make groups and levels from their group lists through the
// four routines at the end.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_TBaseObject.h"

class TKELVOApplication;
class TKELVOUnit;
class TKelvoGroup;
class TLevel;

class TKelvoApplicationGUIAgent : public TObject {
  QVA_CLASS(TKelvoApplicationGUIAgent, TObject)
public:
  TKELVOApplication* Application = nullptr;  // not owned
  std::string HeadingText;

  bool EditApplication();
  // The new group or level, added and saved; nil when cancelled or when
  // every address is taken.
  TKelvoGroup* AddGroup();
  TLevel* AddLevel(TKelvoGroup* Group);
};

class TKelvoGroupGUIAgent : public TObject {
  QVA_CLASS(TKelvoGroupGUIAgent, TObject)
public:
  TKelvoGroup* Group = nullptr;  // not owned
  std::string HeadingText;

  bool RenameGroup();
  void EditQMXTags();
};

class TLevelGUIAgent : public TObject {
  QVA_CLASS(TLevelGUIAgent, TObject)
public:
  TLevel* Level = nullptr;  // not owned
  std::string HeadingText;

  bool RenameLevel();
  void EditQMXTags();
};

class TKelvoUnitGUIAgent : public TObject {
  QVA_CLASS(TKelvoUnitGUIAgent, TObject)
public:
  // The unit whose keys PairKeys works on; EditUnit does not use it.
  TKELVOUnit* Unit = nullptr;  // not owned

  // Opens the unit's programming dialog without a modal loop, or brings the
  // one already open to the front; false when the unit has no dialog or its
  // dialog gave up.
  bool EditUnit(TKELVOUnit* AUnit);
  // Offers key TargetNumber the complement of key SourceNumber's function
  // (message 2160) when the first has one the second lacks; both keys are
  // numbered from 1 and must exist.
  void PairKeys(int32_t SourceNumber, int32_t TargetNumber);
};

void ExecuteDialog_AddGroup(TKelvoGroup*& Group, TKELVOApplication* Application, const std::string& HeadingText);
void ExecuteDialog_AddLevel(TKelvoGroup* Group, TLevel*& Level, TKELVOApplication* Application,
                            const std::string& HeadingText);
void ExecuteDialog_RenameGroup(TKelvoGroup* Group, const std::string& HeadingText);
void ExecuteDialog_RenameLevel(TLevel* Level, const std::string& HeadingText);
