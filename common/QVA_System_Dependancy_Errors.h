// The start-up check of the XML parser the object framework stands on, and
// the numbered message that warns when it is missing.
#pragma once

#include "QVA_Dialogs.h"

constexpr int32_t MSXMLDependencyErrorNumber = 100002;

class TMSXMLError : public TQVAError {
  QVA_CLASS(TMSXMLError, TQVAError)
public:
  TMSXMLError();
};

void EnsureMSXMLDependencyErrorisRegistered();
TQVAError* GetMSXMLDependencyError();
// The parser is linked into the program here, so the check always passes.
bool CheckMSXMLDependency(bool& RequestExit, bool ShowMessage);
