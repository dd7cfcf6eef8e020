/*
 * Shows a frameless, fixed-size splash picture with up to three labels over its lower edge. The
 * constructor creates all of them, and the version flags decide at show time which are visible.
 * Mouse presses are passed to OnClick if one is set.
 */
#include "QVA_TfrmSkerrySplash.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include "QVA_Graphics.h"
#include "QVA_TApplicationManager.h"

TfrmSkerrySplash::TfrmSkerrySplash(QWidget* Parent) : QDialog(Parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName("frmSkerrySplash");
  setFixedSize(400, 260);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, 400, 260);
  Image1->setScaledContents(true);
  Image1->installEventFilter(this);
  auto label = [this](const char* Name, const char* Text, int Left) {
    auto* l = new QLabel(Text, this);
    l->setObjectName(Name);
    l->setGeometry(Left, 228, 110, 20);
    l->setStyleSheet("color: white; font-weight: bold;");
    return l;
  };
  // Created after Image1, so the labels stack above the picture that fills the window.
  lblBeta = label("lblBeta", "Beta Software", 280);
  lblSpecialBuild = label("lblSpecialBuild", "Special Build", 16);
  lblPublic = label("lblPublic", "Public", 200);
  SetImage(Image1, "FormIcons", "SplashBox");
}

void TfrmSkerrySplash::ApplyVersionFlags(const TSkerryVersionInfo& Version) {
  lblSpecialBuild->setVisible(Version.SpecialBuild);
  lblBeta->setVisible(Version.PreRelease);
  // A pre-release that is not private shows both Beta and Public; a private one shows only Beta.
  // Without the pre-release flag neither appears, while Special Build depends on its own flag.
  lblPublic->setVisible(Version.PreRelease && !Version.PrivateBuild);
  if (Version.PreRelease && Version.PrivateBuild) lblBeta->move(lblBeta->x() - 32, lblBeta->y());
}

void TfrmSkerrySplash::showEvent(QShowEvent* Event) {
  ApplyVersionFlags(ProgramVersionInfo());
  QDialog::showEvent(Event);
}

void TfrmSkerrySplash::mousePressEvent(QMouseEvent* Event) {
  if (OnClick) OnClick();
  QDialog::mousePressEvent(Event);
}

bool TfrmSkerrySplash::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == Image1 && Event->type() == QEvent::MouseButtonPress && OnClick) OnClick();
  return QDialog::eventFilter(Watched, Event);
}
