// The "Clear Labels" panel that the dynamic-label key dialog puts in its
// status page's advanced part: a warning and the button that returns the
// unit's screen to its factory labels.
#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

class TfrmQMXStatusAdvanced : public QWidget {
  Q_OBJECT
public:
  explicit TfrmQMXStatusAdvanced(QWidget* Parent = nullptr);
  // Fills the width of the panel it stands on, which takes its height.
  void FitHost();

  QGroupBox* grpClearLabels;
  QLabel* lblClearLabels;
  QPushButton* btnClearLabels;
};
