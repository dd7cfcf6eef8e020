// Small helpers the sensor forms build and lay out their controls with.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>

#include "QVA_TfSkerryBaseGUI.h"

template <class T>
T* Named(T* Widget, const char* Name) {
  Widget->setObjectName(Name);
  return Widget;
}

// A caption as wide as its text; its layout places it.
inline QLabel* FormLabel(QWidget* Parent, const QString& Text) { return new QLabel(Text, Parent); }

// Room beside a group chooser for its add and rename micro buttons, which
// stand outside the layout next to the chooser.
constexpr int MicroButtonsRoom = 30;

// A value label keeps the room of the widest text it shows, so the row
// does not jump as the value changes.
inline void ReserveText(QLabel* Label, const QString& Widest) {
  Label->setMinimumWidth(Label->fontMetrics().horizontalAdvance(Widest) + 4);
}

// The upper panel as high as its content in the user's font; the window
// follows when it is made already.
inline void FitNormalPanel(TfSkerryBaseGUI* Form) {
  QWidget* panel = Form->pnlNormal;
  if (!panel->layout()) return;
  panel->layout()->activate();
  panel->setFixedHeight(panel->layout()->sizeHint().height());
  if (Form->Created) Form->SetAdvanced(Form->GetAdvanced());
}
