/*
 * Ties a server site's name to a workspace and keeps the list of such connections. Connecting and
 * disconnecting go straight to the workspace's communicator, while the site name is kept locally
 * and copied into the attributes of the installation when there is one. The manager makes
 * connections, holds them in one object list and finds them by a linear search, so its lookups
 * return pointers to the listed objects, or null.
 */
#include "QVA_TKelvoInstallationConnection.h"

#include "MarloCommunicator.h"
#include "QVA_FlashAttribute.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TCustomFlashObject.h"
#include "QVA_TUnitTypeFactory.h"

TKelvoInstallationConnection::TKelvoInstallationConnection() : Workspace(std::make_unique<TMarloWorkSpace>()) {
  Workspace->Communicator->UseTLS = true;
}

// The workspace is a member and goes only after this body has run, so its communicator can still
// be used here to close an open connection.
TKelvoInstallationConnection::~TKelvoInstallationConnection() {
  // Units are never made in a workspace that is gone.
  if (Workspace && UnitTypeFactory().GetWorkSpace() == Workspace.get()) UnitTypeFactory().SetWorkSpace(nullptr);
  if (Workspace && Workspace->Communicator && Workspace->Communicator->GetConnected()) Workspace->Communicator->Disconnect();
}

bool TKelvoInstallationConnection::GetConnected() const { return Communicator()->GetConnected(); }

void TKelvoInstallationConnection::SetConnected(bool Value) {
  if (Value && !GetConnected()) Connect();
  if (!Value && GetConnected()) Disconnect();
}

std::string TKelvoInstallationConnection::GetSiteName() const { return FSiteName; }

void TKelvoInstallationConnection::SetSiteName(const std::string& Name) {
  // Kept before the write below, so the name survives here even when no installation is present to
  // take it.
  FSiteName = Name;
  WriteSiteNameToInstallation();
}

// The installation's detail object carries the site name as "SystemLocation"
// when the installation model provides one.
void TKelvoInstallationConnection::WriteSiteNameToInstallation() {
  TCustomFlashObject* installation = Installation();
  if (!installation) return;
  TAttributeManager* attributes = installation->GetAttributeManager();
  TQVAAttribute* attribute = attributes->AttributeByName("SystemLocation");
  // An attribute on the installation itself wins; otherwise the first object attribute whose inner
  // object has one is used, one level deep.
  if (!attribute) {
    for (int i = 0; i < attributes->GetCount() && !attribute; ++i)
      if (auto* detail = dynamic_cast<TObjectAttribute*>(attributes->GetItem(i)))
        if (TCustomFlashObject* inner = detail->GetFlashObject())
          attribute = inner->GetAttributeManager()->AttributeByName("SystemLocation");
  }
  if (attribute) attribute->SetAsString(FSiteName);
}

void TKelvoInstallationConnection::Connect() { Communicator()->AttemptServerStart(); }

void TKelvoInstallationConnection::Disconnect() { Communicator()->Disconnect(); }

TKelvoInstallationConnectionManager::TKelvoInstallationConnectionManager() = default;
TKelvoInstallationConnectionManager::~TKelvoInstallationConnectionManager() = default;

TKelvoInstallationConnection* TKelvoInstallationConnectionManager::Add() {
  auto* connection = new TKelvoInstallationConnection();
  FConnections.AddObject(connection);
  return connection;
}

void TKelvoInstallationConnectionManager::Remove(int Index) { FConnections.RemoveObject(GetItem(Index)); }

TKelvoInstallationConnection* TKelvoInstallationConnectionManager::ItemBySiteName(const std::string& Name) const {
  // With duplicate names the connection added first is found.
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->GetSiteName() == Name) return GetItem(i);
  return nullptr;
}

TKelvoInstallationConnection* TKelvoInstallationConnectionManager::ItemByInstallation(
    const TCustomFlashObject* Installation) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->Installation() == Installation) return GetItem(i);
  return nullptr;
}
