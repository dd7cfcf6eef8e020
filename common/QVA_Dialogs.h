// Numbered messages: every message the program shows is registered once
// under a unique number with the global error manager and shown later by
// number with its arguments, through the dialog service. An answer the user
// asked to remember is kept in the registry (current user) under
// RegistryKey + "DontAskAgain", one integer value "[ErrorNumber <n>]" each.
#pragma once

#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "QVA_DialogService.h"
#include "QVA_TBaseObject.h"
#include "QVA_TRegistry.h"
#include "QVA_TStringList.h"

QVA_DECLARE_EXCEPTION(EQVAErrorManager, Exception);
QVA_DECLARE_EXCEPTION(EQVAErrorManagerDuplicateError, EQVAErrorManager);

using TContentStrings = std::vector<std::string>;

// QVAError's answer when the first of the error's buttons (for a question,
// "Yes") was chosen.
inline constexpr int YesButton = 1;

// Button captions of a message; at most five.
class TButtonStringList : public TStringList {
public:
  using TStringList::Add;
  // Raises EQVAErrorManager, adding nothing, when the list would pass five.
  void Add(std::span<const std::string> Captions);
};

class TQVAError : public TObject {
  QVA_CLASS(TQVAError, TObject)
public:
  TQVAError() = default;

  int32_t Number = 0;
  int32_t HelpContext = 0;
  std::string Text;  // with the placeholders "%1", "%2", ...
  TButtonStringList Buttons;  // empty: a single "OK"
  TStringList ExtraLines;     // shown as bullets; placeholders are filled too
  TMsgDlgType Kind = mtWarning;
  bool Suppressible = false;
  int DefaultButton = -1;  // 1 to 5; anything else means button 1
  std::string Title;       // empty: the default title of the kind
  int SuppressedResult = -1;  // -1: the answer the user gave
  bool Suppressed = false;
  // SuppressedResult holds the answer the user gave (it was -1 before).
  bool ResultFromUser = false;

  // The text with Args filled in, through the global manager.
  void ErrorMessage(const TContentStrings& Args, std::string& AText) const;
  void GetTitle(std::string& ATitle) const;
  std::string GetTitle() const;
};

// Fills "%1" ... "%<n>" of Text from Args in ascending order, the first
// occurrence of each only. "%1" never matches the start of "%10".
std::string FillPlaceholders(const std::string& Text, const TContentStrings& Args);

// What the dialog shows for an entry: buttons, default, cancel and help
// buttons, caption, title, bullet lines and check box.
TErrorDialogRequest BuildErrorDialogRequest(const TQVAError& Entry, const std::string& FilledText,
                                            const std::vector<std::string>& FilledLines, bool ShowHelpButton);

class TErrorManager : public TObjectManager {
  QVA_CLASS(TErrorManager, TObjectManager)
public:
  TErrorManager() = default;

  std::string RegistryKey;
  bool ShowHelpButton = true;

  TQVAError* RegisterError(int32_t Number, int32_t HelpContext, const std::string& Text, bool Suppressible,
                           int DefaultButton, int SuppressedResult, const std::vector<std::string>& Buttons,
                           TMsgDlgType Kind);
  TQVAError* RegisterError(int32_t Number, int32_t HelpContext, const std::string& Text, TMsgDlgType Kind);
  // Adds a built entry unless that very object is registered already.
  TQVAError* RegisterError(TQVAError* Entry);

  // The button chosen (1 to 5, 0 when the dialog was closed without one),
  // or the remembered answer without showing anything.
  int QVAError(int32_t Number, const TContentStrings& Args);
  int QVAError(int32_t Number) { return QVAError(Number, {}); }
  // A plain message box with one OK button; returns the modal result.
  int QVAMessage(int32_t Number, const TContentStrings& Args);
  int QVAMessage(int32_t Number) { return QVAMessage(Number, {}); }

  TQVAError* GetErrorByNumber(int32_t Number, bool RaiseIfMissing) const;
  void GetErrorMessage(const TQVAError* Entry, const TContentStrings& Args, std::string& Text) const;
  int ExecuteErrorDialog(TQVAError* Entry, const TContentStrings& Args);

  bool IsAlreadySuppressed(const TQVAError* Entry);
  int GetSuppressedResult(const TQVAError* Entry);
  void SetSuppressedResult(TQVAError* Entry, int Answer);
  std::string GetRegistryKeyForError(const TQVAError* Entry) const;
  // Forgets every remembered answer, in the registry and in the entries, so
  // that each message is shown again from now on.
  void ForgetRememberedAnswers();
  // The same for the entries alone, as a fresh start of the program has
  // them before it reads the registry.
  void ForgetRememberedAnswersInMemory();

  void DisplayException(const std::exception& E);

  TQVAError* Add();
  TQVAError* GetItem(int Index) const { return GetItemAs<TQVAError>(Index); }

private:
  bool OpenDontAskAgainKey(bool CanCreate);
  TRegistry FRegistry;
};

// The one error manager of the program.
TErrorManager& ErrorManager();

// Shortcuts to the global manager.
inline int QVAError(int32_t Number, const TContentStrings& Args) { return ErrorManager().QVAError(Number, Args); }
inline int QVAError(int32_t Number) { return ErrorManager().QVAError(Number); }
inline int QVAMessage(int32_t Number, const TContentStrings& Args) { return ErrorManager().QVAMessage(Number, Args); }
inline int QVAMessage(int32_t Number) { return ErrorManager().QVAMessage(Number); }

// An exception that reaches the user as a numbered message. A concrete class
// supplies GetErrorID and CreateQVAError and calls Initialize() at the end of
// its constructor (a base constructor cannot reach those overrides).
class EQVACustomDialogException : public Exception {
  QVA_CLASS(EQVACustomDialogException, Exception)
public:
  explicit EQVACustomDialogException(const TContentStrings& Args);

  TContentStrings Contents;

  virtual int32_t GetErrorID() const = 0;
  // A new entry for GetErrorID, used when none is registered yet.
  virtual TQVAError* CreateQVAError() const = 0;

  TQVAError* GetError() const;
  int32_t GetQVAErrorID() const { return GetErrorID(); }
  void Display() const;

protected:
  // Registers the entry when needed and sets the message from it.
  void Initialize();
};
