/*
 * Builds the object tree under a server workspace's root and answers project-wide questions on it:
 * free network numbers, units by serial number, open networks and the active project. Constructors
 * hang attributes and collections on each object, and loads and saves then go through the storage
 * calls with a verb naming the operation. Projects reach up to their installation for what they
 * can't tell alone, such as open networks before their own network list is filled. Project saves
 * pass through a lock count that can hold them back until the outermost bracket closes.
 */
#include "QVA_TKelvoInstallation.h"

#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_ProjectSaveScope.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TQMXGraphic.h"

QVA_REGISTER_CLASS(TKelvoInstallation);
QVA_REGISTER_CLASS(TInstallationDetail);
QVA_REGISTER_CLASS(TInstaller);
QVA_REGISTER_CLASS(TProject);
QVA_REGISTER_CLASS(TProjectGraphics);

namespace {
// Every server workspace gets an installation as its root, and the
// installation's messages are known before anything can show them.
const bool InstallationModuleStarted = [] {
  TMarloWorkSpace::InstallationMaker() = [](TMarloWorkSpace* WorkSpace) -> TCustomFlashObject* {
    return NewFlash<TKelvoInstallation>(WorkSpace);
  };
  TErrorManager& errors = ErrorManager();
  // An error is registered only when its number is not yet known, so an earlier registration of
  // 3033 or 3034 keeps its text.
  if (!errors.GetErrorByNumber(SystemProjectMissingMessage, false))
    errors.RegisterError(SystemProjectMissingMessage, SystemProjectMissingMessage,
                         "System Project is Missing from this Marlo Installation, cannot proceed", mtError);
  if (!errors.GetErrorByNumber(ProjectNameUpdateFailedMessage, false))
    errors.RegisterError(ProjectNameUpdateFailedMessage, ProjectNameUpdateFailedMessage,
                         "Updating of Project Name failed for unit %1", mtError);
  return true;
}();
}  // namespace

// ---------------------------------------------------------------------------

TInstaller::TInstaller(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  // The attribute is called "Name", unlike the field, so a lookup by attribute name must use
  // "Name".
  InstallerName = new TStringAttribute(GetAttributeManager(), "Name");
}

TInstallationDetail::TInstallationDetail(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  SystemLocation = new TStringAttribute(am, "SystemLocation");
  HardwarePlatform = new TStringAttribute(am, "HardwarePlatform");
  HostName = new TStringAttribute(am, "HostName", "<unknown>");
  // Until a host name is loaded or set, readers get this text instead of an empty one.
  HostName->SetAsString("<unknown>");
  OSName = new TStringAttribute(am, "OSName");
  OSVersion = new TStringAttribute(am, "OSVersion");
  HardwareLocation = new TStringAttribute(am, "HardwareLocation");
  MaintenanceEmail = new TStringAttribute(am, "MaintenanceEmail");
  Installer = new TObjectAttribute(am, "Installer");
  Installer->SetFlashObject(NewFlash<TInstaller>(AWorkSpace));
}

TProjectGraphics::TProjectGraphics(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  Project = new TObjectReferenceAttribute(GetAttributeManager(), "Project");
  QMXGraphics = new TQMXGraphicCollection(GetCollectionManager(), "QMXGraphics");
  // Gives the collection its way back to the graphics object that holds it.
  QMXGraphics->SetParentProjectGraphics(this);
}

// ---------------------------------------------------------------------------

TProject::TProject(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  SetName("Project");
  Networks = new TKelvoNetworkManager(GetCollectionManager(), "Networks");
  // Starts without an object; GetGraphics makes one on first use.
  Graphics = new TObjectAttribute(GetAttributeManager(), "Graphics");
}

TProject::~TProject() { BeforeDestruction(); }

// Null when the parent is missing or is no installation, so callers test the result.
TKelvoInstallation* TProject::Installation() { return dynamic_cast<TKelvoInstallation*>(GetParent()); }

// With 254 and 253 taken the result is 252. Numbers 0 and 255 are never offered, and when 1 to 254
// are all in use the call throws instead of returning a marker value.
int32_t TProject::GetFirstAvailableNetworkNumber() {
  for (int32_t number = 254; number >= 1; --number)
    if (!Networks->NetworkByNetworkNumber(number)) return number;
  throw ENoAvailableNetworkNumbers("No more networks can be added to this project");
}

// Networks are searched in list order, so if two hold the same serial number the unit in the
// earlier network is returned.
TKELVOUnit* TProject::UnitBySerialNumber(const std::string& Serial) {
  for (int i = 0; i < Networks->GetCount(); ++i)
    if (TKELVOUnit* unit = Networks->GetItem(i)->Units->UnitBySerialNumber(Serial)) return unit;
  return nullptr;
}

bool TProject::HasOpenNetworks() {
  // An empty network list says nothing about the server's state, so the installation's list of
  // projects with open networks decides; without an installation the answer is false.
  if (Networks->GetCount() == 0) {
    TKelvoInstallation* installation = Installation();
    return installation && installation->ProjectHasOpenNetworks(this);
  }
  for (int i = 0; i < Networks->GetCount(); ++i)
    if (Networks->GetItem(i)->GetInterfaceState().find("running") != std::string::npos) return true;
  return false;
}

bool TProject::HasAllNetworksOpen() {
  // With no networks to inspect this gives the same answer as HasOpenNetworks: being on the
  // installation's list is enough.
  if (Networks->GetCount() == 0) {
    TKelvoInstallation* installation = Installation();
    return installation && installation->ProjectHasOpenNetworks(this);
  }
  for (int i = 0; i < Networks->GetCount(); ++i)
    if (Networks->GetItem(i)->GetInterfaceState().find("running") == std::string::npos) return false;
  return true;
}

void TProject::SetActiveProject(bool Value) {
  // Clearing has to come before Active is set, because it resets every project of the
  // installation, this one included. Passing false leaves the other projects as they are.
  if (Value)
    if (TKelvoInstallation* installation = Installation()) installation->Projects->ClearActiveProject();
  Active = Value;
  Changed();
}

std::string TProject::GetStatusAsString() {
  switch (Status) {
    case psLoaded:
      return "Loaded";
    case psStarted:
      return "Started";
    default:
      return "Unloaded";
  }
}

TProjectGraphics* TProject::GetGraphics() {
  // Made on first request with its reference back to this project, then kept in the attribute so
  // later calls return the same object.
  if (!Graphics->GetFlashObject()) {
    auto* graphics = NewFlash<TProjectGraphics>(GetWorkSpace());
    graphics->Project->SetFlashObject(this);
    Graphics->SetFlashObject(graphics);
  }
  return dynamic_cast<TProjectGraphics*>(Graphics->GetFlashObject());
}

void TProject::ReplaceUnitsWithCorrectTypes() {
  for (int i = 0; i < Networks->GetCount(); ++i) Networks->GetItem(i)->ReplaceUnitsWithCorrectTypes();
}

void TProject::EndSaveLock() {
  QVAAssert(SaveLockCount >= 1, "EndSaveLock without a matching BeginSaveLock");
  --SaveLockCount;
  // Only the outermost bracket saves. Two begins, a "ProjectSave" and one end leave the count at 1
  // and write nothing; the second end brings it to 0 and saves once, however many saves were held.
  // The flag is cleared first, so it is already down if the save throws.
  if (SaveLockCount == 0 && SavePending) {
    SavePending = false;
    TMarloObject::StorageSave({"ProjectSave"});
  }
}

TProjectSaveScope::~TProjectSaveScope() {
  // Destructors are noexcept by default, so an exception escaping from here would terminate the
  // program; it is caught and reported later instead.
  try {
    End();
  } catch (...) {
    ReportCaughtExceptionLater("Saving the project");
  }
}

void TProject::StorageSave(const TVerbs& Verbs) {
  // Inside a bracket a "ProjectSave" only sets the flag. A save with other verbs runs at once and
  // drops the held one, so the closing bracket writes nothing unless another "ProjectSave"
  // follows.
  if (SaveLockCount > 0) {
    if (IsInVerbs("ProjectSave", Verbs)) {
      SavePending = true;
      return;
    }
    SavePending = false;
  }
  TMarloObject::StorageSave(Verbs);
}

TProject* TProjectManager::Add() {
  auto* project = NewFlash<TProject>(GetOwner() ? GetOwner()->GetWorkSpace() : nullptr);
  // A project never takes a server identifier: commands name it by its name.
  project->Get_OID()->Lock();
  Append(project);
  return project;
}

TCustomFlashObject* TProjectManager::GenericAdd() {
  QVAAssert(false, "Projects can only be created through TProjectManager.Add");
  return nullptr;
}

TProject* TProjectManager::GetItem(int Index) { return dynamic_cast<TProject*>(TMarloObjectManager::GetItem(Index)); }

// Letter case is ignored here, while SystemProject compares exactly: a project tagged "System" is
// found by "system" here but not there.
TProject* TProjectManager::ItemByTagName(const std::string& Name) {
  for (int i = 0; i < GetCount(); ++i)
    if (SameText(GetItem(i)->TagName->GetAsString(), Name)) return GetItem(i);
  return nullptr;
}

void TProjectManager::ClearActiveProject() {
  for (int i = 0; i < GetCount(); ++i) {
    GetItem(i)->Active = false;
    GetItem(i)->Changed();
  }
}

// ---------------------------------------------------------------------------

TKelvoInstallation::TKelvoInstallation(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  SetName("Installation");
  TAttributeManager* am = GetAttributeManager();
  Projects = new TProjectManager(GetCollectionManager(), "Projects");
  ProjectsWithOpenNetworks = new TProjectReferenceManager(GetCollectionManager(), "ProjectsWithOpenNetworks");
  // The catalogues sit in plain pointers outside the attributes and collections, so the destructor
  // frees them itself.
  FUnitCatalog = NewFlash<TMarloUnitCatalog>(AWorkSpace);
  FPatchCatalog = NewFlash<TMarloPatchCatalog>(AWorkSpace);
  Version = new TStringAttribute(am, "Version");
  Modified = new TStringAttribute(am, "Modified");
  InstallationDetail = new TObjectAttribute(am, "InstallationDetail");
  InstallationDetail->SetFlashObject(NewFlash<TInstallationDetail>(AWorkSpace));
  // Passes changes of the host details on as changes of the installation. The handler captures
  // this, which is why the destructor detaches it before anything else is torn down.
  InstallationDetail->OnAttributeChange = [this](TObject*) { DetailsChanged(); };
}

TKelvoInstallation::~TKelvoInstallation() {
  BeforeDestruction();
  InstallationDetail->OnAttributeChange = nullptr;
  if (FUnitCatalog) FUnitCatalog->Free();
  if (FPatchCatalog) FPatchCatalog->Free();
  FUnitCatalog = nullptr;
  FPatchCatalog = nullptr;
}

void TKelvoInstallation::LoadHostInformation() { StorageLoad({"InstallationLoadHostAttributes"}); }

bool TKelvoInstallation::LoadProjects() {
  // Projects are read first because the second list refers to them. The result is true on every
  // normal return, so it carries no information about what was loaded.
  StorageLoad({"Projects"});
  LoadListOfProjectsWithOpenNetworks();
  return true;
}

void TKelvoInstallation::LoadListOfProjectsWithOpenNetworks() { StorageLoad({"ProjectsWithOpenNetworks"}); }

TProject* TKelvoInstallation::SystemProject() {
  for (int i = 0; i < Projects->GetCount(); ++i)
    if (Projects->GetItem(i)->TagName->GetAsString() == "system") return Projects->GetItem(i);
  return nullptr;
}

bool TKelvoInstallation::ProjectHasOpenNetworks(TProject* Project) {
  // A null project or one without a tag name counts as having no open networks.
  if (!Project || Project->TagName->GetAsString().empty()) return false;
  return ProjectsWithOpenNetworks->IndexOf(Project) >= 0;
}

void TKelvoInstallation::CloseAllNetworks() {
  for (int i = 0; i < Projects->GetCount(); ++i) {
    TProject* project = Projects->GetItem(i);
    // Each project is stopped through storage before its local networks are marked "closed", a
    // text without "running", so the open-network queries turn false without re-reading the
    // networks.
    project->StorageLoad({"ProjectStop"});
    project->Changed();
    for (int j = 0; j < project->Networks->GetCount(); ++j) {
      TKelvoNetwork* network = project->Networks->GetItem(j);
      network->SetInterfaceState("closed");
      network->Changed();
    }
  }
  // Projects with an empty network list take their answer from this list, so it is read again and
  // every project is then notified a second time.
  StorageLoad({"ProjectsWithOpenNetworks"});
  for (int i = 0; i < Projects->GetCount(); ++i) Projects->GetItem(i)->Changed();
}
