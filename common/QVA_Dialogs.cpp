#include "QVA_Dialogs.h"

#include "QVA_Log.h"
#include "QVA_Registry.h"
#include "QVA_SysUtils.h"

namespace {

const char* const DontAskAgainKeyName = "DontAskAgain";
const char* const ErrorDialogHeader = "-----( ERROR DIALOG )------------------------------------------------------";
const char* const Bullet = "\xE2\x80\xA2";  // the bullet of the Windows-1252 code page, in UTF-8

const char* DefaultTitle(TMsgDlgType Kind) {
  switch (Kind) {
    case mtWarning: return "Warning";
    case mtError: return "An error has occurred";
    case mtInformation: return "Information";
    case mtConfirmation: return "Please confirm the following";
    default: return "An error has occurred";
  }
}

const char* KindCaption(TMsgDlgType Kind) {
  switch (Kind) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    default: return "Error";  // the form's caption as designed
  }
}

// The icon choices of the plain message box for each kind.
int KindIcon(TMsgDlgType Kind) {
  switch (Kind) {
    case mtWarning: return 4;       // exclamation
    case mtError: return 3;         // hand
    case mtInformation: return 5;   // asterisk
    case mtConfirmation: return 6;  // question
    default: return 0;
  }
}

// The platform's modal results of the message-box buttons.
int ModalResult(TMsgDlgBtn Button) {
  switch (Button) {
    case mbOK: return 1;
    case mbCancel: return 2;
    case mbAbort: return 3;
    case mbRetry: return 4;
    case mbIgnore: return 5;
    case mbYes: return 6;
    case mbNo: return 7;
    case mbAll: return 8;
    case mbNoToAll: return 9;
    case mbYesToAll: return 10;
    default: return 0;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void TButtonStringList::Add(std::span<const std::string> Captions) {
  if (Count() + static_cast<int>(Captions.size()) > 5)
    throw EQVAErrorManager("A message can have at most five buttons");
  for (const auto& c : Captions) TStringList::Add(c);
}

void TQVAError::ErrorMessage(const TContentStrings& Args, std::string& AText) const {
  ErrorManager().GetErrorMessage(this, Args, AText);
}

void TQVAError::GetTitle(std::string& ATitle) const { ATitle = GetTitle(); }

std::string TQVAError::GetTitle() const { return Title.empty() ? DefaultTitle(Kind) : Title; }

std::string FillPlaceholders(const std::string& Text, const TContentStrings& Args) {
  std::string r = Text;
  for (size_t k = 1; k <= Args.size(); ++k) {
    const std::string placeholder = "%" + std::to_string(k);
    for (size_t p = r.find(placeholder); p != std::string::npos; p = r.find(placeholder, p + 1)) {
      const size_t end = p + placeholder.size();
      if (end < r.size() && IsDigit(r[end])) continue;
      r.replace(p, placeholder.size(), Args[k - 1]);
      break;
    }
  }
  return r;
}

TErrorDialogRequest BuildErrorDialogRequest(const TQVAError& Entry, const std::string& FilledText,
                                            const std::vector<std::string>& FilledLines, bool ShowHelpButton) {
  TErrorDialogRequest r;
  r.Number = Entry.Number;
  r.Kind = Entry.Kind;
  r.HelpContext = Entry.HelpContext;
  r.Caption = std::string(KindCaption(Entry.Kind)) + " - " + std::to_string(Entry.Number);
  r.Title = Entry.GetTitle();
  r.Text = FilledText;
  r.BulletLines = FilledLines;

  r.MessageText = FilledText;
  // Line feed before carriage return, exactly as the dialog has always built it.
  if (!FilledLines.empty()) r.MessageText += "\n\r";
  for (const auto& line : FilledLines) r.MessageText += "\n\r" + std::string(Bullet) + " " + line;

  for (int i = 0; i < Entry.Buttons.Count() && i < 5; ++i) r.Buttons.push_back(Entry.Buttons[i]);
  const int count = static_cast<int>(r.Buttons.size());
  r.DefaultButton = (Entry.DefaultButton >= 2 && Entry.DefaultButton <= 5 && Entry.DefaultButton <= count)
                        ? Entry.DefaultButton
                        : 1;
  if (count == 1 && SameText(r.Buttons[0], "OK")) {
    r.CancelButton = 1;
  } else {
    for (int i = 0; i < count; ++i)
      if (SameText(r.Buttons[size_t(i)], "Cancel") || SameText(r.Buttons[size_t(i)], "Close")) {
        r.CancelButton = i + 1;
        break;
      }
  }
  if (ShowHelpButton) {
    r.HelpButton = count < 5 ? count + 1 : 5;
    if (count < 5)
      r.Buttons.push_back("&Help");
    else
      r.Buttons[4] = "&Help";
  }
  r.Suppressible = Entry.Suppressible;
  r.CheckBoxCaption = Entry.Kind == mtConfirmation ? "Don't ask me again" : "Don't show me again";
  return r;
}

TQVAError* TErrorManager::Add() {
  auto* e = new TQVAError();
  AddObject(e);
  return e;
}

TQVAError* TErrorManager::RegisterError(int32_t Number, int32_t HelpContext, const std::string& Text,
                                        bool Suppressible, int DefaultButton, int SuppressedResult,
                                        const std::vector<std::string>& Buttons, TMsgDlgType Kind) {
  if (GetErrorByNumber(Number, false))
    throw EQVAErrorManagerDuplicateError("Duplicate Error registered:" + std::to_string(Number));
  TQVAError* e = Add();
  e->Text = Text;
  e->HelpContext = HelpContext;
  e->Number = Number;
  e->Suppressed = IsAlreadySuppressed(e);
  e->Suppressible = Suppressible || e->Suppressed;
  e->DefaultButton = DefaultButton;
  e->SuppressedResult = SuppressedResult;
  if (!Buttons.empty() && !Buttons[0].empty()) e->Buttons.Add(std::span<const std::string>(Buttons));
  e->Kind = Kind;
  return e;
}

TQVAError* TErrorManager::RegisterError(int32_t Number, int32_t HelpContext, const std::string& Text,
                                        TMsgDlgType Kind) {
  return RegisterError(Number, HelpContext, Text, false, -1, -1, {std::string()}, Kind);
}

TQVAError* TErrorManager::RegisterError(TQVAError* Entry) {
  QVAAssert(Entry != nullptr, "aError is nil");
  if (IndexOfObject(Entry) < 0) AddObject(Entry);
  return Entry;
}

TQVAError* TErrorManager::GetErrorByNumber(int32_t Number, bool RaiseIfMissing) const {
  for (int i = 0; i < GetCount(); ++i)
    if (TQVAError* e = GetItem(i); e && e->Number == Number) return e;
  if (RaiseIfMissing)
    throw EQVAErrorManager("The internal Error Manager system was unable to locate error number " +
                           std::to_string(Number) + "\n\r" +
                           "Please notify Norvane Rudevidivo Systems that this error has occurred.");
  return nullptr;
}

void TErrorManager::GetErrorMessage(const TQVAError* Entry, const TContentStrings& Args, std::string& Text) const {
  QVAAssert(Entry != nullptr, "aError is nil");
  Text = FillPlaceholders(Entry->Text, Args);
}

int TErrorManager::QVAError(int32_t Number, const TContentStrings& Args) {
  TQVAError* e = GetErrorByNumber(Number, true);
  e->Suppressed = e->Suppressed || IsAlreadySuppressed(e);
  if (e->Suppressed) return GetSuppressedResult(e);
  const int button = ExecuteErrorDialog(e, Args);
  if (e->Suppressible && e->Suppressed) SetSuppressedResult(e, e->SuppressedResult != -1 ? e->SuppressedResult : button);
  return button;
}

int TErrorManager::QVAMessage(int32_t Number, const TContentStrings& Args) {
  TQVAError* e = GetErrorByNumber(Number, true);
  TMessageBoxRequest box;
  box.Caption = KindCaption(e->Kind);
  GetErrorMessage(e, Args, box.Text);
  box.Buttons = TMsgDlgButtons{mbOK};
  box.DefaultButton = mbOK;
  box.Icon = KindIcon(e->Kind);
  box.HelpContext = 0;
  return ModalResult(DialogService().MessageBox(box));
}

int TErrorManager::ExecuteErrorDialog(TQVAError* Entry, const TContentStrings& Args) {
  QVAAssert(Entry != nullptr, "aError is nil");
  if (Entry->Buttons.Count() == 0) Entry->Buttons.Add(std::string("OK"));
  std::string text;
  GetErrorMessage(Entry, Args, text);
  std::vector<std::string> lines;
  for (int i = 0; i < Entry->ExtraLines.Count(); ++i) lines.push_back(FillPlaceholders(Entry->ExtraLines[i], Args));

  const TErrorDialogRequest request = BuildErrorDialogRequest(*Entry, text, lines, ShowHelpButton);
  TZippedLog& log = LogManager().GetLog();
  if (log.GetActive()) log.Add(std::string(ErrorDialogHeader) + "\r\n" + request.MessageText);
  const TErrorDialogResult answer = DialogService().ErrorDialog(request);
  if (log.GetActive())
    log.Add("  User selection : " + std::to_string(answer.Button) + "\r\n" + std::string(75, '-'));
  // The check box exists only on a suppressible message.
  Entry->Suppressed = Entry->Suppressible && answer.DontAskAgain;
  return answer.Button;
}

bool TErrorManager::OpenDontAskAgainKey(bool CanCreate) {
  FRegistry.RootKey = HKEY_CURRENT_USER;
  const std::string root = RegistryKey.empty() ? std::string("\\") : RegistryKey;
  return FRegistry.OpenKey(root + "\\" + DontAskAgainKeyName, CanCreate);
}

std::string TErrorManager::GetRegistryKeyForError(const TQVAError* Entry) const {
  QVAAssert(Entry != nullptr, "aError is nil");
  return Format("[ErrorNumber %d]", Entry->Number);
}

bool TErrorManager::IsAlreadySuppressed(const TQVAError* Entry) {
  QVAAssert(Entry != nullptr, "aError is nil");
  // A lookup creates nothing: registrations run at start-up, before the
  // registry root is known.
  if (!OpenDontAskAgainKey(false)) return false;
  const bool exists = FRegistry.ValueExists(GetRegistryKeyForError(Entry));
  FRegistry.CloseKey();
  return exists;
}

int TErrorManager::GetSuppressedResult(const TQVAError* Entry) {
  QVAAssert(Entry != nullptr, "aError is nil");
  if (Entry->SuppressedResult != -1) return Entry->SuppressedResult;
  OpenDontAskAgainKey(true);
  struct TClose {
    TRegistry& R;
    ~TClose() { R.CloseKey(); }
  } close{FRegistry};
  return FRegistry.ReadInteger(GetRegistryKeyForError(Entry));
}

void TErrorManager::SetSuppressedResult(TQVAError* Entry, int Answer) {
  QVAAssert(Entry != nullptr, "aError is nil");
  QVAAssert(Entry->Suppressible, "aError cannot be suppressed");
  QVAAssert(Entry->Suppressed, "aError is not suppressed");
  OpenDontAskAgainKey(true);
  struct TClose {
    TRegistry& R;
    ~TClose() { R.CloseKey(); }
  } close{FRegistry};
  FRegistry.WriteInteger(GetRegistryKeyForError(Entry), Answer);
  if (Entry->SuppressedResult == -1) Entry->ResultFromUser = true;
  Entry->SuppressedResult = Answer;
}

void TErrorManager::ForgetRememberedAnswers() {
  const std::string root = RegistryKey.empty() ? std::string("\\") : RegistryKey;
  RegistryDeleteKey(HKEY_CURRENT_USER, root + "\\" + DontAskAgainKeyName);
  ForgetRememberedAnswersInMemory();
}

void TErrorManager::ForgetRememberedAnswersInMemory() {
  for (int i = 0; i < GetCount(); ++i) {
    TQVAError* e = GetItem(i);
    if (!e) continue;
    e->Suppressed = false;
    if (e->ResultFromUser) e->SuppressedResult = -1;
    e->ResultFromUser = false;
  }
}

void TErrorManager::DisplayException(const std::exception& E) {
  if (dynamic_cast<const EAbort*>(&E)) return;
  if (auto* d = dynamic_cast<const EQVACustomDialogException*>(&E)) d->Display();
  // Other exceptions belong to the exception report.
}

TErrorManager& ErrorManager() {
  static TErrorManager manager;
  return manager;
}

EQVACustomDialogException::EQVACustomDialogException(const TContentStrings& Args) : Contents(Args) {
  QVAAssert(!Args.empty(), "Empty array not supported");
}

void EQVACustomDialogException::Initialize() {
  TQVAError* e = GetError();
  ErrorManager().GetErrorMessage(e, Contents, Message);
}

TQVAError* EQVACustomDialogException::GetError() const {
  const int32_t id = GetErrorID();
  QVAAssert(id != 0, "TQVACustomDialogException.GetErrorID must provide a valid error number");
  if (TQVAError* e = ErrorManager().GetErrorByNumber(id, false)) return e;
  TQVAError* e = CreateQVAError();
  QVAAssert(e != nullptr, "TQVACustomDialogException.CreateQVAError must provide a valid TQVAError");
  return ErrorManager().RegisterError(e);
}

void EQVACustomDialogException::Display() const { ErrorManager().QVAError(GetQVAErrorID(), Contents); }
