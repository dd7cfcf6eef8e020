// The server sites the program can open: the local machine or a remote host
// by name or IPv4 address, kept in the user's "marlosites.xml".
#pragma once

#include <string>

#include "QVA_FlashAttributeKinds.h"
#include "QVA_FlashCollection.h"
#include "QVA_FlashWorkSpaces.h"
#include "QVA_TMarloObject.h"

class TMarloSite : public TKELVONonPersistantObject {
  QVA_CLASS(TMarloSite, TKELVONonPersistantObject)
public:
  explicit TMarloSite(TFlashWorkSpace* AWorkSpace = nullptr);

  TStringAttribute* IPAddress;
  TStringAttribute* HostName;
  TStringAttribute* LastProject;
  TStringAttribute* SiteName;

  std::string GetSiteName() { return SiteName->GetAsString(); }
  // "HostName" when it is set, else "IPAddress".
  std::string GetHost();
  // The local machine: "localhost", named after the computer (at most 15 characters).
  void SetAsLocalHost();
};

class TMarloSiteManager : public TQVACollection {
  QVA_CLASS(TMarloSiteManager, TQVACollection)
public:
  using TQVACollection::TQVACollection;

  TCustomFlashObject* GenericAdd() override;
  TMarloSite* Add();
  TMarloSite* GetSite(int Index);
  TMarloSite* ItemBySiteName(const std::string& Name);
  TMarloSite* ItemByHostName(const std::string& Name);
  TMarloSite* ItemByIPAddress(const std::string& Address);
};

class TMarloSiteDetails : public TKELVONonPersistantObject {
  QVA_CLASS(TMarloSiteDetails, TKELVONonPersistantObject)
public:
  explicit TMarloSiteDetails(TFlashWorkSpace* AWorkSpace = nullptr);
  TMarloSiteManager* Sites;
};

class TMarloSitesWorkspace : public TManagedWorkSpace {
  QVA_CLASS(TMarloSitesWorkspace, TManagedWorkSpace)
public:
  std::string GetID() override { return FID; }
  void SetID(const std::string& Value) override { FID = Value; }
  // "BLANK" and a process-wide counter from 1.
  TOIDAttribute* NewOID(TCustomFlashObject* Object) override;
  bool AcceptsClass(TClass Class) override;

private:
  std::string FID;
};

// The computer's name as the system reports it, cut to 15 characters.
std::string LocalComputerName();

// The sites file as it is written: no XML declaration, one element per
// line, no indentation, CR LF line ends, values with &quot; &amp; &lt; &gt;.
std::string MarloSitesXML(TMarloSiteDetails* Details);
// Writes the application manager's sites to the user's "marlosites.xml";
// a failure is reported ("Failed to save marlosites.xml") and the
// program goes on. False when it failed.
bool SaveSitesListToXML();
// Registers the sites' numbered messages; later calls do nothing.
void RegisterMarloSiteErrors();
// A plain error box with OK, as the site dialogs show their refusals.
void SiteErrorBox(const std::string& Text);
