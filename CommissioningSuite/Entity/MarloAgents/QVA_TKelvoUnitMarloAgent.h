// The agent of every unit model and the base of the agents of every unit
// family: it reads and writes a unit's programming through a programming
// session on the server, on the bus (network side) or in the project
// database (database side, paths beginning "/db/"). Its attributes are the
// unit's parameters under the server's names; family agents append theirs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "Commands/ProgrammingSessionCommands.h"
#include "QVA_MarloAttributes.h"
#include "QVA_TMarloAgent.h"

class TKELVOUnit;
class TKelvoNetwork;
class TKELVOApplication;
class TKelvoGroup;
class TMarloObject;
class TProject;

// Message 64872.
inline constexpr int32_t UnitProgrammingNotAllowedMessage = 64872;
inline constexpr const char* UnitProgrammingNotAllowedText =
    "This unit cannot be programmed or have programming\r\ntransferred from database to Network";
// Message 64762, the state of a unit the server did not find.
inline constexpr const char* UnitStateNotFoundText = "Not Found";

// The joined parameter text the checksum is computed over never grows beyond this.
inline constexpr size_t CRCWorkingBufferSize = 65536;

class TKelvoUnitMarloAgent : public TMarloAgent, public IMarloParameterReceiver {
  QVA_CLASS(TKelvoUnitMarloAgent, TMarloAgent)
public:
  TKelvoUnitMarloAgent();
  ~TKelvoUnitMarloAgent() override;

  TKELVOUnit* GetKelvoUnit();

  void AgentLoad(const TVerbs& Verbs) override;
  using TMarloAgent::AgentLoad;
  void AgentSave(const TVerbs& Verbs) override;
  using TMarloAgent::AgentSave;
  void BeforeSaveProgrammingInformation() override;
  void AfterLoadProgrammingInformation() override;

  // Hooks of the unit families.
  virtual void TransferNetworkToDatabase();
  virtual void GetPhysicalGroups();
  virtual std::string GetCRCParameterName() { return std::string(); }
  virtual bool ExcludeParameterFromCRC(const std::string& Name);
  virtual void LoadUnitGroupAddresses(std::string& Groups, std::string& Flags);
  // Seconds; 0 means 8000 ms.
  virtual int32_t GetProgrammingTimeout() { return 0; }
  virtual int32_t GetPSyncTimeout() { return 15; }
  virtual void FormatMarloApplication();
  virtual bool SaveProgrammingToUnitAllowed() { return true; }
  // The check pass of a load: every value of the reply the load will use
  // is checked here, before AfterLoadProgrammingInformation creates,
  // changes or saves anything. A bad value raises
  // EMarloUnitParameterFormatError naming the parameter; a family adds its
  // own values and calls the base.
  virtual void CheckServerValues();

  // Names of locks and sessions as other clients of the server see them.
  std::string GetNewLockName(bool Database);
  std::string GetNewSessionName(bool Database);

  // Session operations; Database selects the side.
  bool ParameterProgrammingLock(bool Database);
  bool ParameterProgrammingStart(bool Database, const std::string& SessionName, bool ReadOnly);
  void ParameterProgrammingLoad(bool Database, bool All);
  void ParameterProgrammingGetAll(bool Database);
  std::string ParameterProgrammingGetOne(bool Database, const std::string& Name);
  void ParameterProgrammingSetAll(bool Database);
  void ParameterProgrammingSetSingle(TQVAAttribute* Attribute, TmrcPPSet& Command);
  void ParameterProgrammingSetOne(bool Database, const std::string& Name, const std::string& Value);
  void ParameterProgrammingSave(bool Database, bool Progress);
  void ParameterProgrammingEnd(bool Database, const std::string& SessionName);
  void ParameterProgrammingUnlock(bool Database);
  void SetupProgrammingInformation(const TVerbs& Verbs);
  void StopProgrammingInformation(bool Database);
  bool SessionExists(const std::string& SessionName);
  // Sessions the server lists under the lock of this name: a session of
  // network 50 is no session of network 5.
  int32_t CountSessionsPerLock(const std::string& LockName);
  // IMarloParameterReceiver: every attribute of that name (case ignored).
  // A value the attribute cannot take is kept as the load's failure, raised
  // once the reply is read (RaiseParameterFormatError); so is a parameter
  // the reply names twice, since either value may be the unit's.
  void SetParameter(const std::string& Name, const std::string& Value) override;
  // Raises the first value refused since the last call, if any.
  void RaiseParameterFormatError();
  void SetProjectActive();
  std::string GetPhysicalAddress();
  // Empty when the network has no database unit at that address, or only
  // one the server has not stored yet.
  std::string GetDBUnitOID(TKELVOUnit* Unit);

  // Loading and saving the unit's programming.
  void LoadProgrammingInformation(const TVerbs& Verbs);
  void SaveProgrammingInformation(const TVerbs& Verbs);
  uint16_t CalcCRC();
  void UpdateCRCParameter();
  void ClearCRCParameter(const TVerbs& Verbs) { SaveCRCParameter(Verbs, 0); }
  void SaveCRCParameter(const TVerbs& Verbs, int32_t Value);
  TKELVOApplication* GetApplicationObject();
  TKELVOApplication* GetApplication2Object();
  void LoadApplications();
  void TransferDatabaseToNetwork();
  void UpdateSingleParameter(const TVerbs& Verbs);
  void AlignFirmwareVersion();
  void AlignUnit();
  void UpdateDBUnitParameters();
  void ResyncProgrammingInformation();
  void SetUnitEditedState(bool Flag);
  void SetMarloAgentEditedState(bool Flag);

  // Live unit operations the session and the physical model rely on.
  std::string QuickGet(const std::string& Name, bool PFirst);
  void EnsureTagNameIsNotBlank();
  void LoadStateInternal();
  void LoadPartname();
  void GetCachedPhysicalApplication(const std::string& Text);
  void GetCachedPhysicalGroups(const std::string& Text);
  // A "get" of one value; a parameter or object the server does not know
  // is no answer.
  std::optional<std::string> GetIfPresent(const std::string& ObjectName, const std::string& Parameter);
  void PhysicalUnitParameterSyncQuick();
  // Strict: a value the server fails to give stops the load, as a transfer
  // must not write blanks it never read.
  void LoadDatabaseUnitAttributes(bool Strict = false);
  void LoadPhysicalUnitAttributes();
  void LoadDatabaseUnitGroups();
  void GetPhysicalSerialNumber();
  void GetPhysicalApplication();
  void PhysicalUnitGetVoltage();
  std::optional<bool> LiveFlag(const std::string& Parameter, uint32_t TimeOut = 0);
  // The status page's reads: a time-out or an unknown unit is no answer.
  void ReadStatusVoltage();
  std::optional<std::string> ReadStatusParameter(const std::string& Name);
  void LoadBurden();
  void LoadClockGenActive();

  // Syncs; errors of the first two reach the caller.
  void PhysicalUnitSync();
  void PhysicalUnitParameterSync(int32_t TimeOut);
  void PhysicalUnitParameterSyncAndSync();

  // Moves the unit to MoveToAddress on the bus.
  void DoReAddress();
  // Each opens and closes its own network-side session.
  void PhysicalMoveToLightingApplication();
  void PhysicalMoveToIdentificationApplication();
  void RestoreApplication(const std::string& Value);

  // Copies the unit's database record to the lowest free address of its
  // network; a refused copy leaves CloneReference empty and CloneAddress 255.
  void CloneUnit();
  std::string GetNewTagName();
  // Needs an open network-side session.
  void SetBurdenAndSave();

  // Operations for the agents of the unit families.
  TKelvoGroup* FindGroupBySimpleAddress(TKELVOUnit* Unit, int32_t Address);
  static std::string DecimalGroupAddressWithDefault(TKelvoGroup* Group);
  TKelvoNetwork* FindNetworkBySimpleAddress(TKELVOUnit* Unit, int32_t Number);
  TKELVOApplication* FindApplicationBySimpleAddress(TKELVOUnit* Unit, int32_t Address);
  static int32_t ApplicationAsAddress(TMarloObject* Application);
  static int32_t GroupAsAddress(TMarloObject* Group);
  bool HasBurdenEnabledInDB() { return QuickGet("Burden", false) == "1"; }
  bool HasClockEnabledInDB() { return QuickGet("ClockGenEnable", false) == "1"; }
  // Status value Value of the unit, or Default when the unit gives none.
  int32_t CommandGetStatus(int32_t Value, int32_t Default);

  TStringMarloObjectAttribute* Application;
  TMarloAttribute* FirmwareVersion;
  TMarloAttribute* Project;
  TStringMarloObjectAttribute* SerialNo;
  TMarloAttribute* State;
  TIntegerMarloAttribute* UnitAddress;
  TMarloAttribute* UnitName;
  TMarloAttribute* UnitType;

  TMarloProgressEvent OnGetProgress;
  TMarloProgressEvent OnLoadProgress;
  TMarloProgressEvent OnSaveProgress;
  bool SaveToDatabase = false;
  bool SaveChangesOnly = false;
  bool CRCMode = false;
  int32_t LoadProgressCount = 0;

protected:
  TKelvoNetwork* Network();
  TProject* UnitProject();
  void HandleCommandProgressLoadAll(TObject* Sender, int32_t Percent);
  void HandleCommandProgressGet(TObject* Sender, int32_t Lines);
  void HandleCommandProgressSave(TObject* Sender, int32_t Percent);
  // What "pp save" writes to; raises rather than name no unit at all.
  std::string GetSaveTarget(bool Database);
  // "!" and the OID, else the unit's "p/" path.
  std::string GetUnitTarget();
  void SaveProject();
  void LoadNetworkStatus();
  // Holds the network's programming lock around Body, released on every path.
  void InOwnNetworkLock(const std::function<void()>& Body);

private:
  // The applications text "<primary> <secondary>" as numbers, checked.
  std::vector<int32_t> ApplicationNumbers();
  void LoadVerbs(const TVerbs& Verbs);
  void SaveVerbs(const TVerbs& Verbs);
  void CreateDatabaseRecord();
  // A sync whose unit-not-found and time-out end it quietly.
  void SwallowedSync();
  void SetApplicationInOwnSession(const std::string& Value);
  void CalcCRCAndLoadFromDB(bool Database, bool Transfer, bool& DatabaseLoaded);
  void UpdateEditedState();
  void SetUnitApplications();
  std::string& SessionNameOf(bool Database);
  std::string& LockNameOf(bool Database);
  int32_t& LockCountOf(bool Database);
  void SetLockNameOf(bool Database, const std::string& Name);

  std::string FParameterFormatError;
  // Upper-case names of the parameters read since the last read began.
  std::set<std::string> FParametersRead;
};
