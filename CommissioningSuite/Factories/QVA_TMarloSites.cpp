#include "QVA_TMarloSites.h"

#include <unistd.h>

#include "QVA_FlashOID.h"

TMarloSite::TMarloSite(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("Site");
  IPAddress = new TStringAttribute(GetAttributeManager(), "IPAddress");
  HostName = new TStringAttribute(GetAttributeManager(), "HostName");
  LastProject = new TStringAttribute(GetAttributeManager(), "LastProject");
  SiteName = new TStringAttribute(GetAttributeManager(), "SiteName");
}

std::string TMarloSite::GetHost() {
  const std::string host = HostName->GetAsString();
  return host.empty() ? IPAddress->GetAsString() : host;
}

void TMarloSite::SetAsLocalHost() {
  IPAddress->SetAsString(std::string());
  HostName->SetAsString("localhost");
  SiteName->SetAsString(LocalComputerName());
}

TCustomFlashObject* TMarloSiteManager::GenericAdd() { return NewFlash<TMarloSite>(GetOwner()->GetWorkSpace()); }

TMarloSite* TMarloSiteManager::Add() {
  auto* site = NewFlash<TMarloSite>(GetOwner()->GetWorkSpace());
  Append(site);
  return site;
}

TMarloSite* TMarloSiteManager::GetSite(int Index) { return dynamic_cast<TMarloSite*>(GetItem(Index)); }

namespace {
template <class Get>
TMarloSite* FindSite(TMarloSiteManager* Sites, const std::string& Text, Get Attribute) {
  for (int i = 0; i < Sites->GetCount(); ++i)
    if (TMarloSite* s = Sites->GetSite(i); s && Attribute(s)->GetAsString() == Text) return s;
  return nullptr;
}
}  // namespace

TMarloSite* TMarloSiteManager::ItemBySiteName(const std::string& Name) {
  return FindSite(this, Name, [](TMarloSite* s) { return s->SiteName; });
}

TMarloSite* TMarloSiteManager::ItemByHostName(const std::string& Name) {
  return FindSite(this, Name, [](TMarloSite* s) { return s->HostName; });
}

TMarloSite* TMarloSiteManager::ItemByIPAddress(const std::string& Address) {
  return FindSite(this, Address, [](TMarloSite* s) { return s->IPAddress; });
}

TMarloSiteDetails::TMarloSiteDetails(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("MarloSites");
  Sites = new TMarloSiteManager(GetCollectionManager(), "Sites");
}

TOIDAttribute* TMarloSitesWorkspace::NewOID(TCustomFlashObject*) {
  static int32_t counter = 0;
  auto* oid = new TStringOid(nullptr, "OID");
  oid->SetID("BLANK" + std::to_string(++counter));
  return oid;
}

bool TMarloSitesWorkspace::AcceptsClass(TCustomFlashObject* Object) {
  return Object && Object->InheritsFrom(TMarloSiteDetails::StaticClass());
}

std::string LocalComputerName() {
  char name[256] = {};
  if (::gethostname(name, sizeof(name) - 1) != 0) return std::string();
  return std::string(name).substr(0, 15);
}
