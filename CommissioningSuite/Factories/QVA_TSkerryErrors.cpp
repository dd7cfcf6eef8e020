/*
 * Fills the program's error manager with a table of numbered user messages and turns two kinds of
 * server failure into plain message boxes. RegisterSkerryErrors copies the table row by row into
 * ErrorManager, then gives the exception tracer one filter for refused commands and one for a lost
 * connection. ReportServerNotAnswering serves code that catches such an exception itself: a loss
 * gets the same box as the filter shows, and a silent timeout is raised as catalogue message 2081.
 * Registration therefore has to come before the first report that uses a number from the table.
 */
#include "QVA_TSkerryErrors.h"

#include <cstdint>
#include <string>
#include <vector>

#include "Commands/MarloCommand.h"
#include "QVA_Dialogs.h"
#include "QVA_ExceptionTracer.h"
#include "QVA_Log.h"

namespace {

// The table's rows are filled by position, so the field order here is part of the table. Number
// and HelpContext, Buttons and ExtraLines, and the two closing integers are neighbours of the same
// type: swapping a pair would still compile but mix up their values.
struct TCatalogueEntry {
  int32_t Number;
  int32_t HelpContext;
  TMsgDlgType Kind;
  // Holds numbered places for the caller's arguments, so in 2201 the first argument lands in %1
  // and the second in %2. Renumbering the places in a text changes which argument appears where,
  // without any change at the caller.
  std::string Text;
  // Left empty in rows such as 2271. The order given here is the order handed to the manager, so
  // 1045 gives Yes, No, Cancel.
  std::vector<std::string> Buttons;
  std::vector<std::string> ExtraLines;
  bool Suppressible;
  int DefaultButton;
  int SuppressedResult;
};

// In registration order.
const std::vector<TCatalogueEntry>& Catalogue() {
  // Built on the first call and kept for the rest of the run, so the reference handed out stays
  // valid. Numbers are the link to callers: QVA_TProjectBackup.h holds 24003 and 2066 as
  // constants, so a number changed here has to change there too. Rows can share a text and differ
  // in their buttons, as 1044 and 1045 do, where only 1045 offers Cancel. Joined texts start with
  // a std::string because + cannot join two plain literals.
  static const std::vector<TCatalogueEntry> entries = {
    {2271, 2271, mtError, "Cannot create a new %1.  All available addresses are in use.", {}, {}, false, -1, -1},
    {2201, 2201, mtError, "%1 with the address '%2' already exists", {}, {}, false, -1, -1},
    {2202, 2202, mtError, "%1 name cannot be blank", {}, {}, false, -1, -1},
    {2203, 2203, mtError, "%1 with the name '%2' already exists", {}, {}, false, -1, -1},
    {2255, 2255, mtError, "The following errors occurred during the QMX operation : %1", {}, {}, false, -1, -1},
    {2265, 2265, mtError, "Maximum number of network languages selected.", {}, {}, false, -1, -1},
    {2266, 2266, mtError, "At least one network language must be selected.", {}, {}, false, -1, -1},
    {2056, 2056, mtInformation, "No KNIs were found when the Network was scanned", {}, {"Specify the addresses of any known KNIs"}, false, -1, -1},
    {2045, 2045, mtInformation, "This Application cannot be deleted as it forms part of the Standard Set of Kelvo Applications.", {}, {}, false, -1, -1},
    {2161, 2161, mtInformation, "Project has been backed up - %1", {}, {}, false, -1, -1},
    {2162, 2162, mtInformation, "Project has been restored from - %1", {}, {}, false, -1, -1},
    {2163, 2163, mtInformation, "Project Repository has been backed up - %1", {}, {}, false, -1, -1},
    {2164, 2164, mtInformation, "Project Repository has been restored from - %1", {}, {}, false, -1, -1},
    {2150, 2150, mtInformation, "Serial Number was successfully scanned", {"OK"}, {}, true, 1, 1},
    {2043, 2043, mtConfirmation, "Delete the selected Group?", {"Yes", "No"}, {"Any Levels on this group will be lost"}, false, -1, -1},
    {2034, 2034, mtConfirmation, "Delete the selected Level?", {"Yes", "No"}, {}, false, -1, -1},
    {2052, 2052, mtConfirmation, "Delete Project. Are you sure you want to delete this Project?", {"Yes", "No"}, {"All Networks on this Project will be also deleted"}, false, -1, -1},
    {2044, 2044, mtConfirmation, "Delete the selected Application?", {"Yes", "No"}, {"All Groups on this Application will also be deleted"}, false, -1, -1},
    {2011, 2011, mtConfirmation, "Delete Selected Unit?", {"Yes", "No"}, {}, false, -1, -1},
    {2054, 2054, mtConfirmation, "Delete Network. Are you sure you want to delete this Network?", {"Yes", "No"}, {"All Groups on this Network will be deleted", "All Applications on this Network will be deleted"}, false, -1, -1},
    {2057, 2057, mtConfirmation, "Wizard Complete, Save Configuration?", {"Yes", "No"}, {}, false, -1, -1},
    {1044, 1044, mtConfirmation, "Some groups do not exist on this application.  Create the missing groups?", {"Yes", "No"}, {}, true, -1, -1},
    {1045, 1045, mtConfirmation, "Some groups do not exist on this application.  Create the missing groups?", {"Yes", "No", "Cancel"}, {}, true, -1, -1},
    {2002, 2002, mtConfirmation, "Learn Mode has started, do you want to use the Learn Mode Wizard?", {"Yes", "No"}, {}, false, -1, -1},
    {2004, 2004, mtConfirmation, "Rollback Units, are you sure?", {"Yes", "No"}, {}, false, -1, -1},
    {2003, 2003, mtConfirmation, "Learn Mode has ended. Do you want to", {"Name Group", "Re-use Group", "Rollback Units"}, {"Name the Group that you just learned", "Re-use the name of an existing Group", "Rollback Units to what they were before Learn"}, false, -1, -1},
    {4244, 4244, mtConfirmation, "Shutdown the Marlo Server '%1'?", {"Yes", "No"}, {}, false, -1, -1},
    {12411, 12411, mtConfirmation, "Backup Local Project Repository?", {"Yes", "No"}, {}, false, -1, -1},
    {12412, 12412, mtConfirmation, "Restore Project Repository?", {"Yes", "No"}, {}, false, -1, -1},
    {12413, 12413, mtConfirmation, "A non-Occupancy MacroFunction was selected.  Do you want to clear the Occupancy Events for this key (this is recommended)?", {"Yes", "No"}, {}, false, -1, -1},
    {2160, 2160, mtConfirmation, "You selected '%1' for key %2.  Would you like to set key %3 to the complementary function '%4'?", {"Yes", "No"}, {}, false, -1, -1},
    {22311, 22311, mtConfirmation, "Labels have been modified.  Do you want to save these changes?", {"Yes", "No"}, {}, false, -1, -1},
    {3156, 3156, mtConfirmation, "Project \"%1\" already exists. Overwrite?", {"Yes", "No"}, {}, false, -1, -1},
    {3157, 3157, mtConfirmation, "Project \"%1\" already exists. Overwrite?", {"Yes", "Yes To All", "No", "No To All", "Cancel"}, {}, false, -1, -1},
    {3160, 3160, mtWarning, std::string("Project %1 contains the following unsupported in V2 ") + "\r\n" + "unit types: %2." + "\r\n" + "Units of these types cannot be exported." + "\r\n" + "         Export project anyway?", {"Yes", "No"}, {}, false, -1, -1},
    {3161, 3161, mtWarning, std::string("Projects %1 contain the following unsupported in V2 ") + "\r\n" + "unit types: %2." + "\r\n" + "Units of these types cannot be exported." + "\r\n" + "         Export projects anyway?", {"Yes", "No"}, {}, false, -1, -1},
    {3158, 3158, mtConfirmation, "Projects \"%1\" already exist in the Local Repository. Overwrite?", {"Yes", "Yes To All", "No", "No To All", "Cancel"}, {}, false, -1, -1},
    {3159, 3159, mtConfirmation, "Backup file %1 already exists. Overwrite?", {"Yes", "No"}, {}, false, -1, -1},
    {3163, 3163, mtWarning, std::string("The Application you are adding is outside Lighting range.") + "\r\n" + "Are you sure you want to create Application at address %1?", {"Yes", "No"}, {}, false, -1, -1},
    {3164, 3164, mtWarning, std::string("Network Unit at this address is locked for programming.") + "\r\n" + "Do you want to open this Database Unit in Read-Only mode?", {"Yes", "No"}, {}, false, -1, -1},
    {3165, 3165, mtWarning, std::string("Database Unit at this address is locked for programming.") + "\r\n" + "Do you want to open this Network Unit in Read-Only mode?", {"Yes", "No"}, {}, false, -1, -1},
    {20041, 20041, mtConfirmation, "Network is currently locked, most likely due to a failed operation.  Remove this lock and continue?", {}, {}, false, -1, -1},
    {20040, 20040, mtError, std::string("No Unit Specification Available, please visit the QVA Website (") + NorvaneWebAddress + ") for an updated version of this software", {}, {}, false, -1, -1},
    {20037, 20037, mtError, "Unit Failed to Save to %1", {}, {}, false, -1, -1},
    {20049, 20049, mtError, "Unit Failed to Save to %1 as it is locked possibly by another user", {}, {}, false, -1, -1},
    {20050, 20050, mtError, std::string("This unit cannot be programmed or have programming") + "\r\n" + "transferred from database to Network", {}, {}, false, -1, -1},
    {20051, 20051, mtError, "Unit not found at address %1", {}, {}, false, -1, -1},
    {20038, 20038, mtError, "Network Lock Failed, another User may be programming this Network.", {}, {}, false, -1, -1},
    {20036, 20036, mtError, std::string("Unit Specification Invalid, please visit the QVA Website (") + NorvaneWebAddress + ") for an updated version of this software", {}, {}, false, -1, -1},
    {20033, 20033, mtError, "Failed to Start a Programming Session", {}, {}, false, -1, -1},
    {20032, 20032, mtError, "Unit Failed to Save, a required parameter wasnt supplied", {}, {}, false, -1, -1},
    {20034, 20034, mtError, "Unit Failed to Save, a parameter value was out of range", {}, {}, false, -1, -1},
    {20042, 20042, mtError, "Unit Failed to Load due to a parameter format error", {}, {"Unit %1", "%2"}, false, -1, -1},
    {20043, 20043, mtError, "Unit Failed to Load due to a specification parsing error", {}, {}, false, -1, -1},
    {20044, 20044, mtError, "The unit you selected failed to load", {}, {"Unit %1", "%2"}, false, -1, -1},
    {20045, 20045, mtError, "This unit failed to scan and therefore cannot be programmed", {}, {}, false, -1, -1},
    {20046, 20046, mtError, "Failed while setting the run/halt flag", {}, {}, false, -1, -1},
    {2078, 2078, mtError, "Attempted to use dialog with incompatible object", {}, {}, false, -1, -1},
    {1071, 1071, mtError, "This key does not have any blocks allocated.  The %1 function requires a single block.", {}, {}, false, -1, -1},
    {1072, 1072, mtError, "This key does not have any blocks allocated.  The %1 function requires at least one block.", {}, {}, false, -1, -1},
    {1073, 1073, mtError, "This key has multiple blocks allocated.  You will need to use the Blocks tab to configure the %1 function.", {}, {}, false, -1, -1},
    {1074, 1074, mtError, "The %1 function requires the Unit Application to be set to %2.", {}, {}, false, -1, -1},
    {1075, 1075, mtError, "The %1 function cannot be selected directly.", {}, {}, false, -1, -1},
    {2116, 2116, mtError, "A Project Repository is already open. Only one can be open at a time.", {}, {}, false, -1, -1},
    {2211, 2211, mtError, "%1 name cannot be blank", {}, {}, false, -1, -1},
    {22929, 22929, mtError, "Attempt to open a network via a Bridge, but the Bridge cannot be accessed", {}, {}, false, -1, -1},
    {22918, 22918, mtError, "HIF Failed to Reset, Unable to open Network", {}, {}, false, -1, -1},
    {2212, 2212, mtError, "%1 with the name '%2' already exists", {}, {}, false, -1, -1},
    {2079, 2079, mtError, "Expiry time must not exceed 18 hours, 12 minutes and 15 seconds", {}, {}, false, -1, -1},
    {2080, 2080, mtError, "Cannot connect to Marlo server", {}, {}, false, -1, -1},
    {2081, 2081, mtError, "The Marlo server is not answering: it did not reply while %1", {}, {"Check that the Marlo server is running and can be reached, then try again"}, false, -1, -1},
    {22930, 22930, mtError, "Attempt to open a network via a KNI, but the KNI cannot be accessed", {}, {}, false, -1, -1},
    {22944, 22944, mtError, "Attempt to open a Network via a KNI, but the port specified doesnt exist", {}, {}, false, -1, -1},
    {2241, 2241, mtError, "Application must have a Tag Name", {}, {}, false, -1, -1},
    {2242, 2242, mtError, "Application name already exists", {}, {}, false, -1, -1},
    {2243, 2243, mtError, "Application must have an Address", {}, {}, false, -1, -1},
    {2244, 2244, mtError, "Application \"%1\" already exists on Network \"%2\" with different address", {}, {}, false, -1, -1},
    {2245, 2245, mtError, std::string("Application at address %1 has a different name on Network \"%2\".") + "\r\n" + "Please use the name \"%3\" for this Application or change to a different address.", {}, {}, false, -1, -1},
    {22941, 22941, mtError, "Cannot overwrite file %1", {}, {}, false, -1, -1},
    {22942, 22942, mtError, "Project Repository Restore has been cancelled", {}, {}, false, -1, -1},
    {22943, 22943, mtError, "No files found in the Projects Repository directory %1. Project Repository Backup file has not been created", {}, {}, false, -1, -1},
    {22945, 22945, mtError, "Failed to scan New Unit. Check Network.", {}, {}, false, -1, -1},
    {22946, 22945, mtError, "A required component of Fitter, Marlo, failed to start", {}, {"A Software Firewall may be preventing Fitter launching Marlo", "Your PC may be quite slow, try the operation again"}, false, -1, -1},
    {22947, 22947, mtError, "The KNI for the Network cannot be found", {}, {}, false, -1, -1},
    {22948, 22948, mtError, "The attempt to connect to Marlo failed", {}, {}, false, -1, -1},
    {22949, 22949, mtError, "To create this Network the Bridge/Gateway must be added to the Database, but the destination address of %1 is occupied", {}, {"You could readdress the Unit that occupying the required address", "You could readdress the Bridge/Gateway to a vacant address"}, false, -1, -1},
    {22950, 22950, mtError, "The COM Port defined as the Default COM Port does not exist, the Kelvo Network cannot be scanned", {}, {"Change the Default COM Port using the Set Default Interface option under the File Menu"}, false, -1, -1},
    {24000, 24000, mtError, "That project name already exists, OK  to overwrite", {"Yes", "No"}, {}, false, -1, -1},
    {24001, 24001, mtInformation, "The Project has been saved", {}, {}, false, -1, -1},
    {24002, 24002, mtInformation, "Have you remembered to complete a Snapshot of this site?", {"Yes", "No"}, {}, false, -1, -1},
    {24003, 24003, mtError, "Project Backup file \"%1\" is corrupt", {}, {}, false, -1, -1},
    {24004, 24004, mtError, "Cannot save backup file. The destination location may be read-only or you don't have write permission", {}, {}, false, -1, -1},
    {26001, 26001, mtError, "There is a potential unit address conflict at this address, unravel or rescan to resolve the conflict", {}, {}, false, -1, -1},
    {20047, 20047, mtError, std::string("Your unit type is not consistent with the number of keys in the unit.") + "\r\n" + "Please contact QVA - your unit appears to have been programmed incorrectly in the factory.", {}, {}, false, -1, -1},
    {20048, 20048, mtError, std::string("Your unit type is not consistent with the number of channels in the unit.") + "\r\n" + "Please contact QVA - your unit appears to have been programmed incorrectly in the factory.", {}, {}, false, -1, -1},
    {2064, 2064, mtError, std::string("The selected Kelvo Unit is not supported by this version of Kelvo Fitter. Please visit the Norvane website at ") + NorvaneWebLink + " for an updated version of Kelvo Fitter", {}, {}, false, -1, -1},
    {2065, 2065, mtError, "Unable to open Unit. It may be faulty or Network Communications may be unreliable", {}, {}, false, -1, -1},
    {2066, 2066, mtError, "%1", {}, {}, false, -1, -1},
    {2067, 2067, mtWarning, "%1", {"OK", "Cancel"}, {}, true, -1, -1},
  };
  return entries;
}

// A command refused before sending, because a name from the server cannot
// stand as one argument, already says so in the program's own words: when
// no code handled it, it reaches the user as such, never as an exception
// report.
class TOwnWordsFilter : public IExcMagicFilter {
public:
  explicit TOwnWordsFilter(void (*AShow)(const std::exception&)) : FShow(AShow) {}
  // Puts class and message on one line, such as "EThreadedSocketException: Socket Closed". The
  // user's box leaves the class name out, because ShowException works from the exception object
  // and not from this text.
  void ExceptionMessage(const TExceptionInfo& Info, std::string& Buffer, size_t, TStringList&) override {
    Buffer = Info.ClassName + ": " + Info.Message;
  }
  // With an inactive log the message is dropped without notice; the user's box does not depend on
  // it.
  void LogException(const TExceptionInfo&, const std::string& Message) override {
    TZippedLog& log = LogManager().GetLog();
    if (log.GetActive()) log.Add(Message);
  }
  // Ignores the prepared texts and hands the exception object to FShow, which takes its wording
  // from what(). That is how the user gets a plain sentence in place of a report.
  void ShowException(const TExceptionInfo& Info, const std::string&, const std::string&, const std::string&,
                     const std::string&, const std::string&) override {
    // Without an exception object there are no words to show, so no box appears; the test also
    // keeps the dereference valid.
    if (Info.Exception) FShow(*Info.Exception);
  }

private:
  void (*FShow)(const std::exception&);
};

// Shows a finished text straight through the dialog service and not through the numbered
// catalogue, so the wording arrives as the caller built it. With OK as the only button there is no
// answer to act on.
void ShowErrorBox(const std::string& Caption, const std::string& Text) {
  TMessageBoxRequest box;
  box.Caption = Caption;
  box.Text = Text;
  box.Buttons = TMsgDlgButtons{mbOK};
  box.Icon = 3;  // the system's error icon
  DialogService().MessageBox(box);
}

void ShowRefusedCommand(const std::exception& E) { ShowErrorBox("Error", E.what()); }

// What the user is told when the connection to the server is gone: Reason,
// the connection layer's words, with the way to connect again.
std::string ServerLossText(const std::string& Reason) {
  // The communicator makes some connections again by itself, so the way back
  // is offered for the case it could not.
  const std::string reconnect =
      " If the site shows as disconnected, connect again with File > Connect to Local Project Repository (Ctrl+L).";
  // The socket layer's own short texts, for a command that met no connection
  // or a wait that ended without one.
  if (Reason == "Socket Closed, cannot write data")
    return "The program is not connected to the Marlo server, so nothing was sent." + reconnect;
  // Tests whether Reason begins with these words, since rfind with position 0 can match only at
  // the start: "Socket Closed by peer" passes, "The Socket Closed" does not and goes to the
  // general ending below. The exact text above begins the same way, so it must be tested first; in
  // the other order a command that was never sent would be described as one waiting for its
  // answer.
  if (Reason.rfind("Socket Closed", 0) == 0)
    return "The connection to the Marlo server was closed while the program waited for its answer." + reconnect;
  // The comparison is letter for letter, so this string must stay in step with the text that is
  // raised; respelling it here alone would send that reason to the general ending. The empty test
  // is needed too, as an empty reason would otherwise come out below as a lone full stop before
  // the reconnect hint.
  if (Reason.empty() || Reason == "Internal error occured processing command")
    return "The connection to the Marlo server was lost while the program waited for its answer." + reconnect;
  // Trailing dots and spaces are taken off a copy in whatever order they come, so that the return
  // can add exactly one full stop before the hint, which brings its own leading space. "Connection
  // reset. " loses the space, then the dot, and reads "Connection reset. If the site shows as
  // disconnected" and so on. The loop tests for empty first because back() on an empty string is
  // undefined.
  std::string said = Reason;
  while (!said.empty() && (said.back() == '.' || said.back() == ' ')) said.pop_back();
  return said + "." + reconnect;
}

// A loss of the server's connection that no code handled (a command sent
// after the loss, a wait the loss ended) is said as such, never as an
// exception report.
void ShowServerLoss(const std::exception& E) { ShowErrorBox("Server connection", ServerLossText(E.what())); }

}  // namespace

// Returns true when the user has been told, and the caller must then not report E again. False
// means nothing was shown and the caller still has to say what went wrong. The choice rests on the
// object's real class, so handlers must catch by reference: a copy sliced to std::exception would
// fail both casts and give false.
bool ReportServerNotAnswering(const std::exception& E) {
  // A lost connection is no fault of what was being read: said as the loss,
  // and answered as told.
  if (dynamic_cast<const EThreadedSocketException*>(&E)) {
    ShowServerLoss(E);
    return true;
  }
  // A server that answered something the command did not take as its end
  // did answer: the caller tells what it said.
  const auto* timeOut = dynamic_cast<const EMarloCommandTimeOut*>(&E);
  // The null test has to come before Silent is read. False covers two cases: an exception of some
  // other class, and a timeout during which the server did send something.
  if (!timeOut || !timeOut->Silent) return false;
  // The argument continues the words "it did not reply while", so Operation has to read on from
  // there: "scanning the network" gives "it did not reply while scanning the network". An empty
  // Operation gives "it did not reply while waiting for the server".
  QVAError(2081, {timeOut->Operation.empty() ? std::string("waiting for the server") : timeOut->Operation});
  return true;
}

// May be called more than once: the static flag lets only the first call do the work, so rows and
// filters are not registered twice. The flag has no lock, so calls must not overlap on two
// threads. The restore messages 10346 to 10351 of QVA_TProjectBackup.h are not in this table.
void RegisterSkerryErrors() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  TErrorManager& manager = ErrorManager();
  for (const TCatalogueEntry& e : Catalogue()) {
    // The arguments do not follow the order of the row: Text comes third and Kind last. A row
    // without buttons passes a list of one entry, never an empty list, so 2271 hands over one
    // entry and 2043 two.
    TQVAError* entry = manager.RegisterError(e.Number, e.HelpContext, e.Text, e.Suppressible, e.DefaultButton,
                                             e.SuppressedResult, e.Buttons.empty() ? std::vector<std::string>{""} : e.Buttons,
                                             e.Kind);
    for (const std::string& line : e.ExtraLines) entry->ExtraLines.Add(line);
  }
  // Static because the tracer is given its address and may call it long after this function has
  // returned; an automatic object would leave a dangling pointer.
  static TOwnWordsFilter refusedCommand(ShowRefusedCommand);
  ExceptionTracer().RegisterFilter(EMarloCommandInvalidText::StaticClass(), &refusedCommand);
  static TOwnWordsFilter serverLoss(ShowServerLoss);
  // Timeouts get no filter here. A silent EMarloCommandTimeOut becomes message 2081 only when the
  // code that catches it calls ReportServerNotAnswering, while a socket loss is told in plain
  // words either way.
  ExceptionTracer().RegisterFilter(EThreadedSocketException::StaticClass(), &serverLoss);
}
