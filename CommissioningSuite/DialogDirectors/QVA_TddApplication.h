// The modal dialogs that add or edit the numbered objects of a network: an
// application, a group of an application and a named level of a group. Each
// checks the name and the address against what exists and writes them into
// its object; when editing it saves the object at once, when adding the
// caller adds and saves the new object after OK.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_TDialogDirector.h"

class TKELVOApplication;
class TKelvoGroup;
class TLevel;
class TfrmApplication;
class TfrmGroupAssign;
class TfrmLevelAssign;

class TddApplication : public TddFoundationObject {
  QVA_CLASS(TddApplication, TddFoundationObject)
public:
  bool AddMode = false;

  void Initialise() override;
  void SetEvents() override;
  void SetValues() override;
  void OnOK() override;
  // Whether an application may be added at that number, by the preferences.
  static bool IsAllowedApplication(int32_t Address);
  TKELVOApplication* Application() const;
  TfrmApplication* ApplicationForm() const;
};

class TddGroup : public TddFoundationObject {
  QVA_CLASS(TddGroup, TddFoundationObject)
public:
  bool AddMode = false;
  TKELVOApplication* Application = nullptr;  // not owned
  std::string Noun;
  std::string HeadingText;

  void SetName(const std::string& Text) { Noun = Text; }
  void Initialise() override;
  void SetEvents() override;
  void SetValues() override;
  void OnOK() override;
  void OnAddressChanged();
  void OnGroupOn();
  void OnGroupOff();
  int32_t SelectedAddress() const;
  TKelvoGroup* GetGroup() const;
  TfrmGroupAssign* GroupForm() const;
};

class TddLevel : public TddFoundationObject {
  QVA_CLASS(TddLevel, TddFoundationObject)
public:
  bool AddMode = false;
  TKelvoGroup* Group = nullptr;  // not owned
  std::string Noun;
  std::string HeadingText;

  void Initialise() override;
  void SetEvents() override;
  void SetValues() override;
  void OnOK() override;
  void OnAddressChanged();
  int32_t SelectedAddress() const;
  TLevel* Level() const;
  TfrmLevelAssign* LevelForm() const;
};
