// The start-up picture with the build's labels.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
struct TSkerryVersionInfo;

class TfrmSkerrySplash : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSkerrySplash(QWidget* Parent = nullptr);

  QLabel* Image1;
  QLabel* lblBeta;
  QLabel* lblSpecialBuild;
  QLabel* lblPublic;
  std::function<void()> OnClick;

  // Which labels show for the build.
  void ApplyVersionFlags(const TSkerryVersionInfo& Version);

protected:
  void showEvent(QShowEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};
