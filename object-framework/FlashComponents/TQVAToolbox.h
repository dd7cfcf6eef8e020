// The toolbox: one shared object holding the program's function objects for
// controls and dialogs.
#pragma once

#include <memory>
#include <string>

#include "QVA_TBaseObject.h"

class QComboBox;
class QFileDialog;
class QFontDialog;
class QWidget;

class TQVAStringFunctions : public TBASEObject {
  QVA_CLASS(TQVAStringFunctions, TBASEObject)
};

class TQVAValidationFunctions : public TBASEObject {
  QVA_CLASS(TQVAValidationFunctions, TBASEObject)
};

class TQVARegistryFunctions : public TBASEObject {
  QVA_CLASS(TQVARegistryFunctions, TBASEObject)
};

class TModalProgressReporter : public TBASEObject {
  QVA_CLASS(TModalProgressReporter, TBASEObject)
};

class TQVAVCLFunctions : public TBASEObject {
  QVA_CLASS(TQVAVCLFunctions, TBASEObject)
public:
  // Selects the first item equal to Text, blanks and letter case aside; no
  // match leaves the selection as it is.
  void AlignComboWithString(const std::string& Text, QComboBox* Combo);
  // Disables (enables) the direct child controls of Container only.
  void LockFormByControls(QWidget* Container);
  void UnLockFormByControls(QWidget* Container);
};

class TFileOperation : public TObject {
  QVA_CLASS(TFileOperation, TObject)
};

class TQVAFileFunctions : public TBASEObject {
  QVA_CLASS(TQVAFileFunctions, TBASEObject)
public:
  TQVAFileFunctions();
  ~TQVAFileFunctions() override;
  TFileOperation* GetFileOperation() const { return FFileOperation.get(); }

private:
  std::unique_ptr<TFileOperation> FFileOperation;
};

class TQVADialogFunctions : public TBASEObject {
  QVA_CLASS(TQVADialogFunctions, TBASEObject)
public:
  TQVADialogFunctions();
  ~TQVADialogFunctions() override;

  // A modal error box with the text and one OK button.
  void Error(const std::string& Text, int HelpContext);

  QFontDialog* FontDialog() const { return FFontDialog.get(); }
  QFileDialog* OpenDialog() const { return FOpenDialog.get(); }
  QFileDialog* SaveDialog() const { return FSaveDialog.get(); }

private:
  std::unique_ptr<QFontDialog> FFontDialog;
  std::unique_ptr<QFileDialog> FOpenDialog;
  std::unique_ptr<QFileDialog> FSaveDialog;
};

class TQVAToolbox : public TObject {
  QVA_CLASS(TQVAToolbox, TObject)
public:
  TQVAToolbox();
  ~TQVAToolbox() override;

  // Members are freed in this order.
  std::unique_ptr<TQVAStringFunctions> StringFunctions;
  std::unique_ptr<TQVAValidationFunctions> ValidationFunctions;
  std::unique_ptr<TQVAVCLFunctions> ControlFunctions;
  std::unique_ptr<TQVAFileFunctions> FileFunctions;
  std::unique_ptr<TQVARegistryFunctions> RegistryFunctions;
  std::unique_ptr<TQVADialogFunctions> DialogFunctions;
  std::unique_ptr<TModalProgressReporter> ModalProgressReporter;
};

// The program's toolbox, made on first use (the application object must
// exist) and freed just before the application object goes.
TQVAToolbox& QVAToolbox();
