// The root of a server workspace: the installation with its host details,
// the server's projects and their collections, and the unit and patch
// catalogues it owns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QVA_ObjectAttribute.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloObject.h"

class TKelvoInstallation;
class TProject;
class TKelvoNetworkManager;
class TMarloUnitCatalog;
class TMarloPatchCatalog;
class TKELVOUnit;
class TQMXGraphicCollection;

QVA_DECLARE_EXCEPTION(ENoAvailableNetworkNumbers, Exception);

class TInstaller : public TMarloObject {
  QVA_CLASS(TInstaller, TMarloObject)
public:
  explicit TInstaller(TFlashWorkSpace* AWorkSpace = nullptr);
  TStringAttribute* InstallerName;
};

class TInstallationDetail : public TMarloObject {
  QVA_CLASS(TInstallationDetail, TMarloObject)
public:
  explicit TInstallationDetail(TFlashWorkSpace* AWorkSpace = nullptr);
  TInstaller* GetInstaller() { return dynamic_cast<TInstaller*>(Installer->GetFlashObject()); }

  TStringAttribute* SystemLocation;
  TStringAttribute* HardwarePlatform;
  TStringAttribute* HostName;
  TStringAttribute* OSName;
  TStringAttribute* OSVersion;
  TStringAttribute* HardwareLocation;
  TStringAttribute* MaintenanceEmail;
  TObjectAttribute* Installer;
};

class TProjectGraphics : public TMarloObject {
  QVA_CLASS(TProjectGraphics, TMarloObject)
public:
  explicit TProjectGraphics(TFlashWorkSpace* AWorkSpace = nullptr);
  TObjectReferenceAttribute* Project;
  // The project's label graphics.
  TQMXGraphicCollection* QMXGraphics;
};

enum TProjectStatus : uint8_t { psUnloaded = 0, psLoaded = 1, psStarted = 2 };

class TProject : public TMarloObject {
  QVA_CLASS(TProject, TMarloObject)
public:
  explicit TProject(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TProject() override;

  TKelvoInstallation* Installation();
  void GetDefaultRepresentation(std::string& Text) override { Text = TagName->GetAsString(); }

  // 254 downwards: the highest number no network of the project has.
  int32_t GetFirstAvailableNetworkNumber();
  TKELVOUnit* UnitBySerialNumber(const std::string& Serial);
  bool HasOpenNetworks();
  bool HasAllNetworksOpen();
  void SetActiveProject(bool Value);
  std::string GetStatusAsString();
  TProjectGraphics* GetGraphics();
  void ReplaceUnitsWithCorrectTypes();

  // Saves with "ProjectSave" inside a bracket are held back and run once
  // when the outermost bracket closes.
  void BeginSaveLock() { ++SaveLockCount; }
  void EndSaveLock();
  using TMarloObject::StorageSave;
  void StorageSave(const TVerbs& Verbs) override;

  // The project's "Description" is the one every server object carries.
  TKelvoNetworkManager* Networks;
  TObjectAttribute* Graphics;

  bool Active = false;
  TProjectStatus Status = psUnloaded;
  bool NetworksLoaded = false;
  // Why networks of the last project document read were left out, one line
  // each naming the network; the explorer shows them.
  std::vector<std::string> SkippedNetworks;
  std::string ProjectNewName;
  int32_t SaveLockCount = 0;
  bool SavePending = false;
};

class TProjectManager : public TMarloObjectManager {
  QVA_CLASS(TProjectManager, TMarloObjectManager)
public:
  using TMarloObjectManager::TMarloObjectManager;
  TProject* Add();
  // Projects are made by Add only.
  TCustomFlashObject* GenericAdd() override;
  TProject* GetItem(int Index);
  TProject* ItemByTagName(const std::string& Name);
  void ClearActiveProject();
};

class TProjectReferenceManager : public TMarloReferenceManager<TProject> {
  QVA_CLASS(TProjectReferenceManager, TFlashObjectReferenceCollection)
public:
  using TMarloReferenceManager::TMarloReferenceManager;
};

class TKelvoInstallation : public TMarloObject {
  QVA_CLASS(TKelvoInstallation, TMarloObject)
public:
  explicit TKelvoInstallation(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKelvoInstallation() override;

  void LoadHostInformation();
  bool LoadProjects();
  void LoadListOfProjectsWithOpenNetworks();
  // The project tagged exactly "system".
  TProject* SystemProject();
  bool ProjectHasOpenNetworks(TProject* Project);
  void CloseAllNetworks();
  virtual void DetailsChanged() { Changed(); }

  TMarloUnitCatalog* GetUnitCatalog() const { return FUnitCatalog; }
  TMarloPatchCatalog* GetPatchCatalog() const { return FPatchCatalog; }
  TInstallationDetail* GetInstallationDetail() {
    return dynamic_cast<TInstallationDetail*>(InstallationDetail->GetFlashObject());
  }

  TProjectManager* Projects;
  TProjectReferenceManager* ProjectsWithOpenNetworks;
  TStringAttribute* Version;
  TStringAttribute* Modified;
  TObjectAttribute* InstallationDetail;
  // Set once the server's list of projects has been read.
  bool ProjectsLoaded = false;
  // Why records of the last project listing were left out, one line each
  // naming the record; the explorer shows them.
  std::vector<std::string> SkippedProjects;

private:
  TMarloUnitCatalog* FUnitCatalog = nullptr;
  TMarloPatchCatalog* FPatchCatalog = nullptr;
};

// Numbered messages of the installation model.
inline constexpr int32_t SystemProjectMissingMessage = 3033;
inline constexpr int32_t ProjectNameUpdateFailedMessage = 3034;
