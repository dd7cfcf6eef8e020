// The "Add Project" dialog: the network project name of a project being
// added, renamed or copied. The project agent fills and runs it.
#pragma once

#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

#include "QVA_TfrmHint.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TKelvoInstallation;

// Numbered messages of the project name dialog.
inline constexpr int ProjectNameExistsMessage = 2120;
inline constexpr int ProjectNameBlankMessage = 2121;
inline constexpr int ProjectNameNumericMessage = 2123;

class TfrmProject : public TfrmHint {
  Q_OBJECT
public:
  static constexpr int pmAdd = 0, pmRename = 1, pmCopy = 2;

  explicit TfrmProject(QWidget* Parent = nullptr);

  TKelvoInstallation* Installation = nullptr;  // not owned
  int Mode = pmAdd;

  void SetProjectAddress(const std::string& Value);
  void SetProjectName(const std::string& Value);
  std::string GetProjectAddress() const;

  // The message a name is refused with, 0 when it is accepted.
  static int ValidateProjectName(TKelvoInstallation* Installation, const std::string& Name);
  // The characters the name field takes.
  static bool AcceptsCharacter(char C);

  QLabel* lblHeading;
  QLabel* lblDescription;
  QLabel* imgForm;
  QLabel* lblProjectAddress;
  QLabel* lblProjectAddressHint;
  QLineEdit* edtProjectAddress;
  QLineEdit* edtProjectName;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void OKClick();
};

// The form picture of the installation dialogs.
void SetInstallationFormPicture(QLabel* Image);

// The top row of the installation dialogs, added to Layout: the form
// picture ("imgForm"), then the heading ("lblHeading") over a description
// named DescriptionName when one is given.
struct TInstallationFormHeader {
  QLabel* Picture = nullptr;
  QLabel* Heading = nullptr;
  QLabel* Description = nullptr;
};
TInstallationFormHeader AddInstallationFormHeader(QWidget* Form, QBoxLayout* Layout, const QString& Heading,
                                                  const char* DescriptionName = nullptr,
                                                  const QString& Description = QString());
// The read-only list of whole rows of the installation dialogs ("lsvUnits"),
// added to Layout with these captions and column widths (0 leaves a column
// at its own width).
QTreeWidget* AddInstallationFormList(QWidget* Form, QBoxLayout* Layout, const QStringList& Captions,
                                     const std::vector<int>& Widths);
// Registers the messages of the project name dialog once.
void RegisterProjectDialogErrors();
