/*
 * Builds the introduction page of a server site by filling in a template read from beside the
 * program. GetHTML gives an empty page in basic mode or when the template cannot be read.
 * Otherwise it puts in the default interface first and leaves the other placeholders to
 * FillDetails. An object that is not an installation still gets its page, with a dash in place of
 * each detail.
 */
#include "QVA_TInstallationHTMLRenderer.h"

#include "QVA_SkerryPreferences.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKelvoInstallation.h"

namespace {

std::string ValueOf(TFlashAttribute* Attribute) { return Attribute ? Attribute->GetAsString() : std::string(); }

// The site's details as the server gave them; whatever the server sends is
// escaped before it joins the page.
std::string FillDetails(std::string Page, TKelvoInstallation* Installation) {
  // Each link may be missing: without an installation detail is null, and without a detail
  // installer is null, so the table below tests both before reading.
  TInstallationDetail* detail = Installation ? Installation->GetInstallationDetail() : nullptr;
  TInstaller* installer = detail ? detail->GetInstaller() : nullptr;
  std::string projects;
  if (Installation)
    for (int i = 0; i < Installation->Projects->GetCount(); ++i) {
      const std::string tag = Installation->Projects->GetItem(i)->TagName->GetAsString();
      // The server's own project is no project of the user's.
      if (tag == "system") continue;
      // The separator goes in only once a tag is there, so tags "system", "A" and "B" give "A, B".
      projects += (projects.empty() ? "" : ", ") + tag;
    }
  // The system's name and version are joined by a space that Trim removes when either is empty;
  // with both empty the text is empty and becomes a dash below.
  const std::pair<const char*, std::string> values[] = {
      {"!SYSTEMLOCATION!", detail ? ValueOf(detail->SystemLocation) : std::string()},
      {"!HOSTNAME!", detail ? ValueOf(detail->HostName) : std::string()},
      {"!HARDWAREPLATFORM!", detail ? ValueOf(detail->HardwarePlatform) : std::string()},
      {"!HARDWARELOCATION!", detail ? ValueOf(detail->HardwareLocation) : std::string()},
      {"!OSNAME!", detail ? Trim(ValueOf(detail->OSName) + " " + ValueOf(detail->OSVersion)) : std::string()},
      {"!MAINTENANCEEMAIL!", detail ? ValueOf(detail->MaintenanceEmail) : std::string()},
      {"!INSTALLERNAME!", installer ? ValueOf(installer->InstallerName) : std::string()},
      {"!PROJECTS!", projects},
  };
  for (const auto& [placeholder, value] : values)
    Page = StringReplaceAll(std::move(Page), placeholder, HTMLEscape(value.empty() ? std::string("-") : value));
  return Page;
}

}  // namespace

std::string TInstallationHTMLRenderer::PortText() {
  const TSkerryPreferences& p = SkerryPreferences();
  if (LowerCase(p.DefaultInterfaceType->GetValue()).find("serial") != std::string::npos)
    return "HIF/" + p.DefaultCOMPort->GetValue();
  return "KNI/" + p.DefaultKNIAddress->GetValue();
}

std::string TInstallationHTMLRenderer::GetHTML() {
  const std::string port = PortText();
  if (amgSkerry() && amgSkerry()->BasicMode) return std::string();
  std::string page;
  if (!ReadTemplate(TemplateName, page)) return std::string();
  page = StringReplaceAll(std::move(page), "!COMPORT!", HTMLEscape(port));
  return FillDetails(std::move(page), dynamic_cast<TKelvoInstallation*>(FlashObject));
}
