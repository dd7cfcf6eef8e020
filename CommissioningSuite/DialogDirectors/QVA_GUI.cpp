/*
 * Gives the parts of a form their enabled, disabled or read-only look by writing colours into each
 * control's palette, and fills the percentage and ramp-rate combos. ComponentEnabled walks a
 * control tree and hands each control to OneComponentEnabled, which sets the state and then picks
 * the look by class; the text-colour pair works alike but goes one level down. The colours come
 * from the application palette, apart from the fixed line colours. Ramp-rate texts run from
 * KelvoRampDurations through a string list into the combo.
 */
#include "QVA_GUI.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabBar>
#include <cmath>
#include <initializer_list>

#include "QVA_Exception.h"
#include "QVA_SysUtils.h"
#include "QVA_TStringList.h"
#include "TFlashCheckBox.h"
#include "TFlashEdit.h"
#include "TFlashTrackBar.h"
#include "TFlashTrackBarEdit.h"

namespace {

// The colour in every colour group, so a disabled control shows what was
// chosen for it rather than the style's own greying.
void SetRoleColour(QWidget* Control, std::initializer_list<QPalette::ColorRole> Roles, const QColor& Colour) {
  QPalette p = Control->palette();
  for (QPalette::ColorRole role : Roles)
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      p.setColor(group, role, Colour);
  Control->setPalette(p);
}

// Labels draw with WindowText, edits with Text and buttons with ButtonText, so all three are set
// and the caller need not know the class.
void SetFontColour(QWidget* Control, const QColor& Colour) {
  SetRoleColour(Control, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, Colour);
}

void SetBackgroundColour(QWidget* Control, const QColor& Colour) { SetRoleColour(Control, {QPalette::Base}, Colour); }

// Compound controls whose child widgets are their own inner parts.
bool KeepsItsChildren(QWidget* Control) {
  // QScrollArea is itself a QAbstractScrollArea, so it has to be let through before the test
  // below, or the form inside it would never be reached.
  if (qobject_cast<QScrollArea*>(Control)) return false;
  return qobject_cast<QComboBox*>(Control) || qobject_cast<QAbstractSpinBox*>(Control) ||
         qobject_cast<QAbstractScrollArea*>(Control) || qobject_cast<QTabBar*>(Control) ||
         dynamic_cast<TTrackBarEdit*>(Control);
}

QList<QWidget*> ChildControls(QWidget* Control) {
  QList<QWidget*> children;
  // A scroll area's form sits inside its viewport; a plain search for direct children would return
  // the viewport and the scroll bars instead.
  if (auto* area = qobject_cast<QScrollArea*>(Control)) {
    if (area->widget()) children << area->widget();
    return children;
  }
  // Dialogs and other windows may have the control as parent without being part of its form, so
  // they are left out.
  for (QWidget* child : Control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->isWindow()) children << child;
  return children;
}

}  // namespace

QColor GetPanelColor(bool Enabled) {
  return QApplication::palette().color(QPalette::Active, Enabled ? QPalette::Base : QPalette::Button);
}

QColor GetLineColor(bool Enabled) { return Enabled ? QColor(0x00, 0x00, 0x00) : QColor(0x80, 0x80, 0x80); }

QColor GetTextColor(bool Enabled) {
  const QPalette app = QApplication::palette();
  return Enabled ? app.color(QPalette::Active, QPalette::WindowText) : app.color(QPalette::Disabled, QPalette::WindowText);
}

// A read-only edit has the button face even when enabled, and keeps the enabled text colour even
// when disabled, so its value stays readable.
void TEdit_Enabled(QLineEdit* Edit, bool Enabled) {
  SetBackgroundColour(Edit, GetPanelColor(Enabled && !Edit->isReadOnly()));
  SetFontColour(Edit, GetTextColor(Enabled || Edit->isReadOnly()));
}

void TLabel_Enabled(QLabel* Label, bool Enabled) { SetFontColour(Label, GetTextColor(Enabled)); }
void TCheckbox_Enabled(QCheckBox* CheckBox, bool Enabled) { SetFontColour(CheckBox, GetTextColor(Enabled)); }
void TGroupBox_Enabled(QGroupBox* GroupBox, bool Enabled) { SetFontColour(GroupBox, GetTextColor(Enabled)); }
void TFlashCheckbox_Enabled(TFlashCheckBox* CheckBox, bool Enabled) { SetFontColour(CheckBox, GetTextColor(Enabled)); }

void TFlashEdit_Enabled(TFlashEdit* Edit, bool Enabled) {
  SetBackgroundColour(Edit, GetPanelColor(Enabled && !Edit->GetReadOnly()));
  SetFontColour(Edit, GetTextColor(Enabled || Edit->GetReadOnly()));
}

void TFlashTrackBar_Enabled(TFlashTrackBar* TrackBar, bool Enabled) {
  TrackBar->GutterColor = GetLineColor(Enabled);
  TrackBar->TickColor = GetLineColor(Enabled);
  TrackBar->OpaqueThumb = Enabled;
  TrackBar->update();
}

void OneComponentEnabled(QWidget* Control, bool Enabled) {
  if (!Control) return;
  // A track-bar edit has an enabled state of its own: its panel stays
  // enabled so the value can still be read.
  if (auto* bound = dynamic_cast<TFlashTrackBarEdit*>(Control)) return bound->SetEnabled(Enabled);
  if (auto* plain = dynamic_cast<TTrackBarEdit*>(Control)) return plain->SetEnabled(Enabled);
  Control->setEnabled(Enabled);
  // The bound classes are tested before the Qt classes, so a control that is both takes the look
  // of the bound one. A class not listed here gets the state and no colours.
  if (auto* flashEdit = dynamic_cast<TFlashEdit*>(Control))
    TFlashEdit_Enabled(flashEdit, Enabled);
  else if (auto* edit = qobject_cast<QLineEdit*>(Control))
    TEdit_Enabled(edit, Enabled);
  else if (auto* label = qobject_cast<QLabel*>(Control))
    TLabel_Enabled(label, Enabled);
  else if (auto* flashCheck = dynamic_cast<TFlashCheckBox*>(Control))
    TFlashCheckbox_Enabled(flashCheck, Enabled);
  else if (auto* check = qobject_cast<QCheckBox*>(Control))
    TCheckbox_Enabled(check, Enabled);
  else if (auto* group = qobject_cast<QGroupBox*>(Control))
    TGroupBox_Enabled(group, Enabled);
  else if (auto* bar = dynamic_cast<TFlashTrackBar*>(Control))
    TFlashTrackBar_Enabled(bar, Enabled);
}

// The parent goes first because a Qt child cannot become enabled under a disabled parent. The
// children get the same state whatever they had before, so a control that is to differ from the
// rest has to be set after this call.
void ComponentEnabled(QWidget* Control, bool Enabled) {
  if (!Control) return;
  OneComponentEnabled(Control, Enabled);
  if (KeepsItsChildren(Control)) return;
  for (QWidget* child : ChildControls(Control)) ComponentEnabled(child, Enabled);
}

void OneComponentTextColour(QWidget* Control, const QColor& Colour) {
  if (!Control) return;
  if (auto* trackBarEdit = dynamic_cast<TTrackBarEdit*>(Control)) {
    SetFontColour(trackBarEdit->Edit(), Colour);
    return;
  }
  if (qobject_cast<QComboBox*>(Control) || qobject_cast<QLabel*>(Control) || qobject_cast<QCheckBox*>(Control) ||
      dynamic_cast<TFlashEdit*>(Control))
    SetFontColour(Control, Colour);
}

void ComponentTextColour(QWidget* Control, const QColor& Colour) {
  if (!Control) return;
  OneComponentTextColour(Control, Colour);
  if (KeepsItsChildren(Control)) return;
  for (QWidget* child : ChildControls(Control)) OneComponentTextColour(child, Colour);
}

void ComponentHint(QWidget* Control, const std::string& Text) {
  if (!Control) return;
  Control->setToolTip(QString::fromStdString(Text));
}

void ComponentSwap(QWidget* A, QWidget* B) {
  if (!A || !B) return;
  // pos() is relative to the parent, so the two trade places exactly only when they share one;
  // their sizes stay.
  const QPoint a = A->pos();
  A->move(B->pos());
  B->move(a);
}

void ComponentReadOnly(QWidget* Control, bool ReadOnly) {
  auto* edit = dynamic_cast<TFlashEdit*>(Control);
  if (!edit) return;
  edit->SetReadOnly(ReadOnly);
  SetBackgroundColour(edit, GetPanelColor(!ReadOnly));
}

void SetCheckboxChecked(QCheckBox* CheckBox, bool Checked) {
  if (!CheckBox) return;
  // setChecked emits toggled but not clicked, hence the explicit emit below; click handlers then
  // find the new state already in place.
  if (CheckBox->isChecked() != Checked) CheckBox->setChecked(Checked);
  emit CheckBox->clicked(Checked);
}

void PopulatePercentageCombo(QComboBox* Combo) {
  QVAAssert(Combo != nullptr, "PopulatePercentageCombo needs a combo box");
  Combo->clear();
  // Item index and percentage are the same number: index 37 reads "37".
  for (int i = 0; i <= 100; ++i) Combo->addItem(QString::number(i));
}

std::string GetKelvoRampRateAsIntervalStr(int32_t Index, int32_t Scale) {
  QVAAssert(Index >= 0 && Index < static_cast<int32_t>(KelvoRampDurations.size()),
            "Ramp-rate index out of range: " + IntToStr(Index));
  const int32_t duration = KelvoRampDurations[static_cast<size_t>(Index)];
  if (Scale <= 0) return Format("%d secs", duration);
  // The product is widened to 64 bits so that a large scale cannot overflow it. Index 8 (90 s) at
  // 35 per cent gives 31.5, cut to "31 secs"; index 5 (30 s) at 33 gives 9.9 and ends as "9.90
  // secs"; index 1 (4 s) at 50 gives 2 and takes the whole-number form.
  double seconds = static_cast<double>(int64_t(duration) * Scale) / 100.0;
  if (seconds >= 30) seconds = std::trunc(seconds);
  if (seconds == std::floor(seconds)) return Format("%lld secs", static_cast<long long>(seconds));
  return Format("%1.2f secs", seconds);
}

void PopulateIntervalRampRatesList(TStringList* Strings, int32_t Scale) {
  QVAAssert(Strings != nullptr, "PopulateIntervalRampRatesList needs a list");
  Strings->Clear();
  for (int32_t i = 0; i < static_cast<int32_t>(KelvoRampDurations.size()); ++i)
    Strings->Add(GetKelvoRampRateAsIntervalStr(i, Scale));
}

void SetupIntervalRampRatesCombo(QComboBox* Combo, int32_t Scale) {
  QVAAssert(Combo != nullptr, "SetupIntervalRampRatesCombo needs a combo box");
  TStringList texts;
  PopulateIntervalRampRatesList(&texts, Scale);
  // Refilling is no choice of the user's: a bound combo must not write the
  // passing empty state back to its model.
  const QSignalBlocker quiet(Combo);
  // clear() drops the choice, so the index is taken first. It means the same ramp rate afterwards,
  // as each refill has one text per index; -1 puts back a combo with nothing chosen.
  const int index = Combo->currentIndex();
  Combo->clear();
  for (int i = 0; i < texts.Count(); ++i) Combo->addItem(QString::fromStdString(texts[i]));
  Combo->setCurrentIndex(index);
}
