// A pick-list combo for the unit dialogs: typing opens the list and completes
// the typed beginning from the items, Delete picks the first item, Tab moves
// on even with the list open, and every index change is announced before the
// change event.
#pragma once

#include <QComboBox>
#include <string>

#include "QVA_ControlEvents.h"

class TComboBoxEx : public QComboBox {
  Q_OBJECT
public:
  explicit TComboBoxEx(QWidget* Parent = nullptr);

  bool AutoDropDownOnFocus = true;
  bool SelectFirstItemOnDelete = true;
  // Stored with the form; no behaviour of their own.
  bool AutoDisable = false;
  std::string BooleanField;

  TControlNotifyEvent OnBeforeChange;
  TControlNotifyEvent OnChange;

  bool DroppedDown() const;
  // The focusable control after this one in its parent; it gets the focus.
  QWidget* SetFocusNextControl();

  void showPopup() override;
  void hidePopup() override;

signals:
  // The changed notice a bound controller listens to.
  void Changed();

protected:
  bool event(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

  virtual void DoIndexChange();
  virtual void DoOnBeforeChange();
  virtual void DoCloseUp();
  virtual void Change();
  void DoAutoDropDown();
  void DoKeyAhead(QChar Key);

private:
  void HandleKeyPress(QKeyEvent* Event);
  void CloseUp();

  bool FInIndexChange = false;  // set while the control itself reports an index change
  bool FPopupShown = false;
  int FKeyAheadCaret = 0;       // caret of a combo without an edit field
};

// The control that follows (or precedes) Current among Container's controls in
// tab order, wrapping around; nullptr when none can take the focus.
// CheckParent keeps to Container's direct children, CheckTabStop to controls
// reached by Tab.
QWidget* InternalFindNextControl(QWidget* Container, QWidget* Current, bool Forward, bool CheckParent,
                                 bool CheckTabStop);
