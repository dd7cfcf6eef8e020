// A dotted address typed into four small number fields: digits only, the
// focus moves on after the third digit or a ".", and Backspace at the start
// of a field reaches back into the previous one.
#pragma once

#include <QFrame>
#include <string>

class QLabel;
class QLineEdit;

class TIPEdit : public QFrame {
  Q_OBJECT
public:
  explicit TIPEdit(QWidget* Parent = nullptr);

  std::string GetIPAddress() const;
  // A ":port" after the address is dropped.
  void SetIPAddress(const std::string& Value);
  bool IsValid() const { return true; }
  bool Focused() const;
  void SetFocus();

  QLineEdit* GetNextEdit(QLineEdit* Edit) const;
  QLineEdit* GetPrevEdit(QLineEdit* Edit) const;
  QLineEdit* Field(int Index) const { return FEdits[Index]; }
  QLineEdit* CurrentEdit() const { return FCurrentEdit; }
  QChar LastKey;

protected:
  void resizeEvent(QResizeEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void HandleEnterEdit(QLineEdit* Edit);
  // True when the key is dropped.
  bool OnIPKeyPress(QLineEdit* Edit, QKeyEvent* Event);
  void OnIPChange(QLineEdit* Edit);
  void Click();
  int IndexOf(QLineEdit* Edit) const;

  QLineEdit* FEdits[4];
  QLabel* FDots[3];
  QLineEdit* FCurrentEdit;
  // Caret and selection of the current field when the panel lost the focus.
  int FSavedCursor = 0;
  int FSavedSelStart = -1;
  int FSavedSelLength = 0;
};
