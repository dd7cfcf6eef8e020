// The applications branch below a network node: the applications node, one
// node per application (the generic one and those of the applications with
// a meaning of their own), each with its log and its groups. The log lists
// the level changes the server reported for the application's groups.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "QVA_TNodeManager.h"

class TApplicationLog;
class TApplicationMessage;
class TFlashElementStateSubscriber;
class TKELVOApplication;
class TKELVOUnit;
class TKelvoGroup;
class TKelvoNetwork;

// The applications of a network; bound to the network, whose change notices
// tell of applications added and removed.
class TnmApplications : public TnmBASE {
  QVA_CLASS(TnmApplications, TnmBASE)
public:
  TnmApplications();

  TKelvoNetwork* GetNetwork() const;
  TProject* GetProject() override;
  void UpdateNode() override;
  void UpdateItem() override {}
  void OnNodeExpand(bool& Allow) override;
  void OnNodeFocus() override;
  void OnInsert(TObject*) override { OnAddApplication(); }

  void OnAddApplication();
  // "Applications (<count without the unused application>)".
  static std::string NodeText(TKelvoNetwork* Network);
};

class TnmApplication : public TnmBASE {
  QVA_CLASS(TnmApplication, TnmBASE)
public:
  TnmApplication();

  TKELVOApplication* GetApplication() const;
  TProject* GetProject() override;
  void UpdateNode() override;
  void UpdateItem() override;
  void OnNodeExpand(bool& Allow) override;
  void OnNodeFocus() override;
  void SetPopup(QMenu* Popup) override;
  void OnModify(TObject*) override { EditApplication(); }
  void OnInsert(TObject*) override {}
  void OnDelete(TObject* Sender) override;

  void EditApplication();

protected:
  // The tree picture of the kind of application.
  virtual const char* NodeImage() const { return "network_folder16"; }
  // Telephony and the unused application have nothing below them.
  virtual bool HasChildren() const { return true; }
};

class TnmApplicationLighting : public TnmApplication {
  QVA_CLASS(TnmApplicationLighting, TnmApplication)
public:
  TnmApplicationLighting() { Heading = "Lighting"; }

protected:
  const char* NodeImage() const override { return "folders16"; }
};

class TnmApplicationTelephony : public TnmApplication {
  QVA_CLASS(TnmApplicationTelephony, TnmApplication)
public:
  TnmApplicationTelephony() { Heading = "Telephony"; }

protected:
  const char* NodeImage() const override { return "telephone16"; }
  bool HasChildren() const override { return false; }
};

class TnmApplicationUnused : public TnmApplication {
  QVA_CLASS(TnmApplicationUnused, TnmApplication)
protected:
  const char* NodeImage() const override { return "stop16"; }
  bool HasChildren() const override { return false; }
};

// The log of one application. Bound to the application (the log is a
// collection, not an object of its own); it follows the log's change notices
// itself and appends the messages that arrived since it last showed them.
class TnmApplicationLog : public TnmBASE {
  QVA_CLASS(TnmApplicationLog, TnmBASE)
public:
  TnmApplicationLog();
  ~TnmApplicationLog() override;

  TKELVOApplication* Application = nullptr;
  bool GroupLevelsRequested = false;
  bool FullRefresh = false;

  void SetApplication(TKELVOApplication* Value);
  TApplicationLog* GetLog() const;
  TProject* GetProject() override;
  void UpdateNode() override;
  void OnNodeFocus() override;
  void SetPopup(QMenu* Popup) override;

  void OnClearLog(TObject* Sender = nullptr);
  void OnPause(TObject* Sender = nullptr);
  void OnResume(TObject* Sender = nullptr);
  // "Application Log", or "Application Log (disabled)" when the preference
  // turns the log off.
  static std::string NodeText();

private:
  void SetPausedCommands(bool Paused);
  std::unique_ptr<TFlashElementStateSubscriber> FLogSubscriber;
};

// One message of an application's log in the list.
class TnmApplicationMessage : public TnmBASE {
  QVA_CLASS(TnmApplicationMessage, TnmBASE)
public:
  TKELVOApplication* Application = nullptr;

  void SetApplication(TKELVOApplication* Value) { Application = Value; }
  TApplicationMessage* GetMessage() const;
  TProject* GetProject() override;
  void UpdateItem() override;
  void SetPopup(QMenu* Popup) override;

  void OnModifyUnit(TObject* Sender = nullptr);
  void OnModifyGroup(TObject* Sender = nullptr);
  void OnEditLanguages(TObject* Sender = nullptr);

  // The group the message is about, found by its identifier; nil when gone.
  TKelvoGroup* GetGroup() const;
  // The same; message 3791 when there is none.
  TKelvoGroup* GetGroupOrSay() const;
  // The list's columns after the time: group address, group name, event and
  // the originating unit (left empty for a message from no unit).
  static std::string GroupAddressText(int32_t Address);
  static std::string OriginatingUnitText(TKelvoNetwork* Network, int32_t Address);
};

// The unit behind a unit address reported by the server: the database unit
// there when the bus has a matching unit at that address, else the unit on
// the bus there; nil when neither.
TKELVOUnit* UnitReportedAt(TKelvoNetwork* Network, int32_t Address);

// Opens a database unit's dialog; false, once the user was told why, when
// it could not.
bool EditUnitOrSay(TKELVOUnit* Unit);

// Registers the messages of the applications branch once.
void RegisterApplicationNodeErrors();
