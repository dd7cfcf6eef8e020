// One server project becomes a version-2 project: its tags go into the tag
// library, every unit of a type version 2 knows becomes a record of the unit
// table with its memory read raw from the server, and the topology map, the
// folded transactions and the completed tag file follow.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QVA_TBaseObject.h"
#include "QVA_TStringList.h"
#include "QVA_V2TopologyGenerator.h"

class TMarloWorkSpace;
class TProject;
class TKelvoNetwork;
class TKELVOApplication;
class TKelvoGroup;
class TKELVOUnit;
class TDbfTable;
class TImportExportMarloHelper;

class TExportProject : public TObject {
  QVA_CLASS(TExportProject, TObject)
public:
  TExportProject();
  ~TExportProject() override;

  std::string ProjectName;
  std::string ShortName;
  int32_t NextNetworkKey = 9489;
  bool Overwrite = false;
  TMarloWorkSpace* WorkSpace = nullptr;
  TProject* Project = nullptr;
  TKelvoNetwork* LocalNetwork = nullptr;
  std::string NetworkName;
  TStringList NetworkNames, LevelNames, AppLevels;
  std::string ErrorText;

  void Execute();
  TKelvoNetwork* GetLocalNetwork();

  // The project folder "<projects folder><SHORT>/" a name is exported to.
  static std::string ExportFolder(const std::string& ProjectName);

private:
  void InternalRun();
  // Raises, before anything of the project is written, naming the first
  // network, application, group or level whose name an export and an import
  // would not give back as it is.
  void CheckNames();
  void OpenV3Project();
  void CreateProject();
  void CreateNetworks();
  void CreateLocalNetwork();
  void CreateV2Network(TKelvoNetwork* Network);
  void CreateApplications(TKelvoNetwork* Network);
  void CreateGroups(TKELVOApplication* Application, const std::string& A);
  void CreateLevels(TKelvoGroup* Group, const std::string& A, const std::string& G);
  void CreateUnits();
  // false when the server gives no whole memory for the unit.
  bool LoadRawData(TImportExportMarloHelper& Helper, TKELVOUnit* Unit, std::string& Block1, std::string& Block2);
  void MoveIntoPlace(const std::string& Apart, const std::string& Projects);
  void GetNetworkKeys();
  void GenerateTopology();
  void ConvertTrnToTag();
  void UpdateV2TagFile();
  int32_t GenerateNetworkKey(TKelvoNetwork* Network);
  std::string V2Name(TKelvoNetwork* Network) const;
  std::string Folder() const;

  // The version-2 name of each network, in project order ("Local Network"
  // for the local one until the tag file is completed).
  std::vector<std::string> FV2Names;
  std::unique_ptr<TV2TopologyGenerator> FTopologyGenerator;
};

void ExportProject(const std::string& ProjectName, std::string& Errors, TMarloWorkSpace* WorkSpace, bool Overwrite);
