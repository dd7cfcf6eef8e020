/*
 * Builds the program's preference objects with their starting values, and stores and restores
 * window placement in the registry. The preferences are made on the first call of
 * SkerryPreferences, which hands each one to the preference manager and keeps plain pointers to
 * them. The placement half pairs FormStateSave with FormStateRestore: both use the same section
 * key and value names, so a change to one needs the same change in the other. Restoring also fits
 * the stored numbers to the screens present now.
 */
#include "QVA_SkerryPreferences.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "QVA_CaughtExceptions.h"
#include "QVA_TRegistry.h"

namespace {

// Makes one preference and hands it to the manager; the returned pointer is for further setup and
// does not own it. Without a caption the name serves as one.
template <class T>
T* Add(const char* Name, const char* Caption = nullptr) {
  auto* p = new T();
  p->Name = Name;
  p->Caption = Caption ? Caption : Name;
  PreferenceManager().AddObject(p);
  return p;
}

TBooleanPreference* AddBoolean(const char* Name, bool Default, const char* Caption = nullptr) {
  auto* p = Add<TBooleanPreference>(Name, Caption);
  p->Default = p->Value = Default;
  return p;
}

TStringPreference* AddString(const char* Name, const std::string& Default) {
  auto* p = Add<TStringPreference>(Name);
  p->SetValue(Default);
  return p;
}

TIntegerPreference* AddInteger(const char* Name, int32_t Default) {
  auto* p = Add<TIntegerPreference>(Name);
  p->Value = Default;
  return p;
}

TSkerryPreferences MakePreferences() {
  // The braces start every pointer at null, so a field added to the struct stays null until it is
  // given a preference here.
  TSkerryPreferences p{};
  p.DefaultCOMPort = AddString("Default COM Port", "COM1");
  p.DefaultInterfaceType = AddString("Default Interface Type", "serial");
  p.DefaultKNIAddress = AddString("Default KNI Address", "");
  p.AutoInvokeMacroFunctionDialog = AddBoolean("AutoInvokeMacroFunctionDialog", false,
                                               "Automatically invoke the detail dialog when a Macrofunction is selected");
  p.AutoInvokeDatabaseUnitDialog = AddBoolean("AutoInvokeDatabaseUnitDialog", false,
                                              "Automatically invoke a Unit dialog after adding a Unit to the Database");
  p.MarloShutdownOnExit = AddBoolean("MarloShutdownOnExit", false, "Shutdown Marlo Servers when Program Exits");
  p.MarloShutdownOnExitAsk =
      AddBoolean("MarloShutdownOnExitAsk", false, "Ask before Shutting Down Marlo Servers when Program Exits");
  p.UnitDialogOverride = AddBoolean("UnitDialogOverride", false, "Override Unit Dialog Mode");
  p.UnitDialogModeAdvanced = AddBoolean("UnitDialogModeAdvanced", false, "Open Unit Dialog in Advanced Mode");
  p.ApplicationLogDisable = AddBoolean("ApplicationLogDisable", false, "Disable the Appliction Log");
  p.LoadChangePortDisable = AddBoolean("LoadChangePortDisable", false, "Disable the Load Change Port");
  // The index into the name table is unchecked, so the table needs a name for each slot of
  // DefaultLanguage. The first slot starts at 1, the others at -1.
  for (size_t i = 0; i < p.DefaultLanguage.size(); ++i) {
    static const char* const names[] = {"Default Language 1", "Default Language 2", "Default Language 3",
                                        "Default Language 4", "Default Language 5", "Default Language 6",
                                        "Default Language 7", "Default Language 8"};
    p.DefaultLanguage[i] = AddInteger(names[i], i == 0 ? 1 : -1);
  }
  p.FeedbackLog = AddBoolean("FeedbackLog", false);
  p.FeedbackLogFile = AddString("FeedbackLogFile", "");
  p.FeedbackLogFile->MachineWide = p.FeedbackLogFile->ReadOnly = true;
  p.FeedbackLogSize = AddInteger("FeedbackLogSize", 0);
  p.FeedbackLogSize->MachineWide = true;
  p.MMICount = AddInteger("MMICount", 12);
  p.MMICount->MachineWide = true;
  p.NorvaneWebsiteURL = AddString("NorvaneWebsiteURL", NorvaneWebsiteDefaultURL);
  p.NorvaneWebsiteURL->MachineWide = p.NorvaneWebsiteURL->ReadOnly = true;
  p.QVADownloadsURL = AddString("QVADownloadsURL", QVADownloadsDefaultURL);
  p.QVADownloadsURL->MachineWide = p.QVADownloadsURL->ReadOnly = true;
  p.AllowLegacyApplicationCreation =
      AddBoolean("AllowLegacyApplicationCreation", false, "Allow Legacy Application Creation");
  p.AllowUserDefinedApplicationCreation =
      AddBoolean("AllowUserDefinedApplicationCreation", false, "Allow User Defined Application Creation");
  p.LegacyDuplicateUnitsDetection =
      AddBoolean("LegacyDuplicateUnitsDetection", true, "Use Legacy Duplicate Units Detection");
  p.ShowDatabaseLabelsOption = AddBoolean("ShowDatabaseLabelsOption", false);
  p.ShowDatabaseLabelsOption->ReadOnly = true;
  return p;
}

// Adds the separator only when it is lacking: "Forms" and "Forms\" both give "Forms\Main" for a
// form named Main. Forms with the same object name under one key share their placement.
std::string SectionKey(const std::string& Key, const QWidget* Form) {
  std::string k = Key;
  if (!k.empty() && k.back() != '\\') k += '\\';
  return k + Form->objectName().toStdString();
}

// A value that is missing or cannot be read yields Default; a failed read is logged and not passed
// on, so the remaining settings are still restored.
int ReadIntOr(const TRegistry& Reg, const char* Name, int Default) {
  try {
    if (Reg.ValueExists(Name)) return Reg.ReadInteger(Name);
  } catch (const ERegistryException&) {
    LogCaughtException(std::string("Reading the window setting ") + Name);
  }
  return Default;
}

// The usable area of the screen a stored position lies on; the form's own
// screen when the position lies on none (a screen unplugged since).
QRect ScreenAreaFor(const QWidget* Form, const QPoint& Stored) {
  // Only the stored top left corner decides which screen is used, not how much of the window lies
  // there.
  const QScreen* screen = QGuiApplication::screenAt(Stored);
  if (!screen) screen = Form->screen() ? Form->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

// The struct is constant, but the preferences its pointers lead to can still be changed.
const TSkerryPreferences& SkerryPreferences() {
  static const TSkerryPreferences preferences = MakePreferences();
  return preferences;
}

// Minimized is tested first, so a form carrying both flags is stored as 2.
int WindowStateAsInteger(const QWidget* Form) {
  if (Form->windowState() & Qt::WindowMinimized) return 2;
  if (Form->windowState() & Qt::WindowMaximized) return 3;
  return 1;
}

Qt::WindowStates IntegerAsWindowState(int Value) {
  if (Value == 2) return Qt::WindowMinimized;
  if (Value == 3) return Qt::WindowMaximized;
  return Qt::WindowNoState;
}

void FormStateSave(const QWidget* Form, const std::string& Key) {
  if (Key.empty() || !Form) return;
  TRegistry reg(HKEY_CURRENT_USER);
  if (!reg.OpenKey(SectionKey(Key, Form), true)) return;
  // The position comes from pos(), which includes the frame, and the size from geometry(), which
  // does not. They match move() and resize() in FormStateRestore; mixing them would shift or grow
  // the window at each reopening.
  const QRect g = Form->geometry();
  reg.WriteInteger("Left", Form->pos().x());
  reg.WriteInteger("Top", Form->pos().y());
  reg.WriteInteger("Height", g.height());
  reg.WriteInteger("Width", g.width());
  reg.WriteInteger("WindowState", WindowStateAsInteger(Form));
}

void FormStateRestore(QWidget* Form, const std::string& Key) {
  if (Key.empty() || !Form) return;
  TRegistry reg(HKEY_CURRENT_USER);
  // These values stay when the key cannot be opened. The limits below then raise the size to 0, so
  // the form's minimum size applies, and -1 reads as a normal window state.
  int left = -1, top = -1, height = -1, width = -1, state = -1;
  if (reg.OpenKey(SectionKey(Key, Form), false)) {
    left = ReadIntOr(reg, "Left", -1);
    top = ReadIntOr(reg, "Top", -1);
    height = ReadIntOr(reg, "Height", -1);
    width = ReadIntOr(reg, "Width", -1);
    state = ReadIntOr(reg, "WindowState", -1);
  }
  const QRect area = ScreenAreaFor(Form, QPoint(left, top));
  // Each value is kept on the screen, in this order, before the form's own
  // minimum size applies.
  height = std::clamp(height, 0, std::max(0, area.height() - 40));
  // Height and width are settled before top and left, whose limits depend on them. The inner
  // std::max keeps each upper limit from falling below 0, which std::clamp does not allow.
  width = std::clamp(width, 0, std::max(0, area.width()));
  // On an area 1040 high, a stored height of 1200 has become 1000, which leaves 0 as the only
  // offset for the top.
  top = std::clamp(top - area.top(), 0, std::max(0, area.height() - height - 40)) + area.top();
  // The limit works on the offset within the screen. For an area 1920 wide starting at 1920, a
  // stored left of 3700 with width 800 gives offset 1780, cut to 1120, so the form lands at 3040.
  left = std::clamp(left - area.left(), 0, std::max(0, area.width() - width)) + area.left();
  // Left and Top place the window's frame, so its title bar stays on the
  // screen; the size is that of the inner area.
  Form->resize(std::max(width, Form->minimumWidth()), std::max(height, Form->minimumHeight()));
  Form->move(left, top);
  // The state comes last, so a maximized form already has a normal size and place to return to.
  Form->setWindowState(IntegerAsWindowState(state));
}
