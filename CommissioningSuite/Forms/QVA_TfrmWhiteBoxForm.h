// The base of the small modal function dialogs: a white band at the top with
// title, description and logo, the dialog's own content below it, and OK and
// Cancel at the bottom. Descendants replace the texts and fill the content.
#pragma once

#include <string>

#include "QVA_TfrmHint.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

class TfrmWhiteBoxForm : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmWhiteBoxForm(QWidget* Parent = nullptr);

  // The registered picture on the form's picture.
  void InitialiseGraphic(const std::string& SetName, const std::string& ImageName);
  // Runs modally; true when closed with OK.
  bool Execute();

  QWidget* pnlWhiteBox;
  QLabel* lblTitle;
  QLabel* lblDescription;
  QWidget* pnlLogo;
  QLabel* imgLogo;
  // Where a descendant puts its controls, between the band and the buttons.
  QWidget* pnlContent;
  QFrame* bevButtons;
  QWidget* pnlButtons;
  QPushButton* btnOK;
  QPushButton* btnCancel;

protected:
  QVBoxLayout* ContentLayout() const { return FContentLayout; }
  // The row of the button panel; OK and Cancel sit at its right end.
  QHBoxLayout* ButtonLayout() const { return FButtonLayout; }

private:
  QVBoxLayout* FContentLayout;
  QHBoxLayout* FButtonLayout;
};
