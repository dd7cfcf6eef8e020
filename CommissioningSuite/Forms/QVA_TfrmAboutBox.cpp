/*
 * Shows product, version and server texts in an about box and, once a certain word is typed there,
 * plays scrolling credits in a second window. The credits begin as a list of styled lines, which a
 * TBitmapWriter paints onto one tall bitmap; TSWScroll then maps that bitmap into the view in
 * perspective, one position further with each timer tick. The window's size must be settled before
 * the credits are built, as it fixes the bitmap's width, and the bitmap must be finished before
 * the scroller is initialised, as the scroller works on its own copy.
 */
#include "QVA_TfrmAboutBox.h"

#include <pwd.h>
#include <unistd.h>

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <cstdint>

#include "MarloCommunicator.h"
#include "QVA_Graphics.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TMarloAgent.h"

namespace {

// The nearest integer, halves to even (the default rounding mode). Values
// too large for an int come back as the limit so that nothing overflows.
int Nearest(double X) {
  // NaN is not below zero, so it comes back as INT32_MAX, just as plus infinity does.
  if (!std::isfinite(X)) return X < 0 ? INT32_MIN : INT32_MAX;
  const double r = std::nearbyint(X);
  // The limits are tested while the value is still a double, since converting an out-of-range
  // double to int is undefined.
  if (r <= double(INT32_MIN)) return INT32_MIN;
  if (r >= double(INT32_MAX)) return INT32_MAX;
  return int(r);
}

QFont CreditFont(int Size) {
  QFont font("Verdana");
  font.setPointSize(Size);
  return font;
}

const QColor CreditOrange(255, 128, 0);

struct TCreditSection {
  const char* Heading;
  std::vector<const char*> Names;
};

const std::vector<TCreditSection>& CreditSections() {
  // Built on the first call and kept until the program ends, so the reference handed out stays
  // valid.
  static const std::vector<TCreditSection> sections = {
      {"Software", {"The Fitter Developers", "The Marlo Developers"}},
      {"Graphics", {"The Design Studio"}},
      {"Testing", {"The Test Bench"}},
      {"More Testing", {"The Commissioning Engineers"}},
      {"Hardware", {"The Unit Engineers"}},
      {"Team Mum", {"The Office"}},
      {"Special Effects", {"The Night Shift"}},
      {"The Bosses", {"The Board"}},
      {"Thanks To", {"Everyone on Site"}},
  };
  return sections;
}

// The first Count characters of a UTF-8 text; a character of several
// bytes is never cut in two.
std::string FirstCharacters(const std::string& Text, size_t Count) {
  // Counts lead bytes only: a continuation byte fails the first test, so the counter does not move
  // on it. For "Zoë" and a Count of 2 the cut falls before the two-byte letter and leaves "Zo";
  // with 3 the whole text comes back.
  size_t characters = 0;
  for (size_t i = 0; i < Text.size(); ++i)
    if ((static_cast<unsigned char>(Text[i]) & 0xC0) != 0x80 && characters++ == Count) return Text.substr(0, i);
  return Text;
}

// The picture at the very end of the credits.
QImage MakeFinale() {
  QImage finale(120, 40, QImage::Format_RGB32);
  finale.fill(Qt::black);
  QPainter painter(&finale);
  painter.setPen(CreditOrange);
  painter.setFont(CreditFont(12));
  painter.drawText(finale.rect(), Qt::AlignCenter, SkerryProductName);
  return finale;
}

}  // namespace

// ---------------------------------------------------------------------------

void TBitmapWriter::EnsureSize(int Width, int Height) {
  // Each side takes the larger of the wanted and the present size: asking for 100 x 500 on a 400 x
  // 300 bitmap gives 400 x 500.
  if (!FBitmap) return;
  const int w = std::max(Width, FBitmap->width()), h = std::max(Height, FBitmap->height());
  if (w == FBitmap->width() && h == FBitmap->height()) return;
  // A null image has no usable format to carry over, so a first bitmap becomes RGB32.
  QImage grown(w, h, FBitmap->isNull() ? QImage::Format_RGB32 : FBitmap->format());
  grown.fill(Qt::black);
  // The inner block ends the painter before the grown image is moved away from under it.
  if (!FBitmap->isNull()) {
    QPainter painter(&grown);
    painter.drawImage(0, 0, *FBitmap);
  }
  *FBitmap = std::move(grown);
}

void TBitmapWriter::WriteText(const std::string& Text, int X, int Y) {
  if (!FBitmap) return;
  const QString text = QString::fromStdString(Text);
  const QFontMetrics metrics(Font);
  // Growing replaces the image, so it has to happen before a painter is opened on it.
  if (AutoResizeY) EnsureSize(FBitmap->width(), Y + metrics.height() + BottomMargin);
  // Kept for AppendAt, which measures blank lines by the last font written with and not by Font.
  FLastUsedFont = Font;
  if (FBitmap->isNull()) return;
  QPainter painter(FBitmap);
  painter.setFont(Font);
  painter.setPen(FontColour);
  // Y is the top of the line but drawText expects the baseline, hence the ascent.
  painter.drawText(X, Y + metrics.ascent(), text);
}

void TBitmapWriter::AppendAt(const std::string& Text, bool Centred) {
  if (Text.empty()) {
    LineTop += QFontMetrics(FLastUsedFont).height() + LineGap;
    return;
  }
  const QFontMetrics metrics(Font);
  const int width = FBitmap ? FBitmap->width() : 0;
  // A text wider than the bitmap gets a negative left and loses the same amount at both ends: 460
  // pixels on a width of 400 start at -30.
  const int left = Centred ? (width - metrics.horizontalAdvance(QString::fromStdString(Text))) / 2 : LeftMargin;
  WriteText(Text, left, LineTop);
  LineTop += metrics.height() + LineGap;
}

void TBitmapWriter::AppendText(const std::string& Text) { AppendAt(Text, false); }

void TBitmapWriter::AppendTextCentred(const std::string& Text) { AppendAt(Text, true); }

void TBitmapWriter::AppendBitmapCentred(const QImage& Picture, double ScaleX, double ScaleY) {
  if (!FBitmap) return;
  // Fractions of a pixel are dropped. The 120 x 40 finale, scaled by 2 and 1, takes 240 x 40.
  const int w = int(Picture.width() * ScaleX), h = int(Picture.height() * ScaleY);
  if (AutoResizeY) EnsureSize(FBitmap->width(), LineTop + h + BottomMargin);
  if (!FBitmap->isNull() && w > 0 && h > 0) {
    QPainter painter(FBitmap);
    painter.drawImage(QRect((FBitmap->width() - w) / 2, LineTop, w, h), Picture);
  }
  LineTop += h + LineGap;
}

// ---------------------------------------------------------------------------

void TSWScroll::Initialise(const QImage& Source, QLabel* View) {
  ViewImage = View;
  // GenScrollBitmap handles pixels as quint16, so source and view must both stay RGB16.
  SourceBitmap = Source.convertToFormat(QImage::Format_RGB16);
  const QSize size = View ? View->size() : QSize();
  // Without a view, or with an empty one, a single pixel stands in so that the bitmap can still be
  // filled.
  ViewBitmap = QImage(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_RGB16);
  // With a source 600 high the positions drawn run from -600 to 799, which is 1400 steps or about
  // 56 seconds at the 40 ms timer.
  Position = -SourceBitmap.height();
  Step = 1;
  EndPosition = 800;
}

bool TSWScroll::Scroll() {
  // Tested before drawing, so the end position itself is not shown.
  if (EndPosition != 0 && Position >= EndPosition) return false;
  GenScrollBitmap(Position);
  if (ViewImage) {
    ViewImage->setPixmap(QPixmap::fromImage(ViewBitmap));
    ViewImage->repaint();
  }
  Position += Step;
  return true;
}

void TSWScroll::GenScrollBitmap(int Position) {
  // Clears the last step; view rows and pixels that get no source pixel below stay black.
  ViewBitmap.fill(Qt::black);
  const int Vw = ViewBitmap.width(), Vh = ViewBitmap.height();
  const int Sw = SourceBitmap.width(), Sh = SourceBitmap.height();
  if (Vw <= 0 || Vh <= 0 || Sw <= 0 || Sh <= 0) return;
  // Works backwards from the view: for each view row it finds the source row seen there, then
  // stretches that row between two slanting edges. For a 400 x 300 view and a 400 x 600 source, a
  // is -0.0375, b is -0.15, N is 2667, O is -100, W is 100 and J is -0.5, so the picture is about
  // 100 wide at the top and 400 at the bottom.
  const double D = -30;
  const double a = D / (Sw / 2.0 + Sh), b = D / (Sw / 2.0);
  const int N = Nearest(Vh / (a - b));
  const int O = Nearest(N * a);
  const int W = Nearest(double(Vw) * Sw / (Sh + Sw / 2.0) / 2.0);
  const double J = ((W - Vw) / 2.0) / Vh;
  double left = (Vw - W) / 2.0;
  double right = Vw - left;
  const int h = Sw / 2;
  for (int i = 0; i < Vh; ++i) {
    left += J;
    right -= J;
    // In the same example t runs from -100 to -399. The top row then has f near 1 and shows source
    // row Position, the bottom row has f near 0 and shows Position + 599; a growing Position
    // therefore carries the credits up towards the far edge.
    const double t = double(O) - i;
    // Keeps both divisions below from dividing by zero.
    if (t == 0 || right <= left) continue;
    const double f = (D * N - h * t) / (Sh * t);
    // Computed in 64 bits because Nearest may return an int limit, which would overflow in this
    // sum.
    const long long r = (long long)Sh - Nearest(Sh * f) + Position;
    if (!(0 < r && r < Sh)) continue;
    const auto* source = reinterpret_cast<const quint16*>(SourceBitmap.constScanLine(int(r)));
    auto* view = reinterpret_cast<quint16*>(ViewBitmap.scanLine(i));
    // The far rows may reach past the view's edges; only its own pixels are drawn.
    const int from = std::max(Nearest(left), 0), to = std::min(Nearest(right), Vw - 1);
    for (int x = from; x <= to; ++x) {
      // Spreads the source's columns over the row's present width; k must be a valid column index
      // before it is read.
      const int k = Nearest(Sw * (x - left) / (right - left));
      if (0 < k && k < Sw) view[x] = source[k];
    }
  }
}

// ---------------------------------------------------------------------------

TfrmAboutBoxScroll::TfrmAboutBoxScroll(QWidget* Parent) : QDialog(Parent), UserName(SystemUserName()) {
  setObjectName("frmAboutBoxScroll");
  setWindowTitle(QString("About ") + SkerryProductName);
  setStyleSheet("background: black;");
  imgView = new QLabel(this);
  imgView->setObjectName("imgView");
  imgFinale = MakeFinale();
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // Only prepared here, at 25 ticks a second; FormActivate starts it once there is something to
  // scroll.
  Timer1->setInterval(40);
  connect(Timer1, &QTimer::timeout, this, [this] { OnTimer(); });
  Scroller = std::make_unique<TSWScroll>();
  Writer = std::make_unique<TBitmapWriter>();
}

TfrmAboutBoxScroll::~TfrmAboutBoxScroll() = default;

std::string TfrmAboutBoxScroll::SystemUserName() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry also gives 0 but leaves found null. The name points into buffer, so it
  // has to be copied into the returned string before buffer goes.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
    return found->pw_name;
  return std::string();
}

std::vector<TCreditLine> TfrmAboutBoxScroll::CreditLines(const std::string& UserName) {
  std::vector<TCreditLine> lines;
  auto blanks = [&lines](int Count) {
    for (int i = 0; i < Count; ++i) lines.push_back({TCreditLine::csBlank, std::string()});
  };
  const auto& sections = CreditSections();
  for (size_t s = 0; s < sections.size(); ++s) {
    // Blank lines are put between sections and between names, not after the last, so the closing
    // lines follow directly.
    if (s > 0) blanks(4);
    lines.push_back({TCreditLine::csHeading, sections[s].Heading});
    blanks(2);
    for (size_t n = 0; n < sections[s].Names.size(); ++n) {
      if (n > 0) blanks(1);
      lines.push_back({TCreditLine::csName, sections[s].Names[n]});
    }
  }
  lines.push_back({TCreditLine::csSmall, "for their patience"});
  lines.push_back({TCreditLine::csSmall, "and their good humour"});
  if (!UserName.empty()) {
    blanks(3);
    lines.push_back({TCreditLine::csName, FirstCharacters(UserName, 19)});
    lines.push_back({TCreditLine::csSmall, "(Valued Customer)"});
  }
  blanks(4);
  lines.push_back({TCreditLine::csHeading, "Not Forgotten"});
  blanks(2);
  lines.push_back({TCreditLine::csName, "The Kelvo Pioneers"});
  blanks(10);
  lines.push_back({TCreditLine::csName, "Thank You"});
  lines.push_back({TCreditLine::csFinale, std::string()});
  return lines;
}

void TfrmAboutBoxScroll::BuildCredits() {
  // The width is final here, as the writer grows the bitmap in height only; a null image is
  // avoided by the minimum of one pixel.
  imgSource = QImage(std::max(1, imgView->width()), std::max(1, imgView->height()), QImage::Format_RGB32);
  imgSource.fill(Qt::black);
  Writer->SetBitmap(&imgSource);
  // The writer outlives each build, so its line top must go back to the start or a second
  // activation would begin far down.
  Writer->LineTop = 0;
  Writer->SetAutoResizeY(true);
  for (const TCreditLine& line : CreditLines(UserName)) {
    switch (line.Style) {
      case TCreditLine::csHeading:
        Writer->Font = CreditFont(28);
        Writer->FontColour = CreditOrange;
        Writer->AppendTextCentred(line.Text);
        break;
      case TCreditLine::csName:
        Writer->Font = CreditFont(24);
        Writer->FontColour = Qt::yellow;
        Writer->AppendTextCentred(line.Text);
        break;
      case TCreditLine::csSmall:
        Writer->Font = CreditFont(16);
        Writer->FontColour = Qt::yellow;
        Writer->AppendTextCentred(line.Text);
        break;
      case TCreditLine::csBlank:
        // An empty text leaves a gap as high as the last font written, so blanks after a heading
        // are taller than those after a name.
        Writer->AppendText(std::string());
        break;
      case TCreditLine::csFinale:
        Writer->AppendBitmapCentred(imgFinale, 2, 1);
        break;
    }
  }
}

void TfrmAboutBoxScroll::FormActivate() {
  // The order matters: the view takes the window's size, the credits take the view's width, and
  // the scroller copies the finished credits. The first step is drawn at once instead of one
  // interval later.
  Timer1->stop();
  imgView->setGeometry(rect());
  BuildCredits();
  Scroller->Initialise(imgSource, imgView);
  if (!Scroller->Scroll()) {
    close();
    return;
  }
  Timer1->start();
}

void TfrmAboutBoxScroll::OnTimer() {
  if (!Scroller->Scroll()) {
    Timer1->stop();
    close();
  }
}

bool TfrmAboutBoxScroll::event(QEvent* Event) {
  // The base class deals with the activation first; the restart comes after it.
  const bool handled = QDialog::event(Event);
  if (Event->type() == QEvent::WindowActivate) FormActivate();
  return handled;
}

void TfrmAboutBoxScroll::keyPressEvent(QKeyEvent*) {
  // The base class is not asked, so Escape and Return get no other meaning here.
  Timer1->stop();
  close();
}

// ---------------------------------------------------------------------------

TfrmAboutBox::TfrmAboutBox(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmAboutBox");
  setWindowTitle(QString("About ") + SkerryProductName);
  setFixedSize(420, 300);
  auto label = [this](const char* Name, const QRect& Geometry) {
    auto* l = new QLabel(this);
    l->setObjectName(Name);
    l->setGeometry(Geometry);
    return l;
  };
  imgBanner = label("imgBanner", QRect(8, 8, 404, 100));
  // Stretches the picture to the label's 404 x 100 whatever its own size.
  imgBanner->setScaledContents(true);
  SetImage(imgBanner, "FormIcons", "AboutBox");
  lblProductName = label("lblProductName", QRect(16, 116, 388, 24));
  QFont bold = lblProductName->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  lblProductName->setFont(bold);
  lblProductVersion = label("lblProductVersion", QRect(16, 144, 388, 20));
  lblCopyright = label("lblCopyright", QRect(16, 168, 388, 20));
  lblServerLabel = label("lblServerLabel", QRect(16, 200, 60, 20));
  lblServerLabel->setText("Server :");
  lblServer = label("lblServer", QRect(80, 200, 324, 20));
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(8, 228, 404, 4);
  btnOK = new QPushButton("&OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setGeometry(332, 256, 80, 28);
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmAboutBox::Initialise(TKelvoInstallation* Installation) { Initialise(Installation, ProgramVersionInfo()); }

void TfrmAboutBox::Initialise(TKelvoInstallation* Installation, const TSkerryVersionInfo& Info) {
  Product = SkerryProductName;
  Year = "2008";
  Company = "Norvane Rudevidivo Systems";
  ServerName = "Marlo";
  if (Info.Present) {
    // Major 3, minor 1 and release 4 give "3.1.4".
    Version = std::to_string(Info.Major) + "." + std::to_string(Info.Minor) + "." + std::to_string(Info.Release);
    Build = std::to_string(Info.Build);
    if (!Info.Commit.empty()) Build += ", commit " + Info.Commit;
    // Private builds count only among pre-releases: a released program gets no suffix even if
    // PrivateBuild is set. The leading blank belongs to the suffix, as the texts are simply
    // joined.
    BetaSuffix = !Info.PreRelease ? "" : Info.PrivateBuild ? " Beta" : " Public Beta";
    SpecialSuffix = Info.SpecialBuild ? " Special Build" : "";
  } else {
    Version = "(unknown)";
    Build = "unknown";
    BetaSuffix.clear();
    SpecialSuffix.clear();
  }
  // The workspace may be missing or of another kind; both leave communicator null, and the version
  // text then has empty places.
  auto* workspace = Installation ? dynamic_cast<TMarloWorkSpace*>(Installation->GetWorkSpace()) : nullptr;
  TMarloCommunicator* communicator = workspace ? workspace->Communicator.get() : nullptr;
  if (!Installation)
    ServerVersion = "(Installation not selected)";
  else if (communicator)
    ServerVersion = "v" + communicator->ServerVersion + " (build " + communicator->ServerBuild + ")";
  else
    ServerVersion = "v (build )";
  // A partly typed credits word is forgotten when the box is filled again.
  CreditsCount = 0;

  lblProductName->setText(QString::fromStdString(Product));
  lblProductVersion->setText(QString::fromStdString("Version " + Version + BetaSuffix + " (build " + Build + ")" +
                                                    " " + SpecialSuffix));
  lblCopyright->setText(QString::fromStdString("Copyright \u00A9 " + Year + " " + Company));
  lblServer->setText(QString::fromStdString(ServerName + " " + ServerVersion));
}

int TfrmAboutBox::Execute() { return exec(); }

void TfrmAboutBox::keyPressEvent(QKeyEvent* Event) {
  const QString text = Event->text();
  // Keys without a character (Shift, the arrows) are no key presses here.
  if (text.size() != 1 || !text[0].isPrint()) {
    QDialog::keyPressEvent(Event);
    return;
  }
  const std::string word = CreditsWord;
  // CreditsCount is the number of letters matched so far and so the index of the next one: after
  // "fit" it is 3 and a "t" makes it 4. The case must match, and a wrong character sets it to 0
  // without being tried as a first letter.
  if (text[0] == QLatin1Char(word[size_t(CreditsCount)]))
    ++CreditsCount;
  else
    CreditsCount = 0;
  if (CreditsCount == int(word.size())) ShowCredits();
}

void TfrmAboutBox::ShowCredits() {
  TfrmAboutBoxScroll credits(this);
  // Covers the about box exactly, and must precede exec because activation sizes the view from it.
  credits.setGeometry(geometry());
  credits.exec();
  // Must return to 0, or the next key would be compared beyond the last letter.
  CreditsCount = 0;
}
