// The server workspace that holds a site's model objects, its communicator
// and installation root, the made-up identifiers of objects the server has
// not stored yet, and the base of every server agent with its operations on
// the project database and on live values.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "MarloCommunicator.h"
#include "QVA_FlashAgent.h"
#include "QVA_FlashOID.h"
#include "QVA_FlashWorkSpaces.h"

class TMarloObject;

QVA_DECLARE_EXCEPTION(EMarloAgent, EFlashPersistenceException);

// "BLANK" and a process-wide counter from 1: an identifier the server has
// not given yet.
std::string NextBlankOID();

// The identifier of server objects; a new one is blank.
class TMarloOID : public TStringOid {
  QVA_CLASS(TMarloOID, TStringOid)
public:
  TMarloOID();
  TMarloOID(TAttributeManager* AManager, const std::string& AName);
};

class TMarloWorkSpace : public TManagedWorkSpace {
  QVA_CLASS(TMarloWorkSpace, TManagedWorkSpace)
public:
  // Makes the installation root of a workspace; the installation's module
  // sets it when the program starts.
  using TInstallationMaker = std::function<TCustomFlashObject*(TMarloWorkSpace* WorkSpace)>;
  static TInstallationMaker& InstallationMaker();

  explicit TMarloWorkSpace(bool MakeDefault = false);
  ~TMarloWorkSpace() override;

  std::string GetID() override { return FID; }
  void SetID(const std::string& Value) override { FID = Value; }
  // A blank "OID".
  TOIDAttribute* NewOID(TCustomFlashObject* Object) override;
  // Bus objects only.
  bool AcceptsClass(TClass Class) override;
  // The local server's tag folder.
  std::string GetTagDir();
  void ValidateVersionOK() {}

  // Made with an empty host; the owner sets the host and UseTLS.
  std::unique_ptr<TMarloCommunicator> Communicator;
  TCustomFlashObject* Installation = nullptr;

private:
  std::string FID;
};

class TMarloAgent : public TFlashAgent {
  QVA_CLASS(TMarloAgent, TFlashAgent)
public:
  explicit TMarloAgent(TFlashWorkSpace* AWorkSpace = nullptr) : TFlashAgent(AWorkSpace) {}

  // "TagName" first, then the inherited save.
  void AgentSave(const TVerbs& Verbs) override;
  using TFlashAgent::AgentSave;
  void AgentDelete() override;
  virtual void BeforeSaveProgrammingInformation() {}
  virtual void AfterLoadProgrammingInformation() {}

  TMarloCommunicator* Marlo();
  // Raises EInvalidCast when the agent's object is no server object.
  TMarloObject* MarloObject();
  static std::string SourcePrefix(bool Database) { return Database ? "/db/" : ""; }

  // Each runs one command and raises EFlashPersistenceException with a fixed
  // text when it does not complete; the command's own exceptions pass.
  bool CommandDBSet(const std::string& Path, const std::string& Name, const std::string& Value);
  void CommandDBGet(const std::string& Path, const std::string& Name, std::string& Value);
  // A value the database does not give is empty.
  void CommandDBGetSafe(const std::string& Path, const std::string& Name, std::string& Value);
  // An element the record does not hold is empty; any other failure (a
  // refusal, no answer, a lost server) raises, naming what was read.
  void CommandDBGetPresentOrEmpty(const std::string& Path, const std::string& Name, std::string& Value);
  bool CommandDBGetExists(const std::string& Path, const std::string& Name);
  void CommandDBAdd(const std::string& Path, const std::string& Name, std::string& NewOID);
  bool CommandDBDelete();
  void CommandGet(const std::string& Name, std::string& Value);
  void CommandGetSafe(const std::string& Name, std::string& Value);
  // A live value of the object on the bus.
  bool CommandSet(const std::string& ObjectName, const std::string& Value);

  // In the database by identifier, or by address path while it is blank.
  void UpdateMarloValue(const std::string& Name, const std::string& Value, bool InDatabase);
  void UpdateTag();
  // Stores a new record under Path and gives the object the server's identifier.
  void MarloAdd(const std::string& Path, const std::string& ClassName);
};
