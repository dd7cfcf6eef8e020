/*
 * Runs commands typed into the debug console and links the lists of sent and received lines. Enter
 * turns the entry text into a TmrcGeneric, whose reply lines come back through OnPartialResults as
 * time-stamped rows. A click in either traffic list cuts the bracketed identifier from the first
 * selected row and selects the rows of the other list that contain it.
 */
#include "MarloDebugAdministrator.h"

#include <ctime>

#include "MarloCommunicator.h"
#include "QVA_CaughtExceptions.h"

namespace {
std::string NowText() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%d/%m/%Y %H:%M:%S", &tm);
  return buf;
}

const std::string& FirstSubItem(const TDebugListRow& Row) {
  // Static because the result is a reference, which must outlive this call.
  static const std::string empty;
  return Row.SubItems.empty() ? empty : Row.SubItems[0];
}

// Sets every row's flag, so an earlier selection is replaced. An empty key is found in any text
// and selects all rows.
void SelectRowsHolding(TDebugList& List, const std::string& Key) {
  for (auto& row : List.Rows) row.Selected = FirstSubItem(row).find(Key) != std::string::npos;
}
}  // namespace

int TDebugList::FirstSelected() const {
  for (size_t i = 0; i < Rows.size(); ++i)
    if (Rows[i].Selected) return int(i);
  return -1;
}

TmrDebugAdministrator::TmrDebugAdministrator(TMarloCommunicator* ACommunicator)
    : TMarloCommunicatorHelper(ACommunicator) {}

TmrDebugAdministrator::~TmrDebugAdministrator() = default;

void TmrDebugAdministrator::OnCommandEntered(char& Key) {
  if (Key != 13) return;
  auto command = std::make_unique<TmrcGeneric>(GetCommunicator());
  command->CommandTextToSend = CommandEntry;
  command->OnPartialResults = [this](const std::string& Line) { OnPartialResults(Line); };
  command->SetTimeOut(10000);
  CommandHistory.Add(CommandEntry);
  TmrcGeneric* c = command.get();
  // FCommands keeps the command alive after this call, even when it times out; c stays valid
  // because only ownership moves.
  FCommands.push_back(std::move(command));
  CommandEntry.clear();
  Changed();
  try {
    c->CommandExecute();
  } catch (const EMarloCommandTimeOut&) {
    // The console shows what came back before the time ran out.
    LogCaughtException("Debug console command");
  }
}

void TmrDebugAdministrator::OnPartialResults(const std::string& Line) {
  lsvCommandAccess.Add(NowText(), {Line});
  Changed();
}

void TmrDebugAdministrator::OnTransmitCommandClicked() {
  const int i = lsvCommandTx.FirstSelected();
  if (i < 0) return;
  const std::string& line = FirstSubItem(lsvCommandTx.Rows[size_t(i)]);
  // With ']' at 5, four characters are taken from position 2. Below 2 there is no room for a key
  // after the two skipped characters.
  const size_t close = line.find(']');
  // "&4[12]noop" gives "[12]".
  const std::string key = close == std::string::npos || close < 2 ? std::string() : line.substr(2, close - 1);
  SelectRowsHolding(lsvCommandRx, key);
  Changed();
}

void TmrDebugAdministrator::OnReceivedCommandClicked() {
  const int i = lsvCommandRx.FirstSelected();
  if (i < 0) return;
  const std::string& line = FirstSubItem(lsvCommandRx.Rows[size_t(i)]);
  const size_t close = line.find(']');
  // Here the key starts the line: "[12]noop" has ']' at 3 and gives "[12]".
  const std::string key = close == std::string::npos ? std::string() : line.substr(0, close + 1);
  SelectRowsHolding(lsvCommandTx, key);
  Changed();
}

std::string TmrDebugAdministrator::GetSelectedText(const TDebugList& List) {
  std::string r;
  // Testing r for emptiness would not do: a first row with an empty caption and no sub-items
  // leaves r empty, yet the next row still needs its CR.
  bool first = true;
  for (const auto& row : List.Rows) {
    if (!row.Selected) continue;
    if (!first) r += '\r';
    first = false;
    r += row.Caption;
    if (!row.SubItems.empty()) {
      for (const auto& s : row.SubItems) r += "\t" + s;
    }
  }
  return r;
}
