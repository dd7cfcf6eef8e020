// The task object through which the user interface starts and cancels a scan
// of a network and hears its reports; the network synchroniser agent does
// the scan itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "QVA_TMarloObject.h"

class TKelvoNetwork;
class TMarloCommand;

// The scan's progress, written by the agent and read by the listener.
class TKelvoNetworkSynchroniserStatus : public TObject {
  QVA_CLASS(TKelvoNetworkSynchroniserStatus, TObject)
public:
  void SetUnravelRequired(bool Value) { UnravelRequired = Value; }

  int32_t UnitCount = 0;
  int32_t UnitIndex = 0;
  std::string UnitType;
  std::string Serial;
  std::string Address;
  std::string Version;
  bool UnravelRequired = false;
};

// One report of a scan to the listener; the status holds its values.
struct TKelvoNetworkSynchroniserMessage {
  // The server announced how many units it visits.
  static constexpr uint8_t smUnitCount = 0;
  // The server moved on to the next unit (UnitIndex of UnitCount).
  static constexpr uint8_t smUnitIndex = 1;
  // The server identified a unit.
  static constexpr uint8_t smUnitIdent = 2;
  // The pass over the database units starts, reaches one, or fails on one.
  static constexpr uint8_t smDatabaseStart = 3, smDatabaseUnit = 4, smDatabaseUnitFailed = 5;
  static constexpr uint8_t smFinished = 6;
  // The scan went quiet.
  static constexpr uint8_t smTimeOut = 7;
  // Some address is used by more than one unit.
  static constexpr uint8_t smUnravelRequired = 8;

  uint8_t Kind = 0;
  std::string Caption;
  // The failure of a database unit.
  std::string Text;
};

class TKelvoNetworkSynchroniser : public TMarloObject {
  QVA_CLASS(TKelvoNetworkSynchroniser, TMarloObject)
public:
  using TMessageEvent =
      std::function<void(TKelvoNetworkSynchroniser* Sender, const TKelvoNetworkSynchroniserMessage& Message)>;

  explicit TKelvoNetworkSynchroniser(TFlashWorkSpace* AWorkSpace = nullptr) : TKelvoNetworkSynchroniser(nullptr, AWorkSpace) {}
  TKelvoNetworkSynchroniser(TKelvoNetwork* ANetwork, TFlashWorkSpace* AWorkSpace);
  static TKelvoNetworkSynchroniser* CreateInWorkSpace(TKelvoNetwork* ANetwork, TFlashWorkSpace* AWorkSpace);

  // Runs the scan through the agent and returns when it is over.
  void Synchronise();
  // Asks the agent to stop the running scan; also when none runs.
  void Cancel();

  TKelvoNetwork* Network = nullptr;
  std::unique_ptr<TKelvoNetworkSynchroniserStatus> Status;
  // Read by the agent's wait while a scan runs.
  bool CancelRequested = false;
  // The user cancelled the scan that runs (or ran last).
  bool ScanCancelled = false;
  TMarloCommand* RunningCommand = nullptr;
  int32_t RunningCommandID = 0;
  TMessageEvent OnMessage;

private:
  void SaveWithCancelFlag(const std::string& Verb, bool CancelFlag);
};
