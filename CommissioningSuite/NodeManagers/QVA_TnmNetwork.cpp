/*
 * Presents a network in the explorer tree and list, and carries out its commands: open, close,
 * delete, copy tags, readdress and setting the project in its units. The commands act on the
 * network object, which GetNetwork casts afresh from the explorer object on each call, so no
 * pointer to it is kept here. The network's interface state text is the shared state: it decides
 * the node's image and which commands are enabled, so opening and closing change it first and
 * refresh the display afterwards. Failures of the server commands arrive as exceptions and are
 * turned into numbered messages, many of them registered at the end. Focusing the node also lists
 * the calculator results, one row per attribute.
 */
#include "QVA_TnmNetwork.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidgetItem>
#include <cmath>
#include <cstdio>
#include <memory>

#include "Commands/MarloCommand.h"
#include "Commands/MarloObjectExceptions.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_TDialogDirector.h"
#include "QVA_Dialogs.h"
#include "QVA_FlashAttribute.h"
#include "QVA_SysUtils.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkGUIAgent.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TfrmReaddressNetwork.h"
#include "QVA_TfrmSelectNetwork.h"
#include "QVA_TnmApplication.h"
#include "QVA_TnmUnits.h"

namespace {

// Removes every closing bracket but keeps the opening ones: "Failed (5)" becomes "Failed (5".
std::string WithoutClosingBrackets(std::string Text) {
  std::erase(Text, ')');
  return Text;
}

int NetworkImageIndex(const char* Set, const char* Name) { return ImageFactory().FindImageIndex(Set, Name); }

// Which open unit dialog shows a unit of Network: physical or database.
bool UnitDialogOpen(TKelvoNetwork* Network, bool Physical) {
  // Without an application manager there are no dialogs to search, so the answer is false and the
  // caller's command is not held up.
  if (!amgSkerry() || !Network) return false;
  for (TDialogDirector* d : amgSkerry()->Directors) {
    // Directors that edit something other than a foundation object, or an object that is no unit,
    // give a null unit and are passed over.
    auto* f = dynamic_cast<TddFoundationObject*>(d);
    auto* unit = f ? dynamic_cast<TKELVOUnit*>(f->FoundationObject) : nullptr;
    if (unit && unit->GetNetwork() == Network && unit->IsPhysicalUnit == Physical) return true;
  }
  return false;
}

}  // namespace

TnmNetwork::TnmNetwork() {
  // The two columns are filled by the calculator result rows that OnNodeFocus adds: caption in the
  // first, value in the second.
  AddListViewHeaderInfo("Item", 150);
  AddListViewHeaderInfo("Value", 150);
  AllowEdit = true;
  AllowDelete = true;
  DeleteCaption = "Delete Network";
  UseHTML = true;
  RendererName = "KELVONetworkHTML";
}

TKelvoNetwork* TnmNetwork::GetNetwork() const { return dynamic_cast<TKelvoNetwork*>(GetExplorerObject()); }

TProject* TnmNetwork::GetProject() { return GetNetwork() ? GetNetwork()->Project() : nullptr; }

// Needs the exact running text. A network that is still opening or closing counts as not running.
bool TnmNetwork::IsRunning(TKelvoNetwork* Network) { return Network->GetInterfaceState() == NetworkRunningText; }

// Number, tag name and state in one line, as in "Network (3) - Main : closing". UpdateNode
// compares this text with the node's to see whether anything changed.
std::string TnmNetwork::NodeText(TKelvoNetwork* Network) {
  return "Network (" + std::to_string(Network->GetNetworkNumber()) + ") - " + Network->TagName->GetAsString() +
         " : " + Network->GetInterfaceState();
}

// A total of 0, which GetTotal also gives for unreadable text, yields 0 rather than a division by
// zero. The product is formed in double, so large counts cannot overflow an int. In the default
// rounding mode halves go to the even number: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and
// gives 38.
int TnmNetwork::ConvertProgressToPercentage(int Done, int Total) {
  if (Total == 0) return 0;
  return static_cast<int>(std::nearbyint(static_cast<double>(Done) * 100.0 / Total));
}

namespace {
// The whole text must be a number: for "12x" stoi reads two of three characters, so the result is
// 0. Empty text and numbers too large for an int make stoi throw and give 0 as well.
int ReadNumber(const std::string& Text) {
  try {
    size_t used = 0;
    const int value = std::stoi(Text, &used);
    return used == Text.size() ? value : 0;
  } catch (const std::exception&) {
    return 0;
  }
}
}  // namespace

// Takes the part before the slash: "3/12" gives 3. Without a slash find returns npos, and the
// whole text is read as the number.
int TnmNetwork::GetProgress(const std::string& Text) { return ReadNumber(Trim(Text.substr(0, Text.find('/')))); }

// Takes the part after the first slash: "3/12" gives 12. Without a slash the total is 0, which the
// percentage then shows as 0.
int TnmNetwork::GetTotal(const std::string& Text) {
  const size_t slash = Text.find('/');
  return slash == std::string::npos ? 0 : ReadNumber(Trim(Text.substr(slash + 1)));
}

std::string TnmNetwork::SettingProjectParameterText(int Percent) {
  return "Setting Project parameter: " + std::to_string(Percent) + "% complete";
}

void TnmNetwork::UpdateNode() {
  TKelvoNetwork* network = GetNetwork();
  if (!network || !Node) return;
  TProject* project = network->Project();
  if (project && project->Status != psUnloaded && network->UnitsChanged) {
    // Cleared before the load, so a failing load is not repeated on each refresh but waits until
    // the units change again, and a refresh arriving during the load does not start a second one.
    network->UnitsChanged = false;
    try {
      network->StorageLoad({"CalculatorTest"});
    } catch (const std::exception&) {
      // The node shows the network without fresh calculator results.
      LogCaughtException("Testing the network calculator");
    }
  }
  std::string text = NodeText(network);
  // Leaves an unchanged node alone. The state is part of the text, so a change of state gets past
  // this test and the image is chosen anew.
  if (Node->text(0).toStdString() == text) return;
  int image;
  // Looks for the running text anywhere in the state, whereas IsRunning wants the state to equal
  // it. The failure message is added only for a network that is not running.
  if (network->GetInterfaceState().find(NetworkRunningText) == std::string::npos) {
    image = NetworkImageIndex("TreeNodes", "netbroke");
    if (!network->GetNetFailMessage().empty()) text += " : " + WithoutClosingBrackets(network->GetNetFailMessage());
  } else {
    image = NetworkImageIndex("TreeNodes", "network16b");
  }
  Node->setText(0, QString::fromStdString(text));
  Node->setData(0, Qt::UserRole + 1, image);
  // The children are created only in OnNodeExpand, so the expand arrow has to be forced while the
  // node has none.
  Node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

void TnmNetwork::UpdateItem() {
  TnmBASE::UpdateItem();
  TKelvoNetwork* network = GetNetwork();
  if (!network || !Item) return;
  TNetworkInterface* itf = network->GetInterfaceObject();
  Item->setText(0, QString::fromStdString("Network " + network->TagName->GetAsString()));
  // The position in this array fixes the column: entry 0 goes to column 1, since column 0 holds
  // the network's name. Without an interface object its type and address stay blank, and a failure
  // time of 0 is shown as blank instead of as a date. A new entry also needs the loop bound below
  // raised.
  const std::string columns[] = {
      std::to_string(network->Units->GetCount()),
      std::to_string(network->GetNetworkNumber()),
      itf ? itf->GetInterfaceTypeAsMarloString() : std::string(),
      itf ? itf->InterfaceAddress->GetAsString() : std::string(),
      network->GetStatus(),
      network->GetInterfaceState(),
      WithoutClosingBrackets(network->GetNetFailMessage()),
      network->NetFailTime != 0 ? FormatExplorerDateTime(network->NetFailTime) : std::string()};
  for (int i = 0; i < 8; ++i) Item->setText(i + 1, QString::fromStdString(columns[i]));
}

void TnmNetwork::OnModify(TObject* Sender) {
  TnmBASE::OnModify(Sender);
  TKelvoNetworkGUIAgent agent;
  agent.EditNetwork(GetNetwork());
}

// Builds the two child nodes, units and applications, both on the same network object. The
// standard configuration is checked first, so the children are added after it. Expanding is
// allowed even when there is no network.
void TnmNetwork::OnNodeExpand(bool& Allow) {
  THourGlassScope hourGlass;
  TKelvoNetwork* network = GetNetwork();
  if (network) network->CheckStandardConfiguration();
  Allow = true;
  if (!network || !ExplorerManager) return;
  auto* units = new TnmUnits();
  // A manager the explorer did not accept is still ours and has to be deleted here.
  if (!ExplorerManager->AddNode(Node, network, units)) delete units;
  auto* applications = new TnmApplications();
  if (!ExplorerManager->AddNode(Node, network, applications)) delete applications;
}

void TnmNetwork::OnNodeFocus() {
  TnmBASE::OnNodeFocus();
  TKelvoNetwork* network = GetNetwork();
  if (!network) return;
  std::string heading = "Network " + network->TagName->GetAsString();
  if (TNetworkInterface* itf = network->GetInterfaceObject())
    heading += " : " + itf->GetInterfaceTypeAsDisplayString() + " - " + itf->InterfaceAddress->GetAsString();
  // The explorer shows the manager's heading once the focus is over.
  SetHeading(heading);
  if (ExplorerManager) ExplorerManager->SetHeading(heading);
  // Must come before the results are read below: when the units have changed, this call runs the
  // calculator test again.
  UpdateNode();
  // Wireless networks and networks without units get no calculator rows.
  if (network->GetIsWireless() || network->Units->GetCount() == 0 || !ExplorerManager) return;
  TCalculatorResults* results = network->GetCalculatorResults();
  if (!results) return;
  // The order of the names is the order of the rows. A name the results object has no attribute
  // for is skipped.
  for (const char* name :
       {"CurrentConsumption", "CurrentSupply", "Impedance", "UnitsCalculated", "UnitsNotCalculated", "ResultString"})
    if (results->GetAttributeManager()->AttributeByName(name)) {
      auto* item = new TnmCalculatorResultItem();
      // Set before the row is handed over, because the row's UpdateItem finds its attribute by
      // this name.
      item->AttributeName = name;
      ExplorerManager->AddItem(results, item);
    }
}

void TnmNetwork::OnItemFocus() {
  TnmBASE::OnItemFocus();
  EnableToolbarButtons();
}

// Open and Close are enabled in turn, never together. Buttons are looked up by caption, so a
// caption changed on the toolbar must be changed here too; one that is not found is skipped.
void TnmNetwork::EnableToolbarButtons() {
  TKelvoNetwork* network = GetNetwork();
  if (!network || !ExplorerManager) return;
  const bool running = IsRunning(network);
  const std::pair<const char*, bool> states[] = {
      {"Close Network", running}, {"Open Network", !running}, {"QMX Labels", true}, {"Set Project All", running}};
  for (const auto& [caption, enabled] : states)
    if (QAction* a = ExplorerManager->ToolbarButtonByCaption(caption)) a->setEnabled(enabled);
}

bool TnmNetwork::NetworkHasPhysicalUnitsGUIOpen() const { return UnitDialogOpen(GetNetwork(), true); }
bool TnmNetwork::NetworkHasDatabaseUnitsGUIOpen() const { return UnitDialogOpen(GetNetwork(), false); }

void TnmNetwork::SetPopup(QMenu* Popup) {
  // Set ahead of the base call so that the caption is in place when the base class works on the
  // menu.
  EditCaption = "Edit Network";
  TnmBASE::SetPopup(Popup);
  TKelvoNetwork* network = GetNetwork();
  if (!Popup || !network) return;
  const bool running = IsRunning(network);
  using M = TExplorerManager;
  // The entries' handlers capture this manager, so they must not be triggered once it is gone.
  // Open, Close and Set Project All follow the state at the time the menu is filled.
  M::AddPopupItem(Popup, "Open Network", !running, QKeySequence(), "", NetworkImageIndex("BrowserIcons", "OpenNetwork"),
                  [this](TObject* S) { OnOpenNetwork(S); });
  M::AddPopupItem(Popup, "Close Network", running, QKeySequence(), "", NetworkImageIndex("BrowserIcons", "CloseNetwork"),
                  [this](TObject* S) { OnCloseNetwork(S); });
  // The entry appears only when a label explorer has been installed.
  if (LabelExplorer())
    M::AddPopupItem(Popup, "QMX Labels", true, QKeySequence(), "", NetworkImageIndex("BrowserIcons", "Languages"),
                    [this](TObject* S) { OnEditLanguages(S); });
  M::AddPopupItem(Popup, "Copy Tags", true, QKeySequence(), "Copy Tag Names and Address from another Network",
                  NetworkImageIndex("BrowserIcons", "Import"), [this](TObject* S) { OnCopyTags(S); });
  M::AddPopupItem(Popup, "Readdress", true, QKeySequence(), "Readdress Network",
                  NetworkImageIndex("BrowserIcons", "ChangeUnitAddress"), [this](TObject* S) { OnReaddressNetwork(S); });
  M::AddPopupItem(Popup, "Set Project All", running, QKeySequence(), "Set Project in all available units on Network",
                  NetworkImageIndex("BrowserIcons", "UpdateSingleParameter"),
                  [this](TObject* S) { OnUpdateProjectParameter(S); });
}

void TnmNetwork::OnOpenNetwork(TObject*) {
  TKelvoNetwork* network = GetNetwork();
  if (!network) return;
  // The opening state is set and announced before the work starts, so views can show it meanwhile.
  // It also serves as a marker: finish takes a state that is still "opening" as an open that did
  // not complete.
  network->SetInterfaceState(NetworkOpeningText);
  network->Changed();
  THourGlassScope hourGlass;
  if (ExplorerManager) ExplorerManager->LockForm();
  // Runs exactly once on the normal path, after a reported failure, and before an unexpected
  // exception is passed on. It puts a state stuck at opening back to closed, releases the form
  // locked above and tells the project to refresh.
  auto finish = [&] {
    if (network->GetInterfaceState() == NetworkOpeningText) network->SetInterfaceState(NetworkClosedText);
    if (ExplorerManager) ExplorerManager->UnlockForm();
    if (TProject* project = network->Project()) project->Changed();
  };
  try {
    // The order matters: networks on the way to this one are opened first, then the no-sync
    // setting is saved, then the network is opened, and only then is its status loaded. An
    // exception at any step skips the rest, including the refresh of node and toolbar.
    network->EnsureInterveningNetworksOpen();
    network->StorageSave({"NetworkNoSync"});
    network->StorageLoad({"NetworkOpen"});
    network->StorageLoad({"LoadStatus"});
    UpdateNode();
    EnableToolbarButtons();
  } catch (const EMarloPortInUse&) {
    QVAError(23112);
  } catch (const EMarloHIFFailedToReset&) {
    QVAError(22918);
  } catch (const ENetOpenMMIFailed&) {
    QVAError(23110);
  } catch (const EKNINotAccessible&) {
    QVAError(23109);
  } catch (const EUnableToCreateBridgeUnit&) {
    QVAError(22929);
  } catch (const EBridgeUnitNotFound&) {
    QVAError(22929);
  } catch (const ENetworkNotFound&) {
    QVAError(23119);
  } catch (const EKVTINotAccessible&) {
    QVAError(23121);
  } catch (const EKVTIAccessDenied&) {
    QVAError(23122);
  } catch (const EProposedUnitIsNotABridge&) {
    QVAError(22921);
  } catch (const EMarloCommandTimeOut&) {
    QVAError(3051);
  } catch (const EMarloPortDoesntExist&) {
    TNetworkInterface* itf = network->GetInterfaceObject();
    // The address fills the %1 of message 3050; without an interface object it is empty.
    QVAError(3050, {itf ? itf->InterfaceAddress->GetAsString() : std::string()});
  } catch (const EBridgeNotFound&) {
    QVAError(23129);
  } catch (...) {
    // Failures with no message of their own go on to the caller, but the form must be unlocked and
    // the state reset first.
    finish();
    throw;
  }
  finish();
}

void TnmNetwork::OnCloseNetwork(TObject*) {
  TKelvoNetwork* network = GetNetwork();
  if (!network) return;
  // Only dialogs on physical units block closing. Dialogs on database units may stay open here,
  // while OnDelete refuses for both kinds.
  if (NetworkHasPhysicalUnitsGUIOpen()) {
    QVAError(23114);
    return;
  }
  THourGlassScope hourGlass;
  network->SetInterfaceState("closing");
  network->Changed();
  try {
    network->StorageLoad({"NetworkClose"});
  } catch (const EMarloNetFailedToCloseOperationInProgress&) {
    // The server is busy with the network; its state lines tell what happens next.
    LogCaughtException("Closing network " + IntToStr(network->GetNetworkNumber()));
  } catch (const EMarloCommandTimeOut&) {
    QVAError(23120);
  }
  // Reached after a successful close and after both handled failures, so the display follows
  // whatever state the network then has.
  UpdateNode();
  UpdateItem();
  EnableToolbarButtons();
}

void TnmNetwork::OnDelete(TObject*) {
  TKelvoNetwork* network = GetNetwork();
  if (!network) return;
  if (NetworkHasPhysicalUnitsGUIOpen() || NetworkHasDatabaseUnitsGUIOpen()) {
    QVAError(23114);
    return;
  }
  // Answer 1 confirms; any other answer leaves the network untouched.
  if (QVAError(2054) != 1) return;
  THourGlassScope hourGlass;
  // The child nodes were added on this network object, so they go before it is deleted from
  // storage and freed. The pointer must not be used after Free.
  ClearChildNodes();
  network->StorageDelete();
  network->Free();
}

// Checks the hook again, because the toolbar button is enabled whether or not a label explorer is
// installed.
void TnmNetwork::OnEditLanguages(TObject*) {
  if (TKelvoNetwork* network = GetNetwork(); network && LabelExplorer()) LabelExplorer()(network);
}

// Returns a reference so that other code can install the function by assigning to it. The static
// is created on the first call, so it can be assigned during startup whatever the order of
// initialization.
std::function<void(TKelvoNetwork*)>& TnmNetwork::LabelExplorer() {
  static std::function<void(TKelvoNetwork*)> explorer;
  return explorer;
}

void TnmNetwork::OnCopyTags(TObject*) {
  TKelvoNetwork* network = GetNetwork();
  if (!network) return;
  auto form = std::make_unique<TfrmSelectNetwork>();
  form->SetProject(GetProject());
  // An accepted dialog may still have no network selected; that is treated like a cancel.
  if (form->exec() != QDialog::Accepted || !form->SelectedNetwork) return;
  if (QVAError(23115) != 1) return;
  {
    // The inner block ends the hourglass before the completion message is shown.
    THourGlassScope hourGlass;
    network->CopyTagsFrom(form->SelectedNetwork);
  }
  QVAError(23111);
}

void TnmNetwork::OnReaddressNetwork(TObject*) {
  TKelvoNetwork* network = GetNetwork();
  if (!network) return;
  auto form = std::make_unique<TfrmReaddressNetwork>();
  form->SetProject(GetProject());
  if (form->exec() != QDialog::Accepted) return;
  // The address is placed in the network before the save that carries out the readdressing, and
  // views are told only after that save has returned without an exception.
  network->SetNewAddress(form->NewAddress);
  network->StorageSave({"ReaddressNetwork"});
  network->Changed();
}

// Turns progress text into a percentage: "3/12" gives 3 and 12, hence 25, shown as "Setting
// Project parameter: 25% complete". Unreadable text shows 0.
void TnmNetwork::SavingSingleParameterProgressStep(const std::string& Text) {
  const int percent = ConvertProgressToPercentage(GetProgress(Text), GetTotal(Text));
  if (amgSkerry()) amgSkerry()->ProgressDisplay(SettingProjectParameterText(percent), percent);
}

void TnmNetwork::OnUpdateProjectParameter(TObject*) {
  TKelvoNetwork* network = GetNetwork();
  if (!network) return;
  if (network->PhysicalUnits->GetCount() == 0) {
    QVAError(23117);
    return;
  }
  if (QVAError(23116) != 1) return;
  // The earlier handler is kept and put back on both ways out. The temporary one captures this
  // manager, so leaving it on the network could call into a manager that no longer exists.
  auto previous = network->OnProgress;
  network->OnProgress = [this](const std::string& Text) { SavingSingleParameterProgressStep(Text); };
  if (amgSkerry()) amgSkerry()->ProgressDisplay(SettingProjectParameterText(0), 0);
  try {
    const int32_t count = network->UpdateProjectNameInUnits();
    QVAError(23118, {std::to_string(count)});
  } catch (...) {
    // Restores the handler and closes the progress display before the exception goes on; the same
    // two steps follow below for the normal path.
    network->OnProgress = previous;
    if (amgSkerry()) amgSkerry()->ProgressDisplayFinished();
    throw;
  }
  network->OnProgress = previous;
  if (amgSkerry()) amgSkerry()->ProgressDisplayFinished();
}

// ---------------------------------------------------------------------------

void TnmCalculatorResultItem::CaptionAndValue(TQVAAttribute* Attribute, std::string& Caption, std::string& Value) {
  const std::string name = Attribute->GetName();
  // Rounds to a whole number and appends the unit without a space: 12.6 with "mA" gives "13mA". A
  // number longer than 31 characters would be cut to fit the buffer.
  auto rounded = [&](const char* Unit) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", Attribute->asFloat());
    return std::string(buf) + Unit;
  };
  // The attribute's own text is the default. Only the two currents and the impedance replace it;
  // counts and the result text keep it, and an unknown attribute shows its own name as caption.
  Value = Attribute->GetAsString();
  if (name == "CurrentConsumption") {
    Caption = "Current Consumption";
    Value = rounded("mA");
  } else if (name == "CurrentSupply") {
    Caption = "Current Supply";
    Value = rounded("mA");
  } else if (name == "Impedance") {
    Caption = "Impedance";
    Value = rounded("ohms");
  } else if (name == "UnitsCalculated") {
    Caption = "Units Calculated";
  } else if (name == "UnitsNotCalculated") {
    Caption = "Units Not Calculated";
  } else if (name == "ResultString") {
    Caption = "Result";
  } else {
    Caption = name;
  }
}

void TnmCalculatorResultItem::UpdateItem() {
  TNodeManager::UpdateItem();
  TCustomFlashObject* results = GetExplorerObject();
  TQVAAttribute* attribute = results ? results->GetAttributeManager()->AttributeByName(AttributeName) : nullptr;
  // With no results object, no such attribute or no row, the cells keep their present text.
  if (!attribute || !Item) return;
  std::string caption, value;
  CaptionAndValue(attribute, caption, value);
  Item->setText(0, QString::fromStdString(caption));
  Item->setText(1, QString::fromStdString(value));
}

void RegisterNetworkNodeErrors() {
  static bool registered = false;
  // Later calls do nothing, so the function may be called from several places.
  if (registered) return;
  registered = true;
  TErrorManager& m = ErrorManager();
  auto add = [&](int Number, TMsgDlgType Kind, const char* Text, std::vector<std::string> Buttons) {
    // A number that is already registered keeps its existing text and buttons; the entry here is
    // then ignored.
    if (m.GetErrorByNumber(Number, false)) return;
    // An empty button list is passed on as a list with one empty string.
    m.RegisterError(Number, Number, Text, false, -1, -1, Buttons.empty() ? std::vector<std::string>{""} : Buttons,
                    Kind);
  };
  add(2085, mtError, "Network cannot be opened. Project is not open", {});
  add(23109, mtInformation, "Failed to open Network, KNI is inaccessible", {});
  add(23110, mtInformation, "Failed to open Network", {});
  add(23111, mtInformation, "All Tags Imported", {});
  add(23112, mtError, "Port specified for Network is in use, cannot open Network", {});
  add(23113, mtError, "A Network Sync is already in progress", {});
  add(23114, mtError, "Units on this network are still being edited. Network cannot be closed or deleted.", {});
  // "Yes" stands first in the confirmations, matching the commands, which go on only for answer 1.
  // Changing the order of the buttons would change what the commands do.
  add(23115, mtConfirmation, "Warning, this will import all Groups from all Applications. Proceed?", {"Yes", "No"});
  add(23116, mtConfirmation, "Set Project in all units available on the network?", {"Yes", "No"});
  add(23117, mtError, "No units available on network to set Project. You may need to scan network first.", {});
  // %1 is filled with the number of units that UpdateProjectNameInUnits returned.
  add(23118, mtInformation, "Project parameter was updated in %1 unit(s).", {});
  add(23119, mtError, "Failed to open Network, Network not found in Database", {});
  add(23120, mtError, "Failed to close Network", {});
  add(23121, mtError, "No response from KVTI unit", {});
  add(23122, mtError, "Invalid userid/passcode for KVTI unit", {});
  add(23123, mtError, "Units are still being edited. Networks cannot be closed.", {});
  add(23129, mtError, "Failed to open Network, Bridge not found", {});
  // Shown here, owned by the physical units view; registered here until that
  // view registers them.
  add(3050, mtError, "The port defined for the Network, %1, does not exist, cannot scan the Network", {});
  add(3051, mtError, "Network failed to open", {});
  add(22921, mtError, "Attempt to open a network via a Bridge, but the proposed unit is not a Bridge, cannot open", {});
}
