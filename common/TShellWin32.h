// Starts one program as a new process in a given folder, optionally waits
// for it, tells whether it still runs and ends it. The program is started
// directly from an argument vector (FileName, then Params split at blanks,
// double quotes grouping); no shell ever sees the text.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "QVA_TBaseObject.h"

// A failed system call, with the system's message.
QVA_DECLARE_EXCEPTION(EOSError, Exception);

class TShellWin32 : public TBASEObject {
  QVA_CLASS(TShellWin32, TBASEObject)
public:
  TShellWin32() = default;
  ~TShellWin32() override;

  std::string StartDir;  // empty: the caller's current folder
  std::string FileName;
  std::string Params;
  bool Hidden = false;
  bool Minimized = false;
  bool Wait = false;

  // Raises EOSError when the process cannot be started.
  bool ExecuteProcess();
  bool ProcessCreate();
  // 0 hidden, 7 minimized without activation, 1 normal; a desktop session
  // may use it as a hint, the process itself does not see it.
  int GetShowWindowValue() const;

  bool GetProcessActive();
  // False ends the process; True starts it unless one is held already.
  void SetProcessActive(bool Value);

  static bool ProcessHandleIsActive(pid_t Handle);
  static bool ProcessHandleTerminate(pid_t Handle);
  static bool ProcessHandleWaitForMultiple(pid_t Handle);
  void ClearProcessInfo();

  pid_t GetProcessId() const { return FProcess; }
  // The argument vector the process gets.
  std::vector<std::string> GetArguments() const;

private:
  pid_t FProcess = 0;
  bool FExited = false;  // reaped while still held
  int FLastError = 0;
};
