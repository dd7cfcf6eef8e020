/*
 * Defines the numbered warning about a missing XML parser and registers it with the error manager
 * on demand. The getter registers before it looks up, so callers need no set-up call of their own.
 */
#include "QVA_System_Dependancy_Errors.h"

TMSXMLError::TMSXMLError() {
  Number = MSXMLDependencyErrorNumber;
  HelpContext = MSXMLDependencyErrorNumber;
  Kind = mtWarning;
  Suppressible = false;
  Text =
      "Microsoft XML Parser is currently not installed. This Application will be operating in compatibility "
      "mode.\r\n\r\nThis means it will run slower than is intended.\r\n\r\nIt is recommended that you install the "
      "Microsoft XML parser included on the Product CD Rom or available from the Norvane Rudevidivo Systems "
      "website.";
  Buttons.Add(std::vector<std::string>{"Continue...", "Install MS XML", "Cancel"});
}

void EnsureMSXMLDependencyErrorisRegistered() {
  // Looking first keeps repeated calls from registering a second instance under the same number.
  if (!ErrorManager().GetErrorByNumber(MSXMLDependencyErrorNumber, false))
    ErrorManager().RegisterError(new TMSXMLError());
}

TQVAError* GetMSXMLDependencyError() {
  EnsureMSXMLDependencyErrorisRegistered();
  return ErrorManager().GetErrorByNumber(MSXMLDependencyErrorNumber, true);
}

bool CheckMSXMLDependency(bool& RequestExit, bool /*ShowMessage*/) {
  // Cleared on each call, so a stale true from the caller cannot end the program.
  RequestExit = false;
  return true;
}
