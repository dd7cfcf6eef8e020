/*
 * Builds the preferences dialog in code and moves settings between its controls and the
 * preferences held in memory. Each show event reloads those preferences from the registry and
 * fills the controls. Edits stay in the controls until OK, which copies them back, checks that the
 * feedback log can be written, saves to the registry and then adjusts the running log. Cancel
 * closes without copying anything back, and the next showing refills the controls. Reset stands
 * apart: it acts at once, however the dialog is closed, and raises the message that
 * RegisterSkerryPreferencesErrors registers.
 */
#include "QVA_TfrmSkerryPreferences.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "QVA_Dialogs.h"
#include "QVA_Graphics.h"
#include "QVA_Log.h"
#include "QVA_Preferences.h"
#include "QVA_Registry.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TApplicationManager.h"
#include "QVA_Named.h"

namespace {

// Why the feedback log cannot be written to FileName; empty when it can.
// Its folder is made here, as the log needs it.
std::string FeedbackLogProblem(const std::string& FileName) {
  // Without a name there is nothing to probe, so the caller gets a reason in words instead of a
  // system error.
  if (FileName.empty()) return "the log has no file name";
  const std::filesystem::path path(FileName);
  std::error_code ec;
  // The error_code form reports failure through ec instead of throwing. A folder that already
  // exists is no error, and a bare file name has no parent, so ec stays clear and the probe goes
  // ahead.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return ec.message() + ": " + path.parent_path().string();
  // Noted before the probe, because opening the file creates it and the answer would then be yes
  // in either case.
  const bool existed = std::filesystem::exists(path, ec);
  {
    // Append mode creates a missing file but keeps the contents of an existing log, which a plain
    // output open would truncate. The inner block closes the stream before the removal below,
    // since Windows normally refuses to delete a file that is still open.
    std::ofstream probe(FileName, std::ios::app | std::ios::binary);
    if (!probe) return std::string(std::strerror(errno)) + ": " + FileName;
  }
  // Only a file the probe itself created is removed, so a check leaves no empty log behind and
  // never deletes an existing one.
  if (!existed) std::filesystem::remove(path, ec);
  return std::string();
}

// Word wrap makes the label's height depend on its width, which is why showEvent works out the
// page heights again.
QLabel* Description(const char* Text, QWidget* Parent) {
  auto* label = new QLabel(Text, Parent);
  label->setWordWrap(true);
  return label;
}

// Changes a copy of the label's own font, so the heading keeps the family and size it would have
// had and only gains weight.
QLabel* Heading(const QString& Text, QWidget* Parent) {
  auto* label = new QLabel(Text, Parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

// A check box with its explanation beneath it.
QCheckBox* DescribedCheckBox(QVBoxLayout* Layout, QWidget* Page, const char* Name, const char* Caption,
                             const char* Text) {
  // The box and its text are both children of Page, so Qt deletes them with the page; the returned
  // pointer is for access, not ownership.
  auto* box = Named(new QCheckBox(Caption, Page), Name);
  QFont font = box->font();
  font.setBold(true);
  box->setFont(font);
  Layout->addWidget(box);
  auto* text = Description(Text, Page);
  // The left margin of 20 indents the text beneath the caption, and the 8 below separates it from
  // the next option.
  text->setContentsMargins(20, 0, 0, 8);
  Layout->addWidget(text);
  return box;
}

// Adds a tab and hands back two things: the new page through the Page reference, and its layout as
// the result. Callers pass the member itself, so it is set by the time they create children on it.
QVBoxLayout* PageLayout(QTabWidget* Pages, QWidget*& Page, const char* Name, const char* Caption) {
  Page = Named(new QWidget(Pages), Name);
  Pages->addTab(Page, Caption);
  return new QVBoxLayout(Page);
}

// The feedback log's limit is kept in bytes; the preference in kilobytes.
constexpr int32_t FeedbackLogBytesPerKilobyte = 1000;

}  // namespace

void RegisterSkerryPreferencesErrors() {
  TErrorManager& manager = ErrorManager();
  // A number that is already registered ends the call here, so the extra line below is added once
  // and not again on each call.
  if (manager.GetErrorByNumber(SuppressedDialogsResetMessage, false)) return;
  TQVAError* e = manager.RegisterError(SuppressedDialogsResetMessage, SuppressedDialogsResetMessage,
                                       "All suppressed dialogs were reset.", mtInformation);
  e->ExtraLines.Add(std::string("You may not see the effect until you restart ") + SkerryProductName + ".");
}

// Builds the controls but gives them no stored values; showEvent does that. The four pages must be
// built before the signals are connected, because two of the connected controls are created on
// them.
TfrmSkerryPreferences::TfrmSkerryPreferences(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmSkerryPreferences");
  setWindowTitle("Preferences");
  resize(480, 460);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);

  pnlHeader = Named(new QWidget(this), "pnlHeader");
  // A child widget does not normally paint its own background, so without this the white set in
  // the palette would not show.
  pnlHeader->setAutoFillBackground(true);
  QPalette palette = pnlHeader->palette();
  palette.setColor(QPalette::Window, Qt::white);
  pnlHeader->setPalette(palette);
  auto* header = new QHBoxLayout(pnlHeader);
  auto* headerText = new QVBoxLayout();
  lblTitle = Named(Heading("Preferences", pnlHeader), "lblTitle");
  lblDescription = Named(Description("Change your user preferences below.  These will have an impact on various "
                                     "parts of the application.",
                                     pnlHeader),
                         "lblDescription");
  headerText->addWidget(lblTitle);
  headerText->addWidget(lblDescription);
  header->addLayout(headerText, 1);
  imgGraphic = Named(new QLabel(pnlHeader), "imgGraphic");
  header->addWidget(imgGraphic);
  layout->addWidget(pnlHeader);
  SetFormGraphic(this, "FormIcons", "INSTDEF");

  pgcPreferences = Named(new QTabWidget(this), "pgcPreferences");
  auto* pagesRow = new QHBoxLayout();
  pagesRow->setContentsMargins(8, 0, 8, 0);
  pagesRow->addWidget(pgcPreferences);
  layout->addLayout(pagesRow, 1);
  // The tabs appear in the order of these calls.
  BuildFeaturesPage();
  BuildBehaviourPage();
  BuildAdvancedPage();
  BuildCompatibilityPage();

  auto* buttons = new QHBoxLayout();
  buttons->setContentsMargins(8, 0, 8, 0);
  buttons->addStretch();
  btnOK = Named(new QPushButton("&OK", this), "btnOK");
  btnOK->setDefault(true);
  btnCancel = Named(new QPushButton("Cancel", this), "btnCancel");
  btnHelp = Named(new QPushButton("&Help", this), "btnHelp");
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);
  layout->addLayout(buttons);

  connect(btnOK, &QPushButton::clicked, this, [this] { OnOKClick(); });
  // Nothing is undone here, because edits live only in the controls until OK copies them.
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  // The clicked signal comes from the user's action and not from setChecked, so filling the
  // controls does not run this handler and overwrite the stored Application Log choice.
  connect(chkLoadChangePort, &QCheckBox::clicked, this, [this] { OnLiveLevelsClick(); });
  connect(btnResetDontAskAgain, &QPushButton::clicked, this, [this] { OnResetDontAskAgainClick(); });
}

void TfrmSkerryPreferences::BuildFeaturesPage() {
  QVBoxLayout* page = PageLayout(pgcPreferences, tshFeatures, "tshFeatures", "Features");
  chkLoadChangePort = DescribedCheckBox(
      page, tshFeatures, "chkLoadChangePort", "Live Levels",
      "Observe changes to Group Levels on the physical Network.  These Levels are shown on the Groups node.  In "
      "addition, this enables the Scene Capture functionality in the Scene Manager.");
  chkApplicationLog = DescribedCheckBox(page, tshFeatures, "chkApplicationLog", "Application Log",
                                        "Enables the Application Log found on the Application node.  This shows a "
                                        "rolling log of Group activity on the physical Network.");
  page->addStretch();
}

void TfrmSkerryPreferences::BuildBehaviourPage() {
  QVBoxLayout* page = PageLayout(pgcPreferences, tshBehaviour, "tshBehaviour", "Behaviour");

  // Radio buttons exclude one another within the same parent. This box and the shutdown box below
  // each hold their own three, so a choice in one leaves the other alone.
  auto* mode = Named(new QGroupBox("Dialog Mode", tshBehaviour), "grpDialogMode");
  auto* modeLayout = new QVBoxLayout(mode);
  modeLayout->addWidget(Description("Always open Unit Dialogs in this mode.", mode));
  auto* modeRow = new QHBoxLayout();
  rbDialogModeSimple = Named(new QRadioButton("Simple", mode), "rbDialogModeSimple");
  rbDialogModeAdvanced = Named(new QRadioButton("Advanced", mode), "rbDialogModeAdvanced");
  rbDialogModeLastUsed = Named(new QRadioButton("Last Used", mode), "rbDialogModeLastUsed");
  modeRow->addWidget(rbDialogModeSimple);
  modeRow->addWidget(rbDialogModeAdvanced);
  modeRow->addWidget(rbDialogModeLastUsed);
  modeRow->addStretch();
  modeLayout->addLayout(modeRow);
  page->addWidget(mode);

  chkAutoInvokeUnitDialog =
      DescribedCheckBox(page, tshBehaviour, "chkAutoInvokeUnitDialog", "New Unit",
                        "After adding a new Unit to the Database View, launch the dialog for that unit.");
  chkAutoInvokeFunctionDialog = DescribedCheckBox(
      page, tshBehaviour, "chkAutoInvokeFunctionDialog", "Key Function",
      "In Unit Dialogs whenever a Key Function is selected launch the corresponding Function dialog.");

  // The box has no title of its own; the bold label inside serves as one.
  auto* shutdown = Named(new QGroupBox(tshBehaviour), "grpShutDownMarlo");
  auto* shutdownLayout = new QVBoxLayout(shutdown);
  lblShutDownMarlo = Named(Heading(QString("Shutdown Marlo Servers when exiting ") + SkerryProductName, shutdown),
                           "lblShutDownMarlo");
  shutdownLayout->addWidget(lblShutDownMarlo);
  shutdownLayout->addWidget(Description(
      "When shutting down the Fitter application do you want to also shut down the Marlo Server application?",
      shutdown));
  auto* shutdownRow = new QHBoxLayout();
  rbShutdownNever = Named(new QRadioButton("Never", shutdown), "rbShutdownNever");
  rbShutdownAlways = Named(new QRadioButton("Always", shutdown), "rbShutdownAlways");
  rbShutdownAsk = Named(new QRadioButton("Ask", shutdown), "rbShutdownAsk");
  shutdownRow->addWidget(rbShutdownNever);
  shutdownRow->addWidget(rbShutdownAlways);
  shutdownRow->addWidget(rbShutdownAsk);
  shutdownRow->addStretch();
  shutdownLayout->addLayout(shutdownRow);
  page->addWidget(shutdown);
  page->addStretch();
}

// The size box stays usable whether or not the feedback log is ticked, so a limit can be set
// before the log is turned on.
void TfrmSkerryPreferences::BuildAdvancedPage() {
  QVBoxLayout* page = PageLayout(pgcPreferences, tshAdvanced, "tshAdvanced", "Advanced");

  chkFeedbackLog = DescribedCheckBox(
      page, tshAdvanced, "chkFeedbackLog", "Feedback Log",
      "Log commands and errors to a file that can be sent to QVA when problems occur.");
  auto* sizeRow = new QHBoxLayout();
  sizeRow->setContentsMargins(20, 0, 0, 0);
  sizeRow->addWidget(new QLabel("Maximum Size", tshAdvanced));
  spnFeedbackLogSize = Named(new QSpinBox(tshAdvanced), "spnFeedbackLogSize");
  // The limit is in kilobytes. The range also applies to setValue, so a stored 50 is shown as 100
  // and OK then saves 100.
  spnFeedbackLogSize->setRange(100, 9900);
  spnFeedbackLogSize->setSingleStep(100);
  // A typed value beyond the range is taken as the nearer bound.
  spnFeedbackLogSize->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  // The spin box's editor is not publicly accessible, so it is looked up as a child. Four
  // characters are enough for the largest value, 9900.
  if (auto* edit = spnFeedbackLogSize->findChild<QLineEdit*>()) edit->setMaxLength(4);
  sizeRow->addWidget(spnFeedbackLogSize);
  sizeRow->addWidget(new QLabel("kb", tshAdvanced));
  sizeRow->addStretch();
  page->addLayout(sizeRow);
  auto* sizeText = Description("A log size of 100kb is appropriate for dialup users.  Broadband users may choose say "
                               "500kb to provide more diagnostic information.",
                               tshAdvanced);
  sizeText->setContentsMargins(20, 0, 0, 8);
  page->addWidget(sizeText);

  page->addWidget(Heading("Reset \u201CDon't ask me again\u201D", tshAdvanced));
  auto* resetRow = new QHBoxLayout();
  resetRow->setContentsMargins(20, 0, 0, 8);
  resetRow->addWidget(
      Description("Resets all dialogs suppressed with option \u201CDon't ask me again\u201D.", tshAdvanced), 1);
  btnResetDontAskAgain = Named(new QPushButton("&Reset", tshAdvanced), "btnResetDontAskAgain");
  resetRow->addWidget(btnResetDontAskAgain);
  page->addLayout(resetRow);

  // Kept for the preference it carries; not offered to the user.
  lblDuplicateUnitsDetection =
      Named(Heading("Duplicate Units Detection", tshAdvanced), "lblDuplicateUnitsDetection");
  lblDuplicateUnitsDetection->hide();
  page->addWidget(lblDuplicateUnitsDetection);
  cbLegacyDuplicateUnitsDetection = Named(
      new QCheckBox("Use MMI based Duplicate Units Detection", tshAdvanced), "cbLegacyDuplicateUnitsDetection");
  // Hidden, yet loaded and saved like the other boxes, so OK writes back the value that was read.
  cbLegacyDuplicateUnitsDetection->hide();
  page->addWidget(cbLegacyDuplicateUnitsDetection);
  page->addStretch();
}

void TfrmSkerryPreferences::BuildCompatibilityPage() {
  QVBoxLayout* page = PageLayout(pgcPreferences, tshCompatibility, "tshCompatibility", "Compatibility");

  auto* integration = Named(new QGroupBox("Integration Options", tshCompatibility), "grpIntegrationOptions");
  auto* integrationLayout = new QVBoxLayout(integration);
  cbAllowUserDefinedApplications =
      Named(new QCheckBox("Allow creation of User Defined Kelvo Applications", integration),
            "cbAllowUserDefinedApplications");
  integrationLayout->addWidget(cbAllowUserDefinedApplications);
  page->addWidget(integration);

  auto* legacy = Named(new QGroupBox("Legacy Support", tshCompatibility), "grpLegacySupport");
  auto* legacyLayout = new QVBoxLayout(legacy);
  cbAllowLegacyApplications =
      Named(new QCheckBox("Allow creation of legacy Kelvo Applications", legacy), "cbAllowLegacyApplications");
  legacyLayout->addWidget(cbAllowLegacyApplications);
  auto* warning = Named(Description("WARNING: legacy Kelvo Applications may be created at addresses that are "
                                    "inappropriate for them.",
                                    legacy),
                        "lblLegacyWarning");
  warning->setAlignment(Qt::AlignCenter);
  legacyLayout->addWidget(warning);
  page->addWidget(legacy);
  page->addStretch();
}

// Order matters here: the preferences are read first, then copied to the controls, and the base
// class handles the event before any page is measured.
void TfrmSkerryPreferences::showEvent(QShowEvent* Event) {
  // Another part of the program, or another copy of it, may have changed
  // the registry since the preferences were last read.
  PreferenceManager().LoadPreferences();
  LoadFromPreferences();
  // Each showing starts on the first page, whichever one was open when the dialog was last closed.
  pgcPreferences->setCurrentWidget(tshFeatures);
  TfrmHint::showEvent(Event);
  // A wrapped text takes its height from the width it gets, which a tab page
  // does not pass on to the dialog: each page asks for the height its texts
  // need at the pages' width, and the dialog grows to hold the tallest.
  const int width = pgcPreferences->currentWidget()->width();
  for (int i = 0; i < pgcPreferences->count(); ++i)
    if (QWidget* page = pgcPreferences->widget(i); page->layout())
      page->setMinimumHeight(page->layout()->totalHeightForWidth(width));
}

// Fills every control from memory; SaveToPreferences is its mirror, so a new preference needs a
// line in both.
void TfrmSkerryPreferences::LoadFromPreferences() {
  const TSkerryPreferences& p = SkerryPreferences();
  // The two Features preferences are stored as "disable" flags while the boxes say "enable", so
  // they are inverted here and again when saved.
  chkLoadChangePort->setChecked(!p.LoadChangePortDisable->Value);
  chkApplicationLog->setChecked(!p.ApplicationLogDisable->Value);
  // Set directly because setChecked does not emit clicked, so OnLiveLevelsClick has not run.
  chkApplicationLog->setEnabled(chkLoadChangePort->isChecked());
  chkAutoInvokeUnitDialog->setChecked(p.AutoInvokeDatabaseUnitDialog->Value);
  chkAutoInvokeFunctionDialog->setChecked(p.AutoInvokeMacroFunctionDialog->Value);
  chkFeedbackLog->setChecked(p.FeedbackLog->Value);
  spnFeedbackLogSize->setValue(p.FeedbackLogSize->Value);
  cbLegacyDuplicateUnitsDetection->setChecked(p.LegacyDuplicateUnitsDetection->Value);
  cbAllowUserDefinedApplications->setChecked(p.AllowUserDefinedApplicationCreation->Value);
  cbAllowLegacyApplications->setChecked(p.AllowLegacyApplicationCreation->Value);

  // Two flags hold three choices, and the first one decides: when it is false the answer is Never,
  // whatever the ask flag says. True with ask true is Ask; true with ask false is Always.
  if (!p.MarloShutdownOnExit->Value)
    rbShutdownNever->setChecked(true);
  else if (p.MarloShutdownOnExitAsk->Value)
    rbShutdownAsk->setChecked(true);
  else
    rbShutdownAlways->setChecked(true);

  // The same scheme: no override means Last Used, and the advanced flag counts only when the
  // override is on.
  if (!p.UnitDialogOverride->Value)
    rbDialogModeLastUsed->setChecked(true);
  else if (p.UnitDialogModeAdvanced->Value)
    rbDialogModeAdvanced->setChecked(true);
  else
    rbDialogModeSimple->setChecked(true);
}

// Changes the preferences in memory only; OnOKClick writes them to the registry afterwards.
void TfrmSkerryPreferences::SaveToPreferences() {
  const TSkerryPreferences& p = SkerryPreferences();
  // Text typed but not yet taken by the spin box counts as entered.
  spnFeedbackLogSize->interpretText();
  p.LoadChangePortDisable->Value = !chkLoadChangePort->isChecked();
  p.ApplicationLogDisable->Value = !chkApplicationLog->isChecked();
  // Never stores false and false, Ask true and true, Always true and false, which are the pairs
  // LoadFromPreferences reads back.
  p.MarloShutdownOnExit->Value = rbShutdownAsk->isChecked() || rbShutdownAlways->isChecked();
  p.MarloShutdownOnExitAsk->Value = rbShutdownAsk->isChecked();
  // Last Used stores false in both flags, so an advanced flag that was set without the override is
  // cleared by OK.
  p.UnitDialogOverride->Value = rbDialogModeAdvanced->isChecked() || rbDialogModeSimple->isChecked();
  p.UnitDialogModeAdvanced->Value = rbDialogModeAdvanced->isChecked();
  p.AutoInvokeDatabaseUnitDialog->Value = chkAutoInvokeUnitDialog->isChecked();
  p.AutoInvokeMacroFunctionDialog->Value = chkAutoInvokeFunctionDialog->isChecked();
  p.FeedbackLog->Value = chkFeedbackLog->isChecked();
  p.FeedbackLogSize->Value = spnFeedbackLogSize->value();
  p.LegacyDuplicateUnitsDetection->Value = cbLegacyDuplicateUnitsDetection->isChecked();
  p.AllowUserDefinedApplicationCreation->Value = cbAllowUserDefinedApplications->isChecked();
  p.AllowLegacyApplicationCreation->Value = cbAllowLegacyApplications->isChecked();
}

// The Application Log follows Live Levels: turning Live Levels off clears and disables it, and
// turning it on enables and ticks it. The user may then untick it alone.
void TfrmSkerryPreferences::OnLiveLevelsClick() {
  const bool live = chkLoadChangePort->isChecked();
  chkApplicationLog->setEnabled(live);
  chkApplicationLog->setChecked(live);
}

// The log is probed before the registry is written, so a log that cannot work is saved as off. The
// other settings are still saved and the dialog still closes after the message.
void TfrmSkerryPreferences::OnOKClick() {
  SaveToPreferences();
  // The probe may create folders, so it runs only when the user wants the log.
  if (const TSkerryPreferences& p = SkerryPreferences(); p.FeedbackLog->Value)
    if (const std::string problem = FeedbackLogProblem(LogManager().GetLog().GetFileName()); !problem.empty()) {
      // A log that cannot be written is no log: it stays off, and the user
      // learns why rather than finding an empty folder later.
      chkFeedbackLog->setChecked(false);
      // Both the box and the preference are cleared. If the save below raises and the user presses
      // OK again, SaveToPreferences reads the box, and the log stays off.
      p.FeedbackLog->Value = false;
      TMessageBoxRequest box;
      box.Caption = SkerryProductName;
      box.Text = "The feedback log cannot be written, so it stays off.\r\n\r\n" + problem;
      box.Buttons = {mbOK};
      DialogService().MessageBox(box);
    }
  // A failed save raises before the dialog closes, so the user can retry or
  // cancel.
  PreferenceManager().SavePreferences();
  const TSkerryPreferences& p = SkerryPreferences();
  TZippedLog& log = LogManager().GetLog();
  // The running log is touched only after the save has succeeded. A setting of 500 gives a limit
  // of 500000 bytes, and the largest, 9900, gives 9900000, well within 32 bits.
  log.SetZipLimit(p.FeedbackLogSize->Value * FeedbackLogBytesPerKilobyte);
  log.Enabled = p.FeedbackLog->Value;
  done(QDialog::Accepted);
}

// Stored answers are kept in two places, the registry and the error manager's memory. Both are
// cleared before the message is raised, and Cancel does not bring them back.
void TfrmSkerryPreferences::OnResetDontAskAgainClick() {
  RegistryDeleteKey(HKEY_CURRENT_USER, std::string(KelvoRegistryRoot) + "DontAskAgain");
  // The messages already asked this run remember their answers as well.
  ErrorManager().ForgetRememberedAnswers();
  QVAError(SuppressedDialogsResetMessage);
}
