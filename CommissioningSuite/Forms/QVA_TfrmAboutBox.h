// The about box (product, version and build, the maker's notice and the
// version of the selected site's server) and the credits it hides: typing
// the credits word opens a window in which the credits scroll away into the
// distance in perspective.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "QVA_TBaseObject.h"

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class TKelvoInstallation;
struct TSkerryVersionInfo;

// Writes lines of text and pictures downwards onto a bitmap.
class TBitmapWriter : public TObject {
  QVA_CLASS(TBitmapWriter, TObject)
public:
  explicit TBitmapWriter(QImage* Bitmap = nullptr) : FBitmap(Bitmap) {}

  void SetBitmap(QImage* Bitmap) { FBitmap = Bitmap; }
  void SetAutoResizeY(bool Flag) { AutoResizeY = Flag; }
  // Grows the bitmap to at least this size; never shrinks it. New parts are
  // black.
  void EnsureSize(int Width, int Height);
  void WriteText(const std::string& Text, int X, int Y);
  // At the left margin and the line top; the line top moves down by the
  // text's height and the line gap. An empty text moves down by the height
  // of "a" in the font last used on the bitmap.
  void AppendText(const std::string& Text);
  void AppendTextCentred(const std::string& Text);
  void AppendBitmapCentred(const QImage& Picture, double ScaleX, double ScaleY);

  int LeftMargin = 10;
  int LineTop = 10;
  int LineGap = 5;
  QFont Font;
  QColor FontColour = Qt::white;
  bool AutoResizeY = false;
  int BottomMargin = 10;

private:
  void AppendAt(const std::string& Text, bool Centred);
  QImage* FBitmap;
  QFont FLastUsedFont;
};

// The perspective scroller: each step draws the source bitmap onto the view
// as a plane leaning away, the far edge narrow at the top.
class TSWScroll : public TObject {
  QVA_CLASS(TSWScroll, TObject)
public:
  // The source becomes a 16-bit copy; the view bitmap takes the view's size.
  // The scroll starts with the source just below the view.
  void Initialise(const QImage& Source, QLabel* View);
  // False when the end position is reached; otherwise draws the next step.
  bool Scroll();
  void GenScrollBitmap(int Position);

  QLabel* ViewImage = nullptr;
  QImage ViewBitmap;
  QImage SourceBitmap;
  int Position = 0;
  int Step = 1;
  int EndPosition = 0;  // 0: no end
};

// One line of the credits: its style and text; a picture line has no text.
struct TCreditLine {
  enum TStyle { csHeading, csName, csSmall, csBlank, csFinale };
  TStyle Style;
  std::string Text;
  bool operator==(const TCreditLine&) const = default;
};

// The credits window. Every activation builds the credits again and starts
// the scroll from the beginning; any key or the end of the scroll closes it.
class TfrmAboutBoxScroll : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAboutBoxScroll(QWidget* Parent = nullptr);
  ~TfrmAboutBoxScroll() override;

  // The credits from top to bottom; the user's name (cut to 19 characters)
  // is thanked when there is one.
  static std::vector<TCreditLine> CreditLines(const std::string& UserName);
  // The current user's name as the system reports it; empty when none.
  static std::string SystemUserName();

  void FormActivate();
  void BuildCredits();

  QLabel* imgView;
  QImage imgSource;  // the credits, not shown
  QImage imgFinale;  // drawn below the last credit
  QTimer* Timer1;
  std::string UserName;
  std::unique_ptr<TSWScroll> Scroller;
  std::unique_ptr<TBitmapWriter> Writer;

protected:
  bool event(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  void OnTimer();
};

class TfrmAboutBox : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAboutBox(QWidget* Parent = nullptr);

  // The six letters that open the credits.
  static constexpr const char* CreditsWord = "fitter";

  // The texts for the program's version and the installation's server;
  // none when no site is selected.
  void Initialise(TKelvoInstallation* Installation);
  void Initialise(TKelvoInstallation* Installation, const TSkerryVersionInfo& Version);
  int Execute();

  QLabel* imgBanner;
  QLabel* lblProductName;
  QLabel* lblProductVersion;
  QLabel* lblCopyright;
  QLabel* lblServerLabel;
  QLabel* lblServer;
  QFrame* Bevel1;
  QPushButton* btnOK;

  std::string Product;
  std::string Version;
  std::string Build;
  std::string BetaSuffix;
  std::string SpecialSuffix;
  std::string Year;
  std::string Company;
  std::string ServerName;
  std::string ServerVersion;
  int CreditsCount = 0;

protected:
  void keyPressEvent(QKeyEvent* Event) override;

private:
  void ShowCredits();
};
