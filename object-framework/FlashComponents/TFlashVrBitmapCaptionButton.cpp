/*
 * Keeps a bitmap button, its floating caption label and two boolean controllers in step. A change
 * in either controller arrives in ControllerValueChange, which rereads both and redraws through
 * RefreshState. A click goes through Click and Change, which write both values back and apply
 * them. FQuantumized outranks FActive in choosing the look, and FLocked picks the glyph variant
 * and blocks presses. The label is the button's sibling, not its child, so PlaceCaptionLabel has
 * to run whenever the button moves, hides, changes its enabling or gets another parent.
 */
#include "TFlashVrBitmapCaptionButton.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <atomic>

#include "QVA_FlashGUI.h"

namespace {
// Caption labels are named apart across the whole process.
std::atomic<int> gCaptionLabelCount{0};
}  // namespace

TFlashVrBitmapCaptionButton::TFlashVrBitmapCaptionButton(QWidget* Parent)
    : TVrBitmapButton(Parent),
      FFlashController(std::make_unique<TFlashBooleanController>(&FComponent)),
      FFlashControllerQuantum(std::make_unique<TFlashBooleanController>(&FComponent)) {
  // Both controllers share one handler that rereads both, so it need not know which of them
  // changed.
  for (TFlashBooleanController* c : {FFlashController.get(), FFlashControllerQuantum.get()}) {
    c->UpdateMode = umChange;
    c->OnValueChange = [this](TObject*, TFlashElement* E, const std::string&) { ControllerValueChange(E); };
  }
  // Without a parent there is nowhere to put the label yet; the ParentChange event makes it later.
  if (Parent) MakeCaptionLabel();
}

TFlashVrBitmapCaptionButton::~TFlashVrBitmapCaptionButton() {
  FComponent.Destroying();
  FFlashController.reset();
  FFlashControllerQuantum.reset();
  // The button's own destruction would leave the label on the form. If the parent has deleted it
  // first, the QPointer is null and this does nothing.
  delete FLabel.data();
}

void TFlashVrBitmapCaptionButton::SetFlashController(TFlashBooleanController* Controller) {
  CopyFlashControllerSettings(Controller, FFlashController.get());
}

void TFlashVrBitmapCaptionButton::SetFlashControllerQuantum(TFlashBooleanController* Controller) {
  CopyFlashControllerSettings(Controller, FFlashControllerQuantum.get());
}

void TFlashVrBitmapCaptionButton::Loaded() {
  FFlashController->SetActive(true);
  FFlashControllerQuantum->SetActive(true);
  UpdateEnableState();
  RefreshState();
}

void TFlashVrBitmapCaptionButton::SetActive(bool Value) {
  // Changes the shown state alone; the controllers get it when Change next runs.
  FActive = Value;
  RefreshState();
}

void TFlashVrBitmapCaptionButton::SetQuantumized(bool Value) {
  FQuantumized = Value;
  RefreshState();
}

void TFlashVrBitmapCaptionButton::SetLocked(bool Value) {
  FLocked = Value;
  UpdateEnableState();
  RefreshState();
}

void TFlashVrBitmapCaptionButton::SetCaption(const std::string& Value) {
  FCaption = Value;
  if (QLabel* label = CaptionLabel()) label->setText(QString::fromStdString(Value));
  PlaceCaptionLabel();
}

std::string TFlashVrBitmapCaptionButton::GetCaption() const { return FCaption; }

void TFlashVrBitmapCaptionButton::SetGlyphTrue(const QPixmap& Value) {
  FGlyphTrue = Value.copy();
  RefreshState();
}
void TFlashVrBitmapCaptionButton::SetGlyphTrueLocked(const QPixmap& Value) {
  FGlyphTrueLocked = Value.copy();
  RefreshState();
}
void TFlashVrBitmapCaptionButton::SetGlyphFalse(const QPixmap& Value) {
  FGlyphFalse = Value.copy();
  RefreshState();
}
void TFlashVrBitmapCaptionButton::SetGlyphFalseLocked(const QPixmap& Value) {
  FGlyphFalseLocked = Value.copy();
  RefreshState();
}
void TFlashVrBitmapCaptionButton::SetGlyphQuantum(const QPixmap& Value) {
  FGlyphQuantum = Value.copy();
  RefreshState();
}

void TFlashVrBitmapCaptionButton::UpdateEnableState() {
  bool enabled = !FLocked;
  // Only the controller of the active state is asked here, and it can never enable a locked
  // button.
  if (AutoDisable && !FComponent.IsDesigning()) enabled = enabled && FFlashController->CanAcceptValue();
  setEnabled(enabled);
  if (FLabel) FLabel->setEnabled(enabled);
}

void TFlashVrBitmapCaptionButton::RefreshState() {
  if (FQuantumized)
    SetGlyph(FGlyphQuantum);
  else if (FActive)
    SetGlyph(FLocked ? FGlyphTrueLocked : FGlyphTrue);
  else
    SetGlyph(FLocked ? FGlyphFalseLocked : FGlyphFalse);

  const auto pick = [this](const std::string& Quantum, const std::string& True, const std::string& False,
                           const std::string& Otherwise) {
    // An empty text for the current state falls back to Otherwise, not to another state's text:
    // quantumized with no CaptionQuantum keeps the present caption even if CaptionTrue is set.
    if (FQuantumized && !Quantum.empty()) return Quantum;
    if (!FQuantumized && FActive && !True.empty()) return True;
    if (!FQuantumized && !FActive && !False.empty()) return False;
    return Otherwise;
  };
  // SetCaption stores the result in FCaption, the next fallback. With CaptionTrue "On" and
  // CaptionFalse empty, the button still reads "On" after turning inactive.
  SetCaption(pick(CaptionQuantum, CaptionTrue, CaptionFalse, FCaption));
  const QString hint =
      QString::fromStdString(pick(HintQuantum, HintTrue, HintFalse, toolTip().toStdString()));
  setToolTip(hint);
  if (FLabel) FLabel->setToolTip(hint);
  PlaceCaptionLabel();
}

void TFlashVrBitmapCaptionButton::ControllerValueChange(TFlashElement* Element) {
  FActive = FFlashController->GetAsBoolean();
  FQuantumized = FFlashControllerQuantum->GetAsBoolean();
  UpdateEnableState();
  // Has to follow UpdateEnableState, which does not know about the missing element and could
  // enable the button again.
  if (!Element) {
    setEnabled(false);
    if (FLabel) FLabel->setEnabled(false);
  }
  RefreshState();
  if (OnValueChange) OnValueChange(this);
}

void TFlashVrBitmapCaptionButton::Click() {
  if (FLocked) return;
  // Flipped and written before the base click runs, so whatever that sets off finds the new state.
  // FQuantumized is left as it is.
  FActive = !FActive;
  Change();
  TVrBitmapButton::Click();
}

void TFlashVrBitmapCaptionButton::Change() {
  FlashGuarded([this] {
    // Both values are set before either is applied. An exception in one call skips those after it.
    FFlashControllerQuantum->SetAsBoolean(FQuantumized);
    FFlashController->SetAsBoolean(FActive);
    FFlashControllerQuantum->Apply();
    FFlashController->Apply();
  });
  UpdateEnableState();
  RefreshState();
  if (OnValueChange) OnValueChange(this);
}

void TFlashVrBitmapCaptionButton::mousePressEvent(QMouseEvent* Event) {
  if (FLocked) return Event->ignore();
  TVrBitmapButton::mousePressEvent(Event);
  // Placed again after the base handler, so the label follows the pressed state as that handler
  // leaves it.
  PlaceCaptionLabel();
}

void TFlashVrBitmapCaptionButton::mouseReleaseEvent(QMouseEvent* Event) {
  if (FLocked) return Event->ignore();
  TVrBitmapButton::mouseReleaseEvent(Event);
  PlaceCaptionLabel();
}

void TFlashVrBitmapCaptionButton::MakeCaptionLabel() {
  // ParentChange calls this each time, so an existing label ends it here.
  if (FLabel || FComponent.IsDesigning() || !parentWidget()) return;
  auto* label = new QLabel(QString::fromStdString(FCaption), parentWidget());
  label->setObjectName(QString("FVBCBL%1").arg(++gCaptionLabelCount));
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setAutoFillBackground(false);
  // The label lies over the button and would take its mouse presses; eventFilter hands them on.
  label->installEventFilter(this);
  FLabel = label;
  PlaceCaptionLabel();
}

// The caption sinks with the glyph while the button is held down.
void TFlashVrBitmapCaptionButton::PlaceCaptionLabel() {
  QLabel* label = CaptionLabel();
  if (!label) return;
  // Qt hides a widget when setParent is called, so this must come before the setVisible below.
  if (label->parentWidget() != parentWidget()) label->setParent(parentWidget());
  const int shift = FPressed ? 2 : 0;
  label->adjustSize();
  // Sibling coordinates: with the button at 100, 50 and the default offsets, the label sits at
  // 106, 53, and at 108, 55 while pressed.
  label->move(x() + CaptionLeft + shift, y() + CaptionTop + shift);
  // A button without a caption shows no label: an empty one would only
  // cover the controls around the button. It follows the button's own
  // hiding, which a form not shown yet reports only to the button.
  label->setVisible(!isHidden() && !label->text().isEmpty());
  label->setEnabled(isEnabled());
  label->raise();
}

bool TFlashVrBitmapCaptionButton::event(QEvent* Event) {
  // The base handles the event first, so the label is placed by the button's new state.
  const bool r = TVrBitmapButton::event(Event);
  switch (Event->type()) {
    case QEvent::ParentChange:
      MakeCaptionLabel();
      PlaceCaptionLabel();
      break;
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::EnabledChange:
      PlaceCaptionLabel();
      break;
    default:
      break;
  }
  return r;
}

// Presses on the caption are presses on the button.
bool TFlashVrBitmapCaptionButton::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FLabel.data() && (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonRelease)) {
    auto* m = static_cast<QMouseEvent*>(Event);
    // The event's own position is relative to the label. Going through global coordinates turns 2,
    // 1 in a label at offset 6, 3 into 8, 4 in the button.
    const QPointF at = mapFromGlobal(m->globalPosition());
    QMouseEvent forwarded(m->type(), at, m->globalPosition(), m->button(), m->buttons(), m->modifiers());
    // Calling the button's own handlers keeps the FLocked check and the label's shift for presses
    // on the caption too.
    if (m->type() == QEvent::MouseButtonPress)
      mousePressEvent(&forwarded);
    else
      mouseReleaseEvent(&forwarded);
    // Stops the label from handling the event as well.
    return true;
  }
  return TVrBitmapButton::eventFilter(Watched, Event);
}
