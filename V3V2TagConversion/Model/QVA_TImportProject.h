// One version-2 project becomes a server project: its tag database and unit
// table are checked whole, turned into model objects, written as the
// project file and uploaded; the server loads the project and every unit's
// memory is written raw into its database unit.
#pragma once

#include <map>
#include <string>

#include "QVA_TBaseImport.h"

class TProject;
class TKelvoNetwork;
class TKELVOApplication;
class TKelvoGroup;

class TImportProject : public TBaseImport {
  QVA_CLASS(TImportProject, TBaseImport)
public:
  bool Overwrite = false;
  TProject* Project = nullptr;

protected:
  void InternalRun() override;

private:
  // Reads and checks every version-2 file of the project before anything
  // on the server changes; the unit data is kept for the raw-data step.
  void CheckV2Files();
  void CreateProject();
  void CreateNetworks();
  void CreateApplications(TKelvoNetwork* Network);
  void CreateGroups(TKelvoNetwork* Network, TKELVOApplication* Application);
  void CreateLevels(TKelvoNetwork* Network, TKELVOApplication* Application, TKelvoGroup* Group);
  void AddNonLightingApplications(TKelvoNetwork* Network);
  void UpdateNetworkInterface();
  std::string CreateUnits();
  void FinaliseProject();
  void PopulateUnitsForNetwork(TKelvoNetwork* Network);

  std::string ProjectFolder() const;
  std::string TableFileName() const;

  struct TUnitRecord {
    std::string NetDesc, UnitAdd, UnitType, Name, Data;
  };
  bool FTableFound = false;
  std::vector<TUnitRecord> FUnits;
};

void ImportProject(const std::string& ProjectName, std::string& Errors, std::string& Warnings,
                   TMarloWorkSpace* WorkSpace, bool Overwrite);
