/*
 * Asks for a project name and checks it, and also supplies the header and list builders that other
 * installation forms share. The name field limits length and characters and turns typing into
 * upper case; OK passes the text to ValidateProjectName, which returns either zero or the number
 * of the message to show. RegisterProjectDialogErrors must have run before those messages can be
 * shown with their texts. Mode and Installation are to be set before the form is shown, as they
 * select the wording and the names to compare with.
 */
#include "QVA_TfrmProject.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QVA_Graphics.h"
#include "QVA_Dialogs.h"
#include "QVA_SysUtils.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKelvoInstallation.h"

namespace {
const char* const AddDescription =
    "Add a new Project to the currently selected Installation. The Network Project Name will be stored on the "
    "Network";
}

void SetInstallationFormPicture(QLabel* Image) {
  // Without the picture the label simply stays empty. The pixmap is a copy, so the label does not
  // depend on the factory's image afterwards.
  if (QImage* picture = ImageFactory().FindGraphic("FormIcons", "INSTDEF"))
    Image->setPixmap(QPixmap::fromImage(*picture));
}

// Puts the picture at the top left and the texts beside it. Callers that pass no DescriptionName
// get no description label and must not use header.Description.
TInstallationFormHeader AddInstallationFormHeader(QWidget* Form, QBoxLayout* Layout, const QString& Heading,
                                                  const char* DescriptionName, const QString& Description) {
  TInstallationFormHeader header;
  auto* top = new QHBoxLayout();
  header.Picture = new QLabel(Form);
  header.Picture->setObjectName("imgForm");
  SetInstallationFormPicture(header.Picture);
  auto* texts = new QVBoxLayout();
  header.Heading = new QLabel(Heading, Form);
  header.Heading->setObjectName("lblHeading");
  texts->addWidget(header.Heading);
  if (DescriptionName) {
    header.Description = new QLabel(Description, Form);
    header.Description->setObjectName(DescriptionName);
    header.Description->setWordWrap(true);
    texts->addWidget(header.Description);
  }
  top->addWidget(header.Picture, 0, Qt::AlignTop);
  top->addLayout(texts, 1);
  Layout->addLayout(top);
  return header;
}

QTreeWidget* AddInstallationFormList(QWidget* Form, QBoxLayout* Layout, const QStringList& Captions,
                                     const std::vector<int>& Widths) {
  auto* list = new QTreeWidget(Form);
  list->setObjectName("lsvUnits");
  list->setRootIsDecorated(false);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The captions create the columns, so they have to be set before any section is resized.
  list->setHeaderLabels(Captions);
  // Widths pair with columns by position. A zero or negative entry, or a list shorter than the
  // captions, leaves those columns at their default width.
  for (size_t i = 0; i < Widths.size(); ++i)
    if (Widths[i] > 0) list->header()->resizeSection(static_cast<int>(i), Widths[i]);
  DrawMarkup(list);
  Layout->addWidget(list, 1);
  return list;
}

TfrmProject::TfrmProject(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmProject");
  setWindowTitle("Add Project");
  auto* layout = new QVBoxLayout(this);
  const TInstallationFormHeader header =
      AddInstallationFormHeader(this, layout, "Add Project", "lblDescription", AddDescription);
  imgForm = header.Picture;
  lblHeading = header.Heading;
  lblDescription = header.Description;

  auto* row = new QHBoxLayout();
  lblProjectAddress = new QLabel("Network Project Name", this);
  lblProjectAddress->setObjectName("lblProjectAddress");
  edtProjectAddress = new QLineEdit(this);
  edtProjectAddress->setObjectName("edtProjectAddress");
  // The length limit also cuts text set by code, whereas the validator below restrains only what
  // the user enters.
  edtProjectAddress->setMaxLength(8);
  edtProjectAddress->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9_A-Za-z]*"), edtProjectAddress));
  lblProjectAddressHint = new QLabel("( 1 to 8 Characters)", this);
  lblProjectAddressHint->setObjectName("lblProjectAddressHint");
  row->addWidget(lblProjectAddress);
  row->addWidget(edtProjectAddress);
  row->addWidget(lblProjectAddressHint);
  layout->addLayout(row);
  edtProjectName = new QLineEdit(this);
  edtProjectName->setObjectName("edtProjectName");
  edtProjectName->hide();
  // The name is kept in upper case as it is typed.
  connect(edtProjectAddress, &QLineEdit::textEdited, this, [this](const QString& Text) {
    const QString upper = Text.toUpper();
    if (upper == Text) return;
    // Replacing the text moves the cursor to the end, so its place is saved and restored to let
    // the user type in the middle of a name. setText does not emit textEdited, so this handler
    // does not call itself.
    const int cursor = edtProjectAddress->cursorPosition();
    edtProjectAddress->setText(upper);
    edtProjectAddress->setCursorPosition(cursor);
  });

  AddButtonRow(layout, btnOK, btnCancel, btnHelp);
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Converts to upper case itself because the handler in the constructor reacts only to edits by the
// user.
void TfrmProject::SetProjectAddress(const std::string& Value) {
  edtProjectAddress->setText(QString::fromStdString(Value).toUpper());
}

void TfrmProject::SetProjectName(const std::string& Value) { edtProjectName->setText(QString::fromStdString(Value)); }

std::string TfrmProject::GetProjectAddress() const { return edtProjectAddress->text().toStdString(); }

// Accepts the same characters as the validator pattern in the constructor; the two must be changed
// together.
bool TfrmProject::AcceptsCharacter(char C) {
  return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_';
}

// Returns 0 for an acceptable name, otherwise the number of the message to show. "123" is refused
// as numeric, while "12A" goes on to the duplicate check, which ignores letter case and is skipped
// without an installation.
int TfrmProject::ValidateProjectName(TKelvoInstallation* Installation, const std::string& Name) {
  // Must come first: the digit test below starts from true and would call an empty name numeric.
  if (Name.empty()) return ProjectNameBlankMessage;
  bool digitsOnly = true;
  for (char c : Name) digitsOnly = digitsOnly && c >= '0' && c <= '9';
  if (digitsOnly) return ProjectNameNumericMessage;
  if (Installation)
    for (int i = 0; i < Installation->Projects->GetCount(); ++i)
      if (SameText(Installation->Projects->GetItem(i)->TagName->GetAsString(), Name)) return ProjectNameExistsMessage;
  return 0;
}

void TfrmProject::showEvent(QShowEvent* Event) {
  // Other modes keep the "Add Project" wording from the constructor. The texts are changed before
  // the base class handles the event, so the form appears with the right ones.
  if (Mode == pmRename) {
    setWindowTitle("Rename Project");
    lblHeading->setText("Rename Project");
    lblDescription->setText("Rename the selected Project.");
  } else if (Mode == pmCopy) {
    setWindowTitle("Copy Project");
    lblHeading->setText("Copy Project");
    lblDescription->setText("Copy the selected Project into new.");
  }
  TfrmHint::showEvent(Event);
}

void TfrmProject::OKClick() {
  const int refusal = ValidateProjectName(Installation, GetProjectAddress());
  // A refused name leaves the dialog open with the focus back in the field, so accept is reached
  // only with a name that passed.
  if (refusal) {
    QVAError(refusal);
    edtProjectAddress->setFocus();
    return;
  }
  accept();
}

void RegisterProjectDialogErrors() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  TErrorManager& m = ErrorManager();
  auto add = [&](int Number, int HelpContext, const char* Text) {
    // A number that is already registered keeps its existing definition.
    if (!m.GetErrorByNumber(Number, false)) m.RegisterError(Number, HelpContext, Text, mtError);
  };
  // The three messages about blank and duplicate names share help context 2120, while the numeric
  // one has its own.
  add(2120, 2120, "Project Name already exists");
  add(2121, 2120, "Project Name cannot be blank");
  add(2122, 2120, "Project Name cannot be blank");
  add(2123, 2123, "Project names cannot be numeric");
}
