/*
 * Builds the shared function objects on the first QVAToolbox call and frees them through a Qt post
 * routine. The font and file dialogs are widgets made together with the toolbox, so they need a
 * living application object both when created and when deleted.
 */
#include "TQVAToolbox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QWidget>

#include "QVA_DialogService.h"

namespace {
TQVAToolbox* gToolbox = nullptr;

void FreeToolbox() {
  delete gToolbox;
  // Back to null, so a later QVAToolbox call builds a new toolbox instead of using the freed one.
  gToolbox = nullptr;
}
}  // namespace

void TQVAVCLFunctions::AlignComboWithString(const std::string& Text, QComboBox* Combo) {
  // Both sides are trimmed and upper-cased, so "  trigger control" finds the item " Trigger
  // Control ".
  const QString wanted = QString::fromStdString(Text).trimmed().toUpper();
  for (int i = 0; i < Combo->count(); ++i)
    if (Combo->itemText(i).trimmed().toUpper() == wanted) {
      Combo->setCurrentIndex(i);
      return;
    }
}

void TQVAVCLFunctions::LockFormByControls(QWidget* Container) {
  // Qt passes the disabled state down, so controls nested in a child stop reacting too, while
  // Container itself stays enabled.
  for (QWidget* w : Container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setEnabled(false);
}

void TQVAVCLFunctions::UnLockFormByControls(QWidget* Container) {
  for (QWidget* w : Container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setEnabled(true);
}

TQVAFileFunctions::TQVAFileFunctions() : FFileOperation(std::make_unique<TFileOperation>()) {}
TQVAFileFunctions::~TQVAFileFunctions() = default;

TQVADialogFunctions::TQVADialogFunctions()
    : FFontDialog(std::make_unique<QFontDialog>()),
      FOpenDialog(std::make_unique<QFileDialog>()),
      FSaveDialog(std::make_unique<QFileDialog>()) {
  FOpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  FSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
}

TQVADialogFunctions::~TQVADialogFunctions() = default;

void TQVADialogFunctions::Error(const std::string& Text, int HelpContext) {
  TMessageBoxRequest r;
  r.Caption = "Error";
  r.Text = Text;
  r.Buttons = TMsgDlgButtons{mbOK};
  r.DefaultButton = mbOK;
  r.Icon = 3;  // the system's error icon
  r.HelpContext = HelpContext;
  DialogService().MessageBox(r);
}

TQVAToolbox::TQVAToolbox()
    : StringFunctions(std::make_unique<TQVAStringFunctions>()),
      ValidationFunctions(std::make_unique<TQVAValidationFunctions>()),
      ControlFunctions(std::make_unique<TQVAVCLFunctions>()) {
  RegistryFunctions = std::make_unique<TQVARegistryFunctions>();
  FileFunctions = std::make_unique<TQVAFileFunctions>();
  DialogFunctions = std::make_unique<TQVADialogFunctions>();
  ModalProgressReporter = std::make_unique<TModalProgressReporter>();
}

TQVAToolbox::~TQVAToolbox() {
  // Without these resets C++ would destroy the members in reverse order of declaration, beginning
  // with ModalProgressReporter.
  StringFunctions.reset();
  ValidationFunctions.reset();
  ControlFunctions.reset();
  FileFunctions.reset();
  RegistryFunctions.reset();
  DialogFunctions.reset();
  ModalProgressReporter.reset();
}

TQVAToolbox& QVAToolbox() {
  if (!gToolbox) {
    gToolbox = new TQVAToolbox();
    // Qt runs post routines from the application object's destructor, while widgets can still be
    // deleted.
    qAddPostRoutine(&FreeToolbox);
  }
  return *gToolbox;
}
