// The numbered-message dialog. The error manager decides everything it
// shows (caption, title, text, bullets, buttons, check box); this form only
// lays it out and reports the button pressed and the box's state.
#pragma once

#include <QDialog>
#include <array>

#include "QVA_DialogService.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

class TfrmError : public QDialog {
  Q_OBJECT
public:
  explicit TfrmError(QWidget* Owner = nullptr);

  void FormatFormToError(const TErrorDialogRequest& Request);
  // Shows the dialog modally; the button number (1 to 5), 0 when closed
  // without one.
  int ShowError();
  int GetResultButton() const { return FResultButton; }
  bool GetDontAskAgain() const;

  QFrame* TitlePanel;
  QLabel* Image1;
  QLabel* lblTitle;
  QFrame* Panel2;
  QFrame* Panel3;
  QFrame* MessagePanel;
  QLabel* lblMessage;
  QFrame* ButtonPanel;
  QFrame* Bevel1;
  QCheckBox* chkDontAskMeAgain;
  std::array<QPushButton*, 5> Buttons;  // btn1 to btn5

protected:
  void keyPressEvent(QKeyEvent* Event) override;

private:
  void ButtonClicked(int Number);
  void SetupButtons();
  void SetupCaptionAndIcon();
  void SetupMessage();
  void SetupCheckBox();

  TErrorDialogRequest FRequest;
  int FResultButton = 0;
};
