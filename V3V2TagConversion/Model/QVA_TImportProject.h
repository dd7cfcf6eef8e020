// One version-2 project becomes a server project: its tag database and unit
// table are checked whole, turned into model objects, written as the
// project file and uploaded; the server loads the project and every unit's
// memory is written raw into its database unit.
#pragma once

#include <map>
#include <string>

#include "QVA_TBaseImport.h"
#include "QVA_TStringList.h"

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
  // Network, application and group addresses of one byte, no network
  // address twice; raises naming the tag file and the item.
  void CheckTagAddresses();
  void CreateUnits();
  // Uploads the project file and writes the units' memory; Replaced says
  // the server's old project was deleted for it, which a failure reports.
  void FinaliseProject(const std::string& XML, bool Replaced);
  // Units whose memory could not be written join Unwritten.
  void PopulateUnitsForNetwork(TKelvoNetwork* Network, TStringList& Unwritten);
  // Takes the project built for the file out of the installation.
  void DropProject();

  std::string ProjectFolder() const;
  std::string TableFileName() const;

  struct TUnitRecord {
    std::string NetDesc, UnitAdd, UnitType, Name, Data;
    int32_t Key = 0, Address = 0;
  };
  bool FTableFound = false;
  std::vector<TUnitRecord> FUnits;
};

void ImportProject(const std::string& ProjectName, std::string& Errors, std::string& Warnings,
                   TMarloWorkSpace* WorkSpace, bool Overwrite);
