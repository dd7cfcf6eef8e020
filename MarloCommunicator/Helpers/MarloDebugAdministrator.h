// The server debug console's model: the command box with its history, the
// rows of the replies to typed commands, and the traffic lists with the
// matching of sent and received lines by identifier. The console window
// shows these lists and forwards the user's actions here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Commands/TmrcGeneric.h"
#include "Helpers/MarloCommunicatorHelper.h"
#include "QVA_TStringList.h"

struct TDebugListRow {
  std::string Caption;
  std::vector<std::string> SubItems;
  bool Selected = false;
};

struct TDebugList {
  std::vector<TDebugListRow> Rows;
  void Add(std::string Caption, std::vector<std::string> SubItems) {
    Rows.push_back({std::move(Caption), std::move(SubItems), false});
  }
  int FirstSelected() const;
};

class TmrDebugAdministrator : public TMarloCommunicatorHelper {
  QVA_CLASS(TmrDebugAdministrator, TMarloCommunicatorHelper)
public:
  explicit TmrDebugAdministrator(TMarloCommunicator* ACommunicator);
  ~TmrDebugAdministrator() override;

  static constexpr const char* Caption = "Marlo Communications";

  // Key pressed in the command box; Enter (13) sends its text.
  void OnCommandEntered(char& Key);
  void OnPartialResults(const std::string& Line);
  // Selects in the other list the lines carrying the identifier of the line
  // selected in this one.
  void OnTransmitCommandClicked();
  void OnReceivedCommandClicked();
  // Selected rows in list order: caption, then TAB and the sub-items joined
  // by TAB; a CR before every row after the first.
  static std::string GetSelectedText(const TDebugList& List);

  // cmbCommand: its text and its item list.
  std::string CommandEntry;
  TStringList CommandHistory;

  TDebugList lsvCommandTx;
  TDebugList lsvCommandRx;
  TDebugList lsvEvents;
  TDebugList lsvLoadChange;
  TDebugList lsvConfigChange;
  TDebugList lsvCommandAccess;
  TDebugList lsvHeartbeat;

private:
  std::vector<std::unique_ptr<TmrcGeneric>> FCommands;
};
