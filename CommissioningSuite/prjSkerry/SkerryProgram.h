// The program's start and end, as the executable runs them. Split from main
// so the whole-program test can run the same steps in its own process.
#pragma once

// What every module registers before the program proper starts: messages,
// preferences, pictures, the main window's director, the application object.
void InitializeSkerryModules();
// The program proper, once the application object and the dialog service
// are in place: the registry roots, the application manager, the main
// window's life, and the end. Answers the exit code.
int RunSkerry();
// The whole program: the Qt application, the dispatcher and the dialogs.
int SkerryMain(int Argc, char** Argv);
