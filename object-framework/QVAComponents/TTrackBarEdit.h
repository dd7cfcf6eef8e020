// A track bar and an edit that move together: the edit shows the bar's
// position in decimal, in hexadecimal or as a text the owner supplies, and
// the bar follows every keystroke in the edit.
#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <functional>
#include <string>

#include "QVA_ControlEvents.h"

class QLineEdit;
class TSpecialVRTrackBar;

enum TTrackBarEditMode { emDecimal, emHex, emCustom };
using TTrackBarEditGetCustomTextEvent = std::function<void(QObject* Sender, int Position, std::string& EditText)>;
// Leave Position alone, or raise, when the text does not read.
using TTrackBarEditSetCustomTextEvent = std::function<void(QObject* Sender, const std::string& EditText, int& Position)>;

// Reads hexadecimal digits, with or without a leading "$"; raises EConvertError.
int HexToInt(const std::string& Text);

// The panel part: its own colour and tab stop, which the track-bar edit hands
// on to its children.
class TCustomTrackBarEdit : public QFrame {
  Q_OBJECT
public:
  explicit TCustomTrackBarEdit(QWidget* Parent = nullptr);

protected:
  QColor GetPanelColor() const;
  void SetPanelColor(const QColor& Value);
  void SetPanelTabStop(bool Value);
};

class TTrackBarEdit : public TCustomTrackBarEdit {
  Q_OBJECT
public:
  explicit TTrackBarEdit(QWidget* Parent = nullptr);

  int GetMin() const;
  void SetMin(int Value);
  int GetMax() const;
  void SetMax(int Value);
  int GetPosition() const;
  void SetPosition(int Value);
  int GetFrequency() const;
  void SetFrequency(int Value);

  std::string GetEditText() const;
  void SetEditText(const std::string& Value);
  QColor GetEditColor() const;
  void SetEditColor(const QColor& Value);
  int GetEditWidth() const;
  void SetEditWidth(int Value);

  QColor GetColor() const { return GetPanelColor(); }
  void SetColor(const QColor& Value);
  QFont GetFont() const;
  void SetFont(const QFont& Value);
  bool GetTabStop() const;
  void SetTabStop(bool Value);
  // Off greys the edit and makes it read-only; the panel stays enabled.
  bool GetEnabled() const;
  void SetEnabled(bool Value);

  TTrackBarEditMode GetEditMode() const { return FEditMode; }
  void SetEditMode(TTrackBarEditMode Value);

  TControlNotifyEvent OnChange;
  TTrackBarEditGetCustomTextEvent OnGetCustomText;
  TTrackBarEditSetCustomTextEvent OnSetCustomText;

  QLineEdit* Edit() const { return FEdit; }
  TSpecialVRTrackBar* TrackBar() const { return FTrackBar; }

  void UpdateEditFromTrackBar();
  void UpdateTrackBarFromEdit();

signals:
  // The changed notice a bound controller listens to.
  void Changed();
  void Exited();

protected:
  virtual void Change();
  void resizeEvent(QResizeEvent* Event) override;

private:
  void OnInternalTrackBarChange();
  void OnInternalEditChange();
  void OnInternalTrackbarExit();
  void OnInternalEditExit();
  bool eventFilter(QObject* Watched, QEvent* Event) override;

  QLineEdit* FEdit;
  TSpecialVRTrackBar* FTrackBar;
  TTrackBarEditMode FEditMode = emDecimal;
  bool FUpdatingEdit = false;      // the edit is being written from the bar
  bool FUpdatingTrackBar = false;  // the bar is being set from the edit
  // Distances to the panel's right edge, kept as the panel resizes.
  int FEditRightMargin = 5;
  int FTrackBarRightMargin = 40;
};
