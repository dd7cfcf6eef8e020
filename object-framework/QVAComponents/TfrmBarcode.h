// Reads a barcode from a scanner that types like a keyboard: the characters
// collect until the keys stop coming for 75 ms, then the form closes with OK.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TfrmBarcode : public QDialog {
  Q_OBJECT
public:
  explicit TfrmBarcode(QWidget* Owner = nullptr);

  std::string Barcode;
  uint32_t LastKeyTick = 0;

  QLabel* Label1;
  QPushButton* BitBtn1;
  QLineEdit* Edit1;
  QTimer* Timer1;

protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void UserAfterShow();
  void FormKeyPress(const QString& Text);
  void Timer1Timer();
};
