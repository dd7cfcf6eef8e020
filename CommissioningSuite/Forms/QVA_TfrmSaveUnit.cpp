/*
 * Holds two modal questions that only collect an answer: the saving or unlocking itself is left to
 * the caller, who reads the boxes and radio buttons after the dialog closes with OK. In the save
 * dialog CheckOptions derives the enabled state of OK and of the two radio buttons from the check
 * boxes, on each show and after each click. SetEnablePartialSave decides whether the radio buttons
 * are visible at all. The locked-unit dialog has no such dependencies and is complete once
 * constructed.
 */
#include "QVA_TfrmSaveUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "QVA_Graphics.h"
#include "QVA_TApplicationManager.h"
#include "QVA_Named.h"

TfrmSaveUnit::TfrmSaveUnit(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmSaveUnit");
  setWindowTitle("Save Location");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* image = Named(new QLabel(this), "imgGraphic");
  image->setFixedSize(48, 48);
  auto* top = new QHBoxLayout();
  top->addWidget(image);
  lblTitle = Named(new QLabel("Unit Programming Information - Save", this), "lblTitle");
  top->addWidget(lblTitle, 1);
  layout->addLayout(top);
  chkUnit = Named(new QCheckBox("Save to Physical &Unit", this), "chkUnit");
  chkDatabase = Named(new QCheckBox("Save to &Database", this), "chkDatabase");
  chkDatabase->setChecked(true);
  rbSaveChangesOnly = Named(new QRadioButton("&Changes Only", this), "rbSaveChangesOnly");
  rbSaveEntireUnit = Named(new QRadioButton("&Entire Unit", this), "rbSaveEntireUnit");
  rbSaveEntireUnit->setChecked(true);
  // The casts give the braced list one element type; with check boxes and radio buttons mixed the
  // compiler could not deduce it.
  for (QWidget* w : {static_cast<QWidget*>(chkUnit), static_cast<QWidget*>(chkDatabase),
                     static_cast<QWidget*>(rbSaveChangesOnly), static_cast<QWidget*>(rbSaveEntireUnit)})
    layout->addWidget(w);
  layout->addStretch(1);
  // Placed rather than laid out, so that the hidden Help button's room goes
  // to OK and Cancel.
  auto* row = new QWidget(this);
  row->setFixedHeight(33);
  layout->addWidget(row);
  btnOK = Named(new QPushButton("&OK", row), "btnOK");
  btnCancel = Named(new QPushButton("Cancel", row), "btnCancel");
  btnHelp = Named(new QPushButton("&Help", row), "btnHelp");
  // Counted back from the right edge at 300, the buttons start at x = 67, 146 and 225, each 75
  // wide with 4 between them.
  const int w = 75, gap = 4, right = 300;
  btnOK->setGeometry(right - 3 * w - 2 * gap, 4, w, 25);
  btnCancel->setGeometry(right - 2 * w - gap, 4, w, 25);
  btnHelp->setGeometry(right - w, 4, w, 25);
  btnOK->setDefault(true);
  // Only the starting state: showEvent calls CheckOptions, which enables OK when a box is ticked,
  // as the database box is by default.
  btnOK->setEnabled(false);
  connect(btnOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  // The clicked signal comes from the user's clicks and not from setChecked, so code that ticks a
  // box while the dialog is open must call CheckOptions itself.
  connect(chkUnit, &QCheckBox::clicked, this, [this] { CheckOptions(); });
  connect(chkDatabase, &QCheckBox::clicked, this, [this] { CheckOptions(); });
  setFixedWidth(320);
  SetEnablePartialSave(false);
}

// Each call also puts the choice back to the entire unit, so a caller who wants "Changes Only"
// preselected must tick it afterwards. Hiding the radio buttons takes 27 pixels off the fixed
// height, 209 to 182.
void TfrmSaveUnit::SetEnablePartialSave(bool Value) {
  PartialSave = Value;
  rbSaveChangesOnly->setVisible(Value);
  rbSaveEntireUnit->setVisible(Value);
  rbSaveEntireUnit->setChecked(true);
  setFixedHeight(Value ? 209 : 182);
}

// With only the database ticked, OK is enabled and both radio buttons are greyed but keep their
// selection; with neither box ticked, OK is greyed too.
void TfrmSaveUnit::CheckOptions() {
  btnOK->setEnabled(chkUnit->isChecked() || chkDatabase->isChecked());
  rbSaveChangesOnly->setEnabled(chkUnit->isChecked());
  rbSaveEntireUnit->setEnabled(chkUnit->isChecked());
}

void TfrmSaveUnit::showEvent(QShowEvent* Event) {
  SetFormGraphic(this, "FormIcons", "INSTDEF");
  CheckOptions();
  // Basic mode locks the box without changing its tick, so a ticked database box still counts in
  // CheckOptions and keeps OK enabled.
  if (amgSkerry() && amgSkerry()->BasicMode) chkDatabase->setEnabled(false);
  TfrmHint::showEvent(Event);
}

// ---------------------------------------------------------------------------

TfrmSelectUnitOpenAction::TfrmSelectUnitOpenAction(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmSelectUnitOpenAction");
  setWindowTitle("Unit is locked");
  // Asking for the title alone leaves the window without a system menu or close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  lblTitle = Named(new QLabel("Unit is locked for programming", this), "lblTitle");
  lblUnitIsLocked = Named(
      new QLabel("Unit is locked for programming possibly by another user. Do you want to:", this), "lblUnitIsLocked");
  lblWarning = Named(new QLabel("(if another user is editing this Unit, their changes will be lost)", this),
                     "lblWarning");
  rbReadOnly = Named(new QRadioButton("Open in &Read-Only mode", this), "rbReadOnly");
  rbUnlock = Named(new QRadioButton("&Unlock Unit and open in Edit mode", this), "rbUnlock");
  // Starts on the choice that does not cost another user's changes; unlocking has to be picked
  // deliberately.
  rbReadOnly->setChecked(true);
  for (QWidget* w : {static_cast<QWidget*>(lblTitle), static_cast<QWidget*>(lblUnitIsLocked),
                     static_cast<QWidget*>(lblWarning), static_cast<QWidget*>(rbReadOnly),
                     static_cast<QWidget*>(rbUnlock)})
    layout->addWidget(w);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  btnOK = Named(new QPushButton("&OK", this), "btnOK");
  btnCancel = Named(new QPushButton("Cancel", this), "btnCancel");
  row->addWidget(btnOK);
  row->addWidget(btnCancel);
  layout->addLayout(row);
  connect(btnOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}
