/*
 * Builds the dialog that asks for a step amount and a ramp rate, and words it for either an
 * increment or a decrement. The constructor makes the controls and ties the rate list to the
 * amount, so that each edit of the amount runs FollowAmount. Initialise must run before the dialog
 * is shown, since it fills both lists and sets the starting values. The getters read the controls
 * directly, so they hold the user's choice after OK.
 */
#include "QVA_TfrmOrvinBlockIncrement.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "QVA_Dialogs.h"
#include "QVA_GUI.h"
#include "QVA_OrvinDetailDialogs.h"

TfrmOrvinBlockIncrement::TfrmOrvinBlockIncrement(QWidget* Parent) : TfrmOrvinDetailForm(Parent) {
  setObjectName("frmOrvinBlockIncrement");
  setWindowTitle("Increment Function");
  lblTitle->setText("Set Amount and Ramp rate");
  lblDescription->setText("Please set the Increment Amount and Ramp Rate.");
  auto* row = new QHBoxLayout();
  lblAmount = new QLabel("Increment by", pnlContent);
  lblAmount->setObjectName("lblAmount");
  cmbAmount = new QComboBox(pnlContent);
  cmbAmount->setObjectName("cmbAmount");
  cmbAmount->setEditable(true);
  lblPerc = new QLabel("%", pnlContent);
  lblPerc->setObjectName("lblPerc");
  lblRampRate = new QLabel("at Ramp Rate", pnlContent);
  lblRampRate->setObjectName("lblRampRate");
  cmbRampRate = new QComboBox(pnlContent);
  cmbRampRate->setObjectName("cmbRampRate");
  for (QWidget* w : {static_cast<QWidget*>(lblAmount), static_cast<QWidget*>(cmbAmount),
                     static_cast<QWidget*>(lblPerc), static_cast<QWidget*>(lblRampRate),
                     static_cast<QWidget*>(cmbRampRate)})
    row->addWidget(w);
  ContentLayout()->addLayout(row);
  ContentLayout()->addStretch();
  InitialiseGraphic("FormIcons", "Details");
  connect(cmbAmount, &QComboBox::editTextChanged, this, [this] { FollowAmount(cmbAmount, cmbRampRate); });
  // Only OK is checked, so a bad amount never stops the user from cancelling.
  OnCloseQuery = [this](QWidget*, bool& CanClose) {
    if (CloseResult != QDialog::Accepted || ValidPercentAmount(cmbAmount)) return;
    QVAError(AmountOutOfRangeMessage);
    CanClose = false;
  };
}

void TfrmOrvinBlockIncrement::Initialise(bool Increment, TKeyEvent* Event, int32_t RampRate, int32_t Percent) {
  FEvent = Event;
  const char* word = Increment ? "Increment" : "Decrement";
  const char* lower = Increment ? "increment" : "decrement";
  setWindowTitle(QString("%1 Function").arg(word));
  lblTitle->setText(QString("Set %1 amount and Ramp rate").arg(word));
  lblDescription->setText(QString("Please set the %1 Amount and Ramp Rate. The Ramp Rate for this function means "
                                  "time taken to %2 level.")
                              .arg(word, lower));
  lblAmount->setText(QString("%1 by").arg(word));
  cmbRampRate->setToolTip(QString("Time taken to %1 level").arg(lower));
  FollowAmount(cmbAmount, cmbRampRate);
  {
    // Filling the list changes the edit text, which would run FollowAmount on a half-filled list;
    // the blocker ends with this scope.
    const QSignalBlocker quiet(cmbAmount);
    PopulatePercentageCombo(cmbAmount);
  }
  SetupIntervalRampRatesCombo(cmbRampRate, std::max(PercentAmount(cmbAmount), 1));
  SelectRampRate(cmbRampRate, RampRate);
  // A Percent of 130 is shown as 100 and one of -5 as 0.
  cmbAmount->setEditText(QString::number(std::clamp(Percent, 0, 100)));
  // editTextChanged is not emitted when the text was already this number, so the rate list is
  // brought into step here as well.
  FollowAmount(cmbAmount, cmbRampRate);
}

int32_t TfrmOrvinBlockIncrement::GetAmount() { return PercentAmount(cmbAmount); }
int32_t TfrmOrvinBlockIncrement::GetRampRate() { return cmbRampRate->currentIndex(); }
