// Where the key dialogs run their small block dialogs modally. The program
// runs them as they are; a test installs a runner that works the form as a
// user would and answers whether it was closed with OK.
#pragma once

#include <functional>

class TfrmWhiteBoxForm;

using TBlockDialogRunner = std::function<bool(TfrmWhiteBoxForm* Form)>;

// Empty: forms run modally.
TBlockDialogRunner& BlockDialogRunner();
// Runs the form through the installed runner; true when closed with OK.
bool ExecuteBlockDialog(TfrmWhiteBoxForm* Form);
