// Plain questions and notices through the dialog seam, for the places that
// ask before they remove or send something the user cannot get back.
#pragma once

#include <string>

// A plain message box with OK.
void ShowNotice(const std::string& Caption, const std::string& Text);
// The question before something is removed or overwritten for good: Yes or
// No, No the default; true on Yes.
bool AskBeforeRemoving(const std::string& Caption, const std::string& Text);
