/*
 * Lets the user enter a duration and converts it between the editor's fraction of a day and the
 * bus time in hours, minutes and seconds. The free functions do the converting and checking, and
 * the block timer dialog shares them. SetTime fills the editor, Execute runs the dialog, and
 * GetTime reads the result.
 */
#include "QVA_TfrmBlockTimePeriod.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "QVA_BlockDialogSeam.h"
#include "QVA_Dialogs.h"
#include "TTimeEdit.h"

namespace {
constexpr int ExpiryTooLongMessage = 2079;
}

// There are 86400 seconds in a day, so 18:12:15, which is 65535 seconds, comes to about 0.7585.
double MaxKelvoTimeAsDayFraction() { return InvalidKelvoTime / 86400.0; }

bool ValidateExpiryTimeEdit(TTimeEdit* Edit) {
  if (Edit->Valid()) return true;
  QVAError(ExpiryTooLongMessage);
  return false;
}

TKelvoTime EncodeExpiryTimeEdit(TTimeEdit* Edit) {
  // Rounds to whole seconds, since a day fraction is seldom exact in binary and cutting it off
  // could lose a second. A total of 3665 splits into 3665 / 3600 = 1 hour, 65 / 60 = 1 minute and
  // 5 seconds.
  const long total = std::lround(Edit->GetTime() * 86400.0);
  return EncodeKelvoTime(int32_t(total / 3600), int32_t(total % 3600 / 60), int32_t(total % 60));
}

void ShowKelvoTimeInEdit(TTimeEdit* Edit, TKelvoTime Time) {
  Edit->SetMaxTime(MaxKelvoTimeAsDayFraction());
  uint16_t h = 0, m = 0, s = 0;
  DecodeKelvoTime(Time, h, m, s);
  // The reverse conversion: 1:30:00 is 5400 seconds, or 0.0625 of a day.
  Edit->SetTime((h * 3600.0 + m * 60.0 + s) / 86400.0);
}

TfrmBlockTimePeriod::TfrmBlockTimePeriod(QWidget* Parent) : TfrmWhiteBoxForm(Parent) {
  setObjectName("frmBlockTimePeriod");
  setWindowTitle("Define a Timer Duration");
  lblTitle->setText("Define a Timer Duration");
  lblDescription->setText(
      "Set the timer expiry duration. Please note: the maximum allowable period is  18 hours, 12 minutes and 15 "
      "seconds.");
  InitialiseGraphic("FormIcons", "Details");
  auto* row = new QHBoxLayout();
  auto* label = new QLabel("Expiry time:", pnlContent);
  label->setObjectName("lblExpiryTime");
  teExpiryTime = new TTimeEdit(pnlContent);
  teExpiryTime->setObjectName("teExpiryTime");
  teExpiryTime->setMinimumSize(teExpiryTime->size());
  row->addWidget(label);
  row->addWidget(teExpiryTime);
  row->addStretch();
  ContentLayout()->addLayout(row);
  ContentLayout()->addStretch();
  teExpiryTime->SetMaxTime(MaxKelvoTimeAsDayFraction());

  actOK = new QAction("&OK", this);
  actOK->setObjectName("actOK");
  // The action clicks the real button, so it passes through the same closing check.
  connect(actOK, &QAction::triggered, btnOK, &QPushButton::click);
  OnCloseQuery = [this](QWidget*, bool& CanClose) {
    // Only OK is held back by an invalid time; closing in any other way leaves CanClose as it was.
    if (CloseResult == QDialog::Accepted) CanClose = Validate();
  };
}

void TfrmBlockTimePeriod::SetTime(TKelvoTime Time) { ShowKelvoTimeInEdit(teExpiryTime, Time); }

bool TfrmBlockTimePeriod::Execute() { return ExecuteBlockDialog(this); }

TKelvoTime TfrmBlockTimePeriod::GetTime() const {
  try {
    return EncodeExpiryTimeEdit(teExpiryTime);
  } catch (const EInvalidKelvoTime&) {
    return 0;
  }
}

bool TfrmBlockTimePeriod::Validate() { return ValidateExpiryTimeEdit(teExpiryTime); }
