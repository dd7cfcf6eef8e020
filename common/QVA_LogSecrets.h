// Settings whose values must never stand in the feedback log (a unit's own
// password): the server still gets them, but every log line that names one
// shows "****" for its value, whether the line sets it ("... Password x") or
// reports it ("Password=x").
#pragma once

#include <string>

inline constexpr const char* LogSecretMask = "****";

// Names compare exactly, as the server writes them; registering again does
// nothing.
void RegisterLogSecretParameter(const std::string& Name);
// Line with the value of each registered name it holds masked.
std::string MaskLogSecrets(std::string Line);
// The same for a text of many lines (a problem report, a message): each line
// is masked on its own, so the lines after a secret are kept.
std::string MaskSecretsInText(const std::string& Text);
// An object's XML as shown to a person: the content of every element named
// after a registered name is the mask. Only for display: the XML an object is
// copied or stored through keeps the value, or it would read back "****".
std::string MaskSecretsInXML(std::string XML);
