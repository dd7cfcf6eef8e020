/*
 * Wraps the server commands that move a unit's raw memory, under one fixed session name and one
 * fixed lock name. The order is LockNetwork, then for each unit StartPPSession, LoadUnit, the raw
 * data call, PPSave after a write and EndPPSession, with UnlockNetwork last. The caller sets Marlo
 * first, Network before locking and Unit before loading, as the command paths are built from them.
 */
#include "QVA_TImportExportMarloHelper.h"

#include "Commands/MarloObjectExceptions.h"
#include "Commands/MarloProjectCommands.h"
#include "Commands/ProgrammingSessionCommands.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"

namespace {

// A failure other than the one a retry answers, as the caller reports it.
[[noreturn]] void RaiseAsError(const Exception& E) { throw Exception(E.ClassName() + " " + E.Message); }

}  // namespace

// The first EMarloNetworkLockFailed is answered by releasing the lock of the same name and trying
// again; a second one gives false, so there are at most two attempts. A command that ends in a
// state other than completed gives false at once, without a retry.
bool TImportExportMarloHelper::LockNetwork() {
  for (int attempt = 0;; ++attempt) {
    try {
      TmrcPPLock command(Marlo);
      command.LockName = LockName;
      command.Network = "/db/!" + Network->GetOID();
      return command.CommandExecute() == TMarloCommand::ceCompleted;
    } catch (const EMarloNetworkLockFailed&) {
      if (attempt > 0) return false;
      LogCaughtException("Locking network " + Network->GetAddressAsStringHex() + " for an import or export");
      UnlockNetwork();
    } catch (const Exception& e) {
      RaiseAsError(e);
    }
  }
}

bool TImportExportMarloHelper::StartPPSession() {
  for (int attempt = 0;; ++attempt) {
    try {
      TmrcPPStart command(Marlo);
      command.SessionName = SessionName;
      command.LockName = LockName;
      return command.CommandExecute() == TMarloCommand::ceCompleted;
    } catch (const EMarloFailedToStartProgrammingSesssion&) {
      if (attempt > 0) return false;
      LogCaughtException("Starting the import and export session");
      // Ending the session of the same name frees that name for the second attempt. An exception
      // raised here goes straight to the caller, as the handlers beside this one do not catch it.
      EndPPSession();
    } catch (const Exception& e) {
      RaiseAsError(e);
    }
  }
}

bool TImportExportMarloHelper::LoadUnit() {
  try {
    TmrcPPLoad command(Marlo);
    command.SessionName = SessionName;
    command.Source = "/db/!" + Unit->GetOID();
    return command.CommandExecute() == TMarloCommand::ceCompleted;
  } catch (const std::exception&) {
    LogCaughtException("Loading unit " + Unit->GetAddressAsStringHex() + " for an import or export");
    return false;
  }
}

void TImportExportMarloHelper::SetRawData(int32_t Start, const std::string& Data) {
  TmrcSetRawData command(Marlo);
  command.SessionName = SessionName;
  command.Offset = Start;
  // Two hex digits make a byte, so an odd count gets a closing F: "A1B" is sent as "A1BF".
  command.RawData = Data.size() % 2 ? Data + "F" : Data;
  command.CommandExecute();
}

void TImportExportMarloHelper::PPSave() {
  TmrcPPSave command(Marlo);
  command.SessionName = SessionName;
  command.TimeOut = 30000;
  command.CommandExecute();
}

void TImportExportMarloHelper::EndPPSession() {
  TmrcPPEnd command(Marlo);
  command.SessionName = SessionName;
  command.CommandExecute();
}

void TImportExportMarloHelper::UnlockNetwork() {
  try {
    TmrcPPUnlock command(Marlo);
    command.LockName = LockName;
    command.CommandExecute();
  } catch (const EMarloParameterUnlockFailed&) {
    LogCaughtException("Unlocking the import and export lock");
  }
}

void TImportExportMarloHelper::ProjectSave(const std::string& ProjectName) {
  TmrcProjectSave command(Marlo);
  command.Project = ProjectName;
  command.CommandExecute();
}

void TImportExportMarloHelper::LoadAllParameters() {
  TmrcPPGet command(Marlo);
  command.SessionName = SessionName;
  command.ParameterToGet = "*";
  command.NoWait = true;
  command.TimeOut = 100;
  command.CommandExecute();
}

void TImportExportMarloHelper::GetRawData(int32_t Start, int32_t Count, std::string& Data) {
  TmrcGetRawData command(Marlo);
  command.SessionName = SessionName;
  command.Offset = Start;
  command.Count = Count;
  command.TimeOut = 100000;
  command.CommandExecute();
  Data = UpperCase(command.RawData);
  // Unknown digits become F after the upper-casing, so "3?a" ends as "3FA".
  for (char& c : Data)
    if (c == '?') c = 'F';
}
