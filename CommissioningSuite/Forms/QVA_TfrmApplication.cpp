/*
 * Builds the widgets of three dialogs, for an application, a group and a level. Each constructor
 * works top down into one vertical layout: headings, a grid of captioned fields, then the button
 * row. The shared helpers take the label members by reference and fill them, so a member must not
 * be used before the call that sets it. No signal is connected and no list is filled here; whoever
 * opens a form does that through its public members.
 */
#include "QVA_TfrmApplication.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QVA_TfrmProject.h"

namespace {

// Counted in characters, not bytes. QLineEdit also cuts text set from code, so a longer stored
// name loses everything after the 32nd character as soon as it is put into the field.
constexpr int MaxNameLength = 32;

// A captioned field in the next row of Grid.
template <class TField>
TField* AddField(QWidget* Form, QGridLayout* Grid, QLabel*& Label, const char* LabelName, const QString& Caption,
                 const char* FieldName) {
  // Label is an output like the returned field. Form owns both widgets, while Grid only places
  // them.
  auto* field = new TField(Form);
  field->setObjectName(FieldName);
  Label = new QLabel(Caption, Form);
  Label->setObjectName(LabelName);
  Label->setBuddy(field);
  // Read once, before anything is added, because addWidget grows the grid and a second call would
  // put the field one row below its label. An empty QGridLayout already reports one row, so the
  // first field lands in row 1 and the next in row 2.
  const int row = Grid->rowCount();
  Grid->addWidget(Label, row, 0);
  Grid->addWidget(field, row, 1);
  return field;
}

QPushButton* NamedButton(const char* Caption, const char* Name, QWidget* Parent) {
  auto* button = new QPushButton(Caption, Parent);
  button->setObjectName(Name);
  return button;
}

// The two heading lines on the white panel, the first under the name the
// form's directors know it by.
void AddHeadings(QWidget* Form, QVBoxLayout* Layout, QLabel*& Picture, QLabel*& First, const char* FirstName,
                 const QString& FirstText, QLabel*& Second, const char* SecondName, const QString& SecondText) {
  // The header helper names only the second line; the first gets its object name afterwards.
  const TInstallationFormHeader header = AddInstallationFormHeader(Form, Layout, FirstText, SecondName, SecondText);
  Picture = header.Picture;
  First = header.Heading;
  First->setObjectName(FirstName);
  Second = header.Description;
}

}  // namespace

TfrmApplication::TfrmApplication(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmApplication");
  setWindowTitle("Add Application");
  auto* layout = new QVBoxLayout(this);
  AddHeadings(this, layout, imgForm, lblDescription2, "lblDescription2", "Add a new Application", lblLongDescription,
              "lblLongDescription", "Add a new Application to the currently selected Network. ");
  auto* grid = new QGridLayout();
  cmbApplication =
      AddField<QComboBox>(this, grid, lblApplication, "lblApplication", "Application Address", "cmbApplication");
  edtName = AddField<QLineEdit>(this, grid, lblName, "lblName", "Application Name", "edtName");
  // Only the name is limited; the description below it takes QLineEdit's default length.
  edtName->setMaxLength(MaxNameLength);
  edtDescription =
      AddField<QLineEdit>(this, grid, lblDescription, "lblDescription", "Application Description", "edtDescription");
  layout->addLayout(grid);
  AddButtonRow(layout, btnOK, btnCancel, btnHelp);
  // Has to follow AddButtonRow, which creates the button.
  btnOK->setDefault(true);
}

TfrmGroupAssign::TfrmGroupAssign(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmGroupAssign");
  setWindowTitle("Group Assign");
  auto* layout = new QVBoxLayout(this);
  AddHeadings(this, layout, imgForm, lblHeading1, "lblHeading1", "Add a new Group", lblHeading2, "lblHeading2",
              "Add a new Group to the currently selected Application");
  auto* grid = new QGridLayout();
  cmbGroupAddress = AddField<QComboBox>(this, grid, lblAddress, "lblAddress", "Group Address", "cmbGroupAddress");
  // Shown in the list's place when a group is edited: its address cannot change.
  edtGroupAddress = new QLineEdit(this);
  edtGroupAddress->setObjectName("edtGroupAddress");
  edtGroupAddress->setReadOnly(true);
  edtGroupAddress->hide();
  // Goes into the cell of the combo just added: that took row 1, rowCount is now 2, so this is row
  // 1 again. It must come before the next AddField, or it would cover the group name instead.
  // Whoever shows one of the two has to hide the other.
  grid->addWidget(edtGroupAddress, grid->rowCount() - 1, 1);
  edtGroupName =
      AddField<QLineEdit>(this, grid, lblDescription, "lblDescription", "Group Description", "edtGroupName");
  edtGroupName->setMaxLength(MaxNameLength);
  layout->addLayout(grid);

  auto* onOff = new QHBoxLayout();
  btnGroupOn = NamedButton("Set ON", "btnGroupOn", this);
  btnGroupOff = NamedButton("Set OFF", "btnGroupOff", this);
  onOff->addWidget(btnGroupOn);
  onOff->addWidget(btnGroupOff);
  onOff->addStretch();
  layout->addLayout(onOff);

  // The units of the group are shown elsewhere; these stay switched off.
  auto* units = new QGridLayout();
  // Builds one list with its caption and two buttons. Each block is two columns wide, since
  // caption and list span the pair of buttons: inputs start at column 0 and fill 0 and 1, so
  // outputs must start at 2.
  auto list = [&](QTreeWidget*& View, const char* ViewName, QLabel*& Label, const char* LabelName,
                  const char* Caption, QPushButton*& Add, const char* AddName, QPushButton*& Remove,
                  const char* RemoveName, int Column) {
    View = new QTreeWidget(this);
    View->setObjectName(ViewName);
    Label = new QLabel(Caption, this);
    Label->setObjectName(LabelName);
    Add = NamedButton("Add Unit", AddName, this);
    Remove = NamedButton("Remove Unit", RemoveName, this);
    units->addWidget(Label, 0, Column, 1, 2);
    units->addWidget(View, 1, Column, 1, 2);
    units->addWidget(Add, 2, Column);
    units->addWidget(Remove, 2, Column + 1);
    // The element type is spelled out because a tree and buttons have no common type that a plain
    // braced list could deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{View, Add, Remove}) w->setEnabled(false);
  };
  list(lvInputs, "lvInputs", lblInputs, "lblInputs", "Group Inputs", btnAddInput, "btnAddInput", btnRemoveInput,
       "btnRemoveInput", 0);
  list(lvOutputs, "lvOutputs", lblOutputs, "lblOutputs", "Group Outputs", btnAddOutput, "btnAddOutput",
       btnRemoveOutput, "btnRemoveOutput", 2);
  layout->addLayout(units);
  AddButtonRow(layout, btnOK, btnCancel, btnHelp);
  btnOK->setDefault(true);
}

TfrmLevelAssign::TfrmLevelAssign(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmLevelAssign");
  setWindowTitle("Level Assign");
  auto* layout = new QVBoxLayout(this);
  AddHeadings(this, layout, imgForm, lblHeading1, "lblHeading1", "Add a new Level", lblHeading2, "lblHeading2",
              "Add a new Level to the currently selected Application");
  auto* grid = new QGridLayout();
  cmbLevelAddress = AddField<QComboBox>(this, grid, lblLevel, "lblLevel", "Level", "cmbLevelAddress");
  cmbLevelAddress->clear();
  edtName = AddField<QLineEdit>(this, grid, lblName, "lblName", "Description", "edtName");
  edtName->setMaxLength(MaxNameLength);
  layout->addLayout(grid);
  AddButtonRow(layout, btnOK, btnCancel, btnHelp);
  btnOK->setDefault(true);
  // Focus given to the dialog itself is passed on to the description, so the user can type at
  // once.
  setFocusProxy(edtName);
  edtName->setFocus();
}
