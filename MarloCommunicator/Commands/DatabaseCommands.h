// The project database on the server: single values, records, copies, XML
// reads of subtrees, loading and saving the networks and the database, the
// live value write, the network tree and the listing of a server folder.
#pragma once

#include <cstdint>
#include <string>

#include "Commands/MarloCommand.h"
#include "Commands/MarloObjectExceptions.h"
#include "QVA_TStringList.h"

// Result of the database commands.
inline constexpr uint8_t dbrNone = 0, dbrDone = 1, dbrFailed = 2, dbrNull = 3;

class TmrcDBGet : public TMarloCoreCommand {
  QVA_CLASS(TmrcDBGet, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  // Record path, "/" and the value's name.
  std::string Path;
  uint8_t Result = dbrNone;
  std::string Value;
};

class TmrcDBSet : public TMarloCoreCommand {
  QVA_CLASS(TmrcDBSet, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  // A write to a record the server does not have (401) counts as done.
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string Path;
  std::string Value;
  uint8_t Result = dbrNone;
};

class TmrcDBAdd : public TMarloCoreCommand {
  QVA_CLASS(TmrcDBAdd, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  // The parent record, and the kind of record to add ("Unit", "Group" ...).
  std::string Path;
  std::string Name;
  uint8_t Result = dbrNone;
  std::string NewOID;
};

class TmrcDBDelete : public TMarloCoreCommand {
  QVA_CLASS(TmrcDBDelete, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  // "!" and the record's identifier.
  std::string Path;
};

class TmrcDBCopy : public TMarloCoreCommand {
  QVA_CLASS(TmrcDBCopy, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string Source;
  std::string Destination;
  std::string NewOID;
};

class TmrcDBSave : public TMarloCoreCommand {
  QVA_CLASS(TmrcDBSave, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
};

class TmrcDBGetXML : public TMarloCoreCommand {
  QVA_CLASS(TmrcDBGetXML, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  // Also empties XML.
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string Path;
  std::string XML;
};

// A live value of an object on the bus. No reply fails it: an error ends in
// the time-out.
class TmrcSet : public TMarloCoreCommand {
  QVA_CLASS(TmrcSet, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  // The object's path, a blank and the live value's name.
  void SetObjectName(const std::string& Text) { ObjectName = Text; }
  void SetValue(const std::string& Text) { Value = Text; }

  std::string ObjectName;
  std::string Value;
  uint8_t Result = dbrNone;
};

class TmrcNetLoadDB : public TMarloCoreCommand {
  QVA_CLASS(TmrcNetLoadDB, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
};

class TmrcNetworkSave : public TMarloCoreCommand {
  QVA_CLASS(TmrcNetworkSave, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
};

// Executed again, it appends the new document to the old one.
class TmrcTreeXML : public TMarloCoreCommand {
  QVA_CLASS(TmrcTreeXML, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string Network;
  std::string XML;
};

class TmrcFileDir : public TMarloCoreCommand {
  QVA_CLASS(TmrcFileDir, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  // A folder of the server's file area.
  std::string Path;
  // 0 for an empty folder, 1 when listed, 2 on failure.
  uint8_t Result = dbrNone;
  TStringList Files;
};
