// The program's connections to server sites: one workspace each, holding
// the site's communicator and installation root.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "QVA_TBaseObject.h"
#include "QVA_TMarloAgent.h"

class TCustomFlashObject;
class TMarloCommunicator;

class TKelvoInstallationConnection : public TBASEObject {
  QVA_CLASS(TKelvoInstallationConnection, TBASEObject)
public:
  // Every connection uses the secure command port.
  TKelvoInstallationConnection();
  ~TKelvoInstallationConnection() override;

  std::unique_ptr<TMarloWorkSpace> Workspace;
  // The site's server refused this program and was shut down again.
  bool Rejected = false;

  bool GetConnected() const;
  void SetConnected(bool Value);
  std::string GetSiteName() const;
  void SetSiteName(const std::string& Name);
  // Connects, starting the server when it is this machine's and not running.
  void Connect();
  void Disconnect();

  TMarloCommunicator* Communicator() const { return Workspace->Communicator.get(); }
  TCustomFlashObject* Installation() const { return Workspace->Installation; }

private:
  void WriteSiteNameToInstallation();
  std::string FSiteName;
};

class TKelvoInstallationConnectionManager : public TBASEObject {
  QVA_CLASS(TKelvoInstallationConnectionManager, TBASEObject)
public:
  TKelvoInstallationConnectionManager();
  ~TKelvoInstallationConnectionManager() override;

  TKelvoInstallationConnection* Add();
  void Remove(int Index);
  int Count() const { return FConnections.GetCount(); }
  TKelvoInstallationConnection* GetItem(int Index) const {
    return FConnections.GetItemAs<TKelvoInstallationConnection>(Index);
  }
  // Site names compare with letter case.
  TKelvoInstallationConnection* ItemBySiteName(const std::string& Name) const;
  TKelvoInstallationConnection* ItemByInstallation(const TCustomFlashObject* Installation) const;
  int IndexOf(const TKelvoInstallationConnection* Connection) const { return FConnections.IndexOfObject(Connection); }
  void Clear() { FConnections.Clear(); }

private:
  TObjectManager FConnections;
};
