// The bound two-state bitmap button with a third, "quantum" state (a choice
// such as primary, secondary or multiple applications): Active follows one
// boolean attribute, Quantumized another; glyph, caption and hint follow the
// state. The caption is a transparent label laid over the button.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <memory>
#include <string>

#include "QVA_FlashComponent.h"
#include "QVA_FlashController.h"
#include "TVrBitmapButton.h"

class TFlashVrBitmapCaptionButton : public TVrBitmapButton {
  Q_OBJECT
public:
  explicit TFlashVrBitmapCaptionButton(QWidget* Parent = nullptr);
  ~TFlashVrBitmapCaptionButton() override;

  TFlashBooleanController* GetFlashController() const { return FFlashController.get(); }
  TFlashBooleanController* GetFlashControllerQuantum() const { return FFlashControllerQuantum.get(); }
  void SetFlashController(TFlashBooleanController* Controller);
  void SetFlashControllerQuantum(TFlashBooleanController* Controller);
  TComponent* GetComponent() { return &FComponent; }

  bool AutoDisable = false;
  bool GetActive() const { return FActive; }
  void SetActive(bool Value);
  bool GetQuantumized() const { return FQuantumized; }
  void SetQuantumized(bool Value);
  bool GetLocked() const { return FLocked; }
  // A locked button ignores clicks and presses.
  void SetLocked(bool Value);

  std::string CaptionTrue, CaptionFalse, CaptionQuantum;
  std::string HintTrue, HintFalse, HintQuantum;
  int CaptionTop = 3;
  int CaptionLeft = 6;
  void SetCaption(const std::string& Value);
  std::string GetCaption() const;
  // Each setter keeps its own copy of the picture.
  void SetGlyphTrue(const QPixmap& Value);
  void SetGlyphTrueLocked(const QPixmap& Value);
  void SetGlyphFalse(const QPixmap& Value);
  void SetGlyphFalseLocked(const QPixmap& Value);
  void SetGlyphQuantum(const QPixmap& Value);

  // nullptr before the button has a parent, and once the label is going.
  QLabel* CaptionLabel() const { return qobject_cast<QLabel*>(FLabel.data()); }

  TControlNotifyEvent OnValueChange;

  void Loaded();
  void UpdateEnableState();
  // The look of the state: glyph, caption, hint.
  void RefreshState();

protected:
  void Click() override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  bool event(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void ControllerValueChange(TFlashElement* Element);
  void Change();
  void MakeCaptionLabel();
  void PlaceCaptionLabel();

  TComponent FComponent;
  std::unique_ptr<TFlashBooleanController> FFlashController;
  std::unique_ptr<TFlashBooleanController> FFlashControllerQuantum;
  bool FActive = false;
  bool FQuantumized = false;
  bool FLocked = false;
  std::string FCaption;
  QPixmap FGlyphTrue, FGlyphTrueLocked, FGlyphFalse, FGlyphFalseLocked, FGlyphQuantum;
  // Owned by the button's parent, so it can outlive the button there.
  QPointer<QWidget> FLabel;
};
