// Where the program keeps the files it changes as it is used. An installed
// program cannot write its own folder, and the machine's settings are an
// administrator's: what the program writes goes to the user's folders.
#pragma once

#include <string>

// The user's folder of the files the program changes: the folder of the
// user's settings ($XDG_CONFIG_HOME/kelvo, ~/.config/kelvo, or
// KELVO_REGISTRY_USER_DIR), ending with a separator.
std::string GetUserConfigFolder();
// The user's folder of what the program writes for itself, such as the
// feedback log ($XDG_DATA_HOME/kelvo, ~/.local/share/kelvo, or
// KELVO_REGISTRY_USER_DIR), ending with a separator.
std::string GetUserDataFolder();
// The user's copy of a file the program changes (Name without folder): the
// first time, the copy installed beside the program is taken over into the
// user's folder, which is read and written from then on.
std::string UserFile(const std::string& Name);
