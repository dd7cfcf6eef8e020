/*
 * Keeps the list of server sites and writes it to the user's "marlosites.xml". TMarloSiteDetails
 * holds the collection of sites, and the collection makes new ones in its owner's workspace.
 * TMarloSitesWorkspace gives out the object identifiers and accepts the details class and its
 * descendants. To save, SaveSitesListToXML takes the details from the application manager, has
 * MarloSitesXML turn them into text and puts the finished file in place of the old one.
 */
#include "QVA_TMarloSites.h"

#include <unistd.h>

#include <fstream>

#include "QVA_DialogService.h"
#include "QVA_Dialogs.h"
#include "QVA_FlashOID.h"
#include "QVA_Files.h"
#include "QVA_UserFiles.h"
#include "QVA_TApplicationManager.h"

TMarloSite::TMarloSite(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("Site");
  // MarloSitesXML uses the attributes' names as element names, so renaming one here changes the
  // file's format.
  IPAddress = new TStringAttribute(GetAttributeManager(), "IPAddress");
  HostName = new TStringAttribute(GetAttributeManager(), "HostName");
  LastProject = new TStringAttribute(GetAttributeManager(), "LastProject");
  SiteName = new TStringAttribute(GetAttributeManager(), "SiteName");
}

std::string TMarloSite::GetHost() {
  const std::string host = HostName->GetAsString();
  return host.empty() ? IPAddress->GetAsString() : host;
}

// The address is cleared so that no earlier one stays beside "localhost"; LastProject keeps its
// value.
void TMarloSite::SetAsLocalHost() {
  IPAddress->SetAsString(std::string());
  HostName->SetAsString("localhost");
  SiteName->SetAsString(LocalComputerName());
}

// Makes a site but does not append it, unlike Add.
TCustomFlashObject* TMarloSiteManager::GenericAdd() { return NewFlash<TMarloSite>(GetOwner()->GetWorkSpace()); }

TMarloSite* TMarloSiteManager::Add() {
  auto* site = NewFlash<TMarloSite>(GetOwner()->GetWorkSpace());
  Append(site);
  return site;
}

TMarloSite* TMarloSiteManager::GetSite(int Index) { return dynamic_cast<TMarloSite*>(GetItem(Index)); }

namespace {
// The search behind the three ItemBy methods; Attribute picks the field to compare. The match is
// exact, letter case included, and the first of several wins. An empty Text finds the first site
// whose field is empty, such as the IPAddress after SetAsLocalHost.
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
  // Static, so the numbers run on across workspaces: the first object of a second workspace does
  // not start again at "BLANK1".
  static int32_t counter = 0;
  auto* oid = new TStringOid(nullptr, "OID");
  oid->SetID("BLANK" + std::to_string(++counter));
  return oid;
}

bool TMarloSitesWorkspace::AcceptsClass(TClass Class) {
  return Class && Class->InheritsFrom(TMarloSiteDetails::StaticClass());
}

std::string LocalComputerName() {
  // The zeroed buffer and the size less one keep a terminating null at the end, even if the system
  // cuts a long name without adding one.
  char name[256] = {};
  if (::gethostname(name, sizeof(name) - 1) != 0) return std::string();
  return std::string(name).substr(0, 15);
}

namespace {
// One pass over the characters, so the ampersand of an escape just put in is not escaped again.
std::string EscapeSiteValue(const std::string& Text) {
  std::string out;
  for (char c : Text) {
    switch (c) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}
}  // namespace

// Null Details gives a document with an empty list of sites.
std::string MarloSitesXML(TMarloSiteDetails* Details) {
  std::string xml = "<MarloSites>\r\n<Sites>\r\n";
  for (int i = 0; Details && i < Details->Sites->GetCount(); ++i) {
    TMarloSite* site = Details->Sites->GetSite(i);
    if (!site) continue;
    xml += "<Site>\r\n";
    for (TStringAttribute* a : {site->IPAddress, site->HostName, site->LastProject, site->SiteName}) {
      const std::string& name = a->GetName();
      xml += "<" + name + ">" + EscapeSiteValue(a->GetAsString()) + "</" + name + ">\r\n";
    }
    xml += "</Site>\r\n";
  }
  xml += "</Sites>\r\n</MarloSites>\r\n";
  return xml;
}

void SiteErrorBox(const std::string& Text) {
  TMessageBoxRequest request;
  request.Caption = "Error";
  request.Text = Text;
  request.Buttons = {mbOK};
  request.DefaultButton = mbOK;
  DialogService().MessageBox(request);
}

bool SaveSitesListToXML() {
  try {
    TamgSkerry* amg = amgSkerry();
    if (!amg || !amg->SiteDetails) throw Exception("No sites");
    const std::string file = UserFile("marlosites.xml");
    // The text goes to a file beside the target, which is not touched before the rename, so an
    // exception up to there leaves the old list as it was.
    const std::string temp = file + ".tmp";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << MarloSitesXML(amg->SiteDetails);
      if (!out) throw Exception("Cannot write");
    }
    // The block above has closed the stream by now, so the buffered text is handed over before the
    // file takes its final name.
    if (std::rename(temp.c_str(), file.c_str()) != 0) throw Exception("Cannot write");
    return true;
  } catch (const std::exception&) {
    SiteErrorBox("Failed to save marlosites.xml");
    return false;
  }
}

void RegisterMarloSiteErrors() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  ErrorManager().RegisterError(4789, 4789, "Delete selected site?", false, 1, 0, {"Yes", "No"}, mtConfirmation);
}
