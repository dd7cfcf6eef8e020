// The agent of a network: creating, opening, closing, saving, deleting and
// renumbering it on the server, its status, its reload from the server
// database, new units, the bus power calculation, cancelling programming
// locks, and the model of the units on the bus (the physical model) built
// from the server's network tree.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "QVA_MarloAttributes.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TMarloObject.h"

class TKELVOApplication;
class TKELVOUnit;
class TProject;

// Numbered messages of the network agent.
inline constexpr const char* NetworkStatusUnknownText = "Status Unknown";  // 64787
inline constexpr const char* NetworkClosedText = "closed";                 // 65104
inline constexpr const char* NetworkOpeningText = "opening";               // 65105
inline constexpr const char* NetworkRunningText = "running";               // 65106
inline constexpr const char* NoNetworkAddressText = "Could not generate a valid network address";  // 64790
inline constexpr const char* NoProjectIdentifierText = "Could not form a valid project identifier";  // 64789
inline constexpr const char* NoUnitForProjectNameText = "Can't find unit on the Network to set project name in";  // 64788

class TCachedPhysicalUnit : public TMarloObject {
  QVA_CLASS(TCachedPhysicalUnit, TMarloObject)
public:
  explicit TCachedPhysicalUnit(TFlashWorkSpace* AWorkSpace = nullptr);

  TStringAttribute* SerialNo;
  TStringAttribute* Application;
  TStringAttribute* Groups;
  TFloatAttribute* Voltage;
  TStringAttribute* Burden;
  TStringAttribute* Clock;
  TStringAttribute* Version;
  TStringAttribute* Type;
};

class TCachedPhysicalUnitManager : public TMarloObjectManager {
  QVA_CLASS(TCachedPhysicalUnitManager, TMarloObjectManager)
public:
  using TMarloObjectManager::TMarloObjectManager;
  TCachedPhysicalUnit* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCachedPhysicalUnit* GetItem(int Index) {
    return dynamic_cast<TCachedPhysicalUnit*>(TMarloObjectManager::GetItem(Index));
  }
};

// The server's tree of one network while the physical model is built from it.
class TCachedNetwork : public TMarloObject {
  QVA_CLASS(TCachedNetwork, TMarloObject)
public:
  explicit TCachedNetwork(TFlashWorkSpace* AWorkSpace = nullptr);
  TCachedPhysicalUnitManager* Units;
};

// Units of a network whose record the model cannot read are left out of a
// list: each is named by a line of UnlistedUnitLine, and the user is told of
// them once through ReportUnlistedUnits.
std::string UnlistedUnitLine(int32_t Address, const std::string& UnitType, const std::string& Why);
void ReportUnlistedUnits(const std::string& Network, const std::string& Lines);

class TKelvoNetworkMarloAgent : public TMarloAgent {
  QVA_CLASS(TKelvoNetworkMarloAgent, TMarloAgent)
public:
  using TOpenProgressEvent =
      std::function<void(TKelvoNetworkMarloAgent* Agent, TKelvoNetwork* Network, const std::string& Line)>;
  // The application's wait window: (text, animate). The shell installs it;
  // without it a new unit is found silently.
  using TExtendedDelay = std::function<void(const std::string& Text, bool Animate)>;
  static TExtendedDelay& ExtendedDelay();

  TKelvoNetworkMarloAgent() = default;

  void AgentLoad(const TVerbs& Verbs) override;
  using TMarloAgent::AgentLoad;
  void AgentSave(const TVerbs& Verbs) override;
  using TMarloAgent::AgentSave;
  void AgentDelete() override;

  TKelvoNetwork* GetNetwork();

  void GenerateAddress();
  bool CommandNetList();
  void LoadStatus();
  std::string GetInterfaceState();
  std::string GetNetworkStatus();
  void OpenNetwork();
  void CloseNetwork();
  void CancelLock();
  void CreateNetwork();
  void SetNetworkNoSyncOnOpen();
  void SaveNetwork();
  void SaveNetworkToDB();
  void UpdateNetProjectName();
  void NetworkDelete();
  void ReaddressNetwork();
  void NetLoadDB();
  void NetFlush();
  void XMLReload();
  static std::string PreProcessXML(const std::string& Xml);
  void CalculatorTest();
  void SyncForNewUnits() { NetSyncNew(-1); }
  void SyncNewUnitAt255() { NetSyncNew(255); }
  void NetSyncNew(int32_t Address);
  void SetNetworkWideLanguageLibremente();
  void LoadAllUnitApplications();
  void LoadAllUnitGroups();
  void InvokeLearn(int32_t Application) { Learn(Application, 1); }
  void CancelLearn(int32_t Application) { Learn(Application, 128); }
  void SetOnOpenProgress(TOpenProgressEvent Handler) { OnOpenProgress = std::move(Handler); }
  void BootstrapPhysicalModel();
  // Gives the units answering at Address distinct addresses; each progress
  // line of the server goes to OnMessage. Raises EUnravelUnitNotFound when no
  // unit answers there. False when the server did not finish.
  bool UnravelAddress(int32_t Address, const std::function<void(int32_t, const std::string&)>& OnMessage);
  // The comma-separated addresses that answered a ping of the network; empty
  // when the server named none.
  std::string PingUnits();
  // The unit addresses the server finds used twice on the network, as comma
  // text ("12, 40"), empty when there are none. MMICount is how many bus
  // management responses the server collects; each progress line of the
  // server goes to OnPartial. Raises ECheckUnravelFailed when the check
  // times out or the server collected too few responses.
  std::string CheckUnravelRequired(int32_t MMICount, const std::function<void(const std::string&)>& OnPartial);
  // Clears the operation statistics of a unit on the bus (a wireless
  // gateway's list of the units it reaches); false when the server did not
  // do it.
  bool ResetUnitOpStats(TKELVOUnit* Unit);
  // One phase of a unit's identification flash: the identify lines for its
  // groups and the whole identification application, sent without waiting so
  // the flashing keeps its pace whatever the server answers.
  void SendIdentifyLines(const std::vector<int32_t>& Groups, bool On);

  int32_t OwnListIndex = -1;
  TStringList NetworkNumbers;
  TStringList NetworkStates;
  TStringList InterfaceStates;
  TOpenProgressEvent OnOpenProgress;

private:
  // Says a unit was found: in the running long action, else in the wait window.
  void AnnounceNewUnit(int32_t Address);
  void OnGotNewUnit(int32_t Address, const std::string& UnitType, const std::string& Version,
                    const std::string& Serial);
  void Learn(int32_t Application, int32_t Grade);
  void MakeProjectActive();
  void SaveProject();
  std::string GetStatusValue(const std::string& Parameter);
  void SetApplicationsFromText(TKELVOUnit* Unit, const std::string& Text);
};
