/*
 * Builds a panel with a wrapped warning above a button, whose click is left for other code to
 * connect. The host should call FitHost when its width changes, since nothing here follows a
 * resize.
 */
#include "QVA_TfrmQMXStatusAdvanced.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QPushButton>

TfrmQMXStatusAdvanced::TfrmQMXStatusAdvanced(QWidget* Parent) : QWidget(Parent) {
  setObjectName("frmQMXStatusAdvanced");
  grpClearLabels = new QGroupBox("Clear Labels", this);
  grpClearLabels->setObjectName("grpClearLabels");
  lblClearLabels = new QLabel(
      "Pressing this button will clear all labels, user-defined graphics and language settings from the unit, "
      "returning it to the default label configuration.  This is a non-reversible operation.  Groups, Scenes and "
      "other programming will not be affected.  ",
      grpClearLabels);
  lblClearLabels->setObjectName("lblClearLabels");
  // Wrapping makes the needed height depend on the width, which is what heightForWidth works out
  // in FitHost.
  lblClearLabels->setWordWrap(true);
  btnClearLabels = new QPushButton("Clear Labels", grpClearLabels);
  btnClearLabels->setObjectName("btnClearLabels");
  btnClearLabels->setMinimumSize(100, 25);
  auto* box = new QVBoxLayout(grpClearLabels);
  box->addWidget(lblClearLabels);
  box->addWidget(btnClearLabels, 0, Qt::AlignLeft);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(grpClearLabels);
}

// Width goes from host to panel and height from panel to host; without a parent nothing happens.
void TfrmQMXStatusAdvanced::FitHost() {
  QWidget* host = parentWidget();
  if (!host) return;
  // The text wraps at the panel's width; the panel grows to hold it whole.
  const int width = host->width();
  setGeometry(0, 0, width, heightForWidth(width));
  // Reads the height back after setGeometry, so a minimum size that made the panel taller than
  // asked is passed on too.
  host->resize(width, height());
}
