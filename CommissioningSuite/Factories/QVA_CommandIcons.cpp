/*
 * Turns a command's caption into an icon. The caption is reduced to a key, the key is matched
 * against an ordered table of words, and the kind found supplies both a theme icon name and a
 * drawing for when the theme has none. Unmatched keys get a coloured square with initials.
 * Finished icons are cached by key. The caches have no lock and pixmaps need a running GUI
 * application, so icons are to be asked for on the GUI thread.
 */
#include "QVA_CommandIcons.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace {

using TDraw = std::function<void(QPainter&)>;

// What a command does: the words of its caption that say so, the icon
// theme's name for it, and our drawing on a 24-unit square.
struct TCommandKind {
  // Written in lower case, because they are matched case-sensitively against a key that is in
  // lower case. Plurals need an entry of their own.
  QStringList Words;  // any of them in the caption
  const char* ThemeName;
  // Sets its own pens and brushes and works in the 24-unit square; the caller has already scaled
  // the painter.
  TDraw Draw;
};

const QColor Ink(40, 40, 40);
const QColor Green(46, 140, 60);
const QColor IconRed(190, 45, 40);
const QColor Blue(40, 100, 180);
const QColor Amber(215, 150, 20);
const QColor Grey(120, 120, 120);

// The width is in drawing units and scales with the picture: 2.0 becomes about 1.3 pixels at size
// 16. The round cap is what turns drawPoint into a visible round dot as wide as the pen.
QPen Pen(const QColor& Colour, double Width = 2.0) {
  return QPen(Colour, Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The helper line runs backwards from the tip, so both head strokes start at the tip and only need
// turning 35 degrees to either side of the shaft. For an arrow from (12,2) to (12,17) the shaft
// angle is 90, and the strokes lie at 125 and 55. The pen stays changed afterwards.
void Arrow(QPainter& P, QPointF From, QPointF To, const QColor& Colour) {
  P.setPen(Pen(Colour, 2.4));
  P.drawLine(From, To);
  const QLineF line(To, From);
  QLineF head1 = line, head2 = line;
  head1.setLength(6);
  head2.setLength(6);
  head1.setAngle(line.angle() + 35);
  head2.setAngle(line.angle() - 35);
  P.drawLine(head1);
  P.drawLine(head2);
}

void Tray(QPainter& P) {
  P.setPen(Pen(Ink));
  P.drawPolyline(QPolygonF({QPointF(3, 14), QPointF(3, 21), QPointF(21, 21), QPointF(21, 14)}));
}

// The middle node sits on the end of the upright. Pen and brush stay in the given colour, so a
// caller drawing on top has to set its own pen.
void Network(QPainter& P, const QColor& Colour) {
  P.setPen(Pen(Colour, 2));
  P.drawLine(QPointF(4, 17), QPointF(20, 17));
  P.drawLine(QPointF(12, 9), QPointF(12, 17));
  P.setBrush(Colour);
  for (QPointF c : {QPointF(4, 17), QPointF(12, 8), QPointF(20, 17)}) P.drawEllipse(c, 2.6, 2.6);
}

void CircleArrow(QPainter& P, const QColor& Colour, bool Clockwise) {
  P.setPen(Pen(Colour, 2.4));
  P.setBrush(Qt::NoBrush);
  // Qt takes arc angles in sixteenths of a degree, counted anticlockwise from three o'clock. The
  // 280-degree span leaves an 80-degree gap: from 100 by -280 it lies at the upper left, from 80
  // by +280 at the upper right.
  P.drawArc(QRectF(4, 4, 16, 16), Clockwise ? 100 * 16 : 80 * 16, Clockwise ? -280 * 16 : 280 * 16);
  const QPointF tip = Clockwise ? QPointF(10, 4) : QPointF(14, 4);
  P.drawLine(tip, tip + QPointF(Clockwise ? 4 : -4, -3));
  P.drawLine(tip, tip + QPointF(Clockwise ? 4 : -4, 3));
}

// Shared by the connect and disconnect kinds, which differ in colour and in the stroke drawn
// across it.
void Plug(QPainter& P, const QColor& Colour) {
  P.setPen(Pen(Colour, 2));
  P.setBrush(Colour);
  P.drawRoundedRect(QRectF(7, 8, 10, 8), 2, 2);
  P.drawLine(QPointF(10, 8), QPointF(10, 3));
  P.drawLine(QPointF(14, 8), QPointF(14, 3));
  P.drawLine(QPointF(12, 16), QPointF(12, 22));
}

// The order is part of the table's meaning: the first kind with a matching word wins, so a longer
// phrase must stand before the single word it contains. "close all" comes before "close", "open
// all" before "open", and "new version" before "new"; the other way round, the longer ones would
// never be reached. The list is built once and never changed, so pointers to its elements stay
// valid.
const std::vector<TCommandKind>& Kinds() {
  static const std::vector<TCommandKind> kinds = {
      {{"website"}, "applications-internet",
       [](QPainter& P) {
         P.setPen(Pen(Blue, 1.6));
         P.setBrush(QColor(210, 230, 250));
         P.drawEllipse(QPointF(12, 12), 10, 10);
         P.setBrush(Qt::NoBrush);
         P.drawEllipse(QPointF(12, 12), 4, 10);
         P.drawLine(QPointF(2, 12), QPointF(22, 12));
       }},
      {{"new version", "download"}, "system-software-update",
       [](QPainter& P) {
         Tray(P);
         Arrow(P, QPointF(12, 2), QPointF(12, 17), Blue);
         // Arrow left its own blue pen behind, so the pen is set again for the dot.
         P.setPen(Pen(Amber, 2));
         P.drawPoint(QPointF(20, 4));
       }},
      {{"project manager"}, "view-sidebar",
       [](QPainter& P) {
         P.setPen(Pen(Ink, 1.5));
         P.setBrush(Qt::white);
         P.drawRect(QRectF(3, 4, 18, 16));
         P.setBrush(Blue);
         P.drawRect(QRectF(3, 4, 6, 16));
       }},
      {{"scan"}, "network-wireless",
       [](QPainter& P) {
         P.setPen(Pen(Blue, 2));
         P.setBrush(Qt::NoBrush);
         // The centre moves with the radius, to (4 + r/2, 20 - r/2): (6,18) for 4 and (10,14) for
         // 12. The widest arc therefore reaches x = 22 and y = 2 and stays inside the square. Each
         // arc is the upper right quarter, 0 to 90 degrees.
         for (int r : {4, 8, 12}) P.drawArc(QRectF(4 - r / 2.0, 20 - r - r / 2.0, 2 * r, 2 * r), 0, 90 * 16);
         P.setBrush(Blue);
         P.drawEllipse(QPointF(5, 19), 2, 2);
       }},
      {{"search", "find"}, "edit-find",
       [](QPainter& P) {
         P.setPen(Pen(Ink, 2.4));
         P.setBrush(QColor(200, 225, 250));
         P.drawEllipse(QPointF(10, 10), 6, 6);
         P.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
       }},
      {{"import"}, "document-import",
       [](QPainter& P) {
         Tray(P);
         Arrow(P, QPointF(12, 2), QPointF(12, 17), Green);
       }},
      {{"export"}, "document-export",
       [](QPainter& P) {
         Tray(P);
         Arrow(P, QPointF(12, 17), QPointF(12, 2), Blue);
       }},
      {{"backup"}, "document-save",
       [](QPainter& P) {
         P.setPen(Pen(Ink, 1.5));
         P.setBrush(Blue);
         P.drawRect(QRectF(3, 3, 18, 18));
         P.setBrush(Qt::white);
         P.drawRect(QRectF(7, 3, 10, 7));
         P.drawRect(QRectF(6, 14, 12, 7));
       }},
      {{"restore"}, "document-revert", [](QPainter& P) { CircleArrow(P, Amber, false); }},
      {{"refresh"}, "view-refresh", [](QPainter& P) { CircleArrow(P, Green, true); }},
      {{"close all", "stop"}, "media-playback-stop",
       [](QPainter& P) {
         // darker(130) divides the brightness by 1.3, giving an outline in a deeper shade of the
         // fill.
         P.setPen(Pen(IconRed.darker(130), 1.5));
         P.setBrush(IconRed);
         P.drawRect(QRectF(5, 5, 14, 14));
       }},
      {{"close"}, "network-offline",
       [](QPainter& P) {
         Network(P, Grey);
         // The cross comes after the network so that it lies on top, with a pen of its own because
         // Network left a grey one.
         P.setPen(Pen(IconRed, 2.6));
         P.drawLine(QPointF(15, 3), QPointF(22, 10));
         P.drawLine(QPointF(22, 3), QPointF(15, 10));
       }},
      {{"open all", "start"}, "media-playback-start",
       [](QPainter& P) {
         P.setPen(Pen(Green.darker(130), 1.5));
         P.setBrush(Green);
         P.drawPolygon(QPolygonF({QPointF(6, 4), QPointF(20, 12), QPointF(6, 20)}));
       }},
      {{"open"}, "network-wired",
       [](QPainter& P) {
         Network(P, Green);
       }},
      {{"delete", "remove"}, "edit-delete",
       [](QPainter& P) {
         P.setPen(Pen(IconRed, 3));
         P.drawLine(QPointF(5, 5), QPointF(19, 19));
         P.drawLine(QPointF(19, 5), QPointF(5, 19));
       }},
      {{"add", "new"}, "list-add",
       [](QPainter& P) {
         P.setPen(Pen(Green, 3.2));
         P.drawLine(QPointF(12, 4), QPointF(12, 20));
         P.drawLine(QPointF(4, 12), QPointF(20, 12));
       }},
      {{"print"}, "document-print",
       [](QPainter& P) {
         P.setPen(Pen(Ink, 1.5));
         P.setBrush(Qt::white);
         P.drawRect(QRectF(7, 3, 10, 6));
         P.setBrush(Grey);
         P.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
         P.setBrush(Qt::white);
         P.drawRect(QRectF(7, 14, 10, 7));
       }},
      {{"rename"}, "edit-rename",
       [](QPainter& P) {
         P.setPen(Pen(Ink, 1.5));
         P.setBrush(Qt::white);
         P.drawRect(QRectF(2, 7, 20, 10));
         P.setPen(Pen(Blue, 2));
         P.drawLine(QPointF(15, 4), QPointF(15, 20));
         P.drawLine(QPointF(13, 4), QPointF(17, 4));
         P.drawLine(QPointF(13, 20), QPointF(17, 20));
       }},
      {{"edit", "modify"}, "document-edit",
       [](QPainter& P) {
         P.setPen(Pen(Ink, 1.5));
         P.setBrush(Amber);
         P.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(5, 15), QPointF(16, 4), QPointF(20, 8), QPointF(9, 19)}));
       }},
      {{"copy tags", "tag", "tags"}, "tag",
       [](QPainter& P) {
         // This kind has to stay ahead of the plain copy kind, since the caption "copy tags"
         // contains the word "copy" as well.
         P.setPen(Pen(Ink, 1.5));
         P.setBrush(Amber);
         P.drawPolygon(QPolygonF({QPointF(3, 12), QPointF(10, 5), QPointF(21, 5), QPointF(21, 19), QPointF(10, 19)}));
         P.setBrush(Qt::white);
         P.drawEllipse(QPointF(10, 12), 1.8, 1.8);
       }},
      {{"copy"}, "edit-copy",
       [](QPainter& P) {
         P.setPen(Pen(Ink, 1.5));
         P.setBrush(Qt::white);
         P.drawRect(QRectF(3, 3, 12, 14));
         P.setBrush(QColor(220, 230, 245));
         P.drawRect(QRectF(9, 8, 12, 14));
       }},
      {{"readdress"}, "format-list-ordered",
       [](QPainter& P) {
         P.setPen(Pen(Blue, 2));
         P.drawLine(QPointF(9, 3), QPointF(7, 21));
         P.drawLine(QPointF(17, 3), QPointF(15, 21));
         P.drawLine(QPointF(3, 9), QPointF(21, 9));
         P.drawLine(QPointF(3, 15), QPointF(21, 15));
       }},
      {{"label", "labels", "qmx"}, "preferences-desktop-locale",
       [](QPainter& P) {
         P.setPen(Pen(Ink, 1.5));
         P.setBrush(QColor(250, 240, 200));
         P.drawRoundedRect(QRectF(2, 5, 20, 14), 3, 3);
         P.setPen(Pen(Ink, 1.8));
         P.drawLine(QPointF(6, 10), QPointF(18, 10));
         P.drawLine(QPointF(6, 14), QPointF(14, 14));
       }},
      {{"set project"}, "emblem-default",
       [](QPainter& P) {
         P.setPen(Pen(Green, 3));
         P.drawPolyline(QPolygonF({QPointF(4, 13), QPointF(10, 19), QPointF(20, 5)}));
       }},
      {{"disconnect"}, "network-disconnect",
       [](QPainter& P) {
         // Its place relative to the connect kind doesn't matter: "connect" inside "disconnect"
         // does not start at a word boundary.
         Plug(P, Grey);
         P.setPen(Pen(IconRed, 2.4));
         P.drawLine(QPointF(3, 3), QPointF(21, 21));
       }},
      {{"remote"}, "network-server",
       [](QPainter& P) {
         P.setPen(Pen(Ink, 1.5));
         P.setBrush(Grey);
         // The boxes are 5 high, so their middles lie at 5.5, 12.5 and 19.5, which is where the
         // dots below go.
         for (int y : {3, 10, 17}) P.drawRect(QRectF(5, y, 14, 5));
         P.setPen(Pen(Green, 2));
         for (int y : {5, 12, 19}) P.drawPoint(QPointF(16, y + 0.5));
       }},
      {{"local project", "connect"}, "network-connect", [](QPainter& P) { Plug(P, Green); }},
      {{"default interface", "interface"}, "network-card",
       [](QPainter& P) {
         P.setPen(Pen(Ink, 1.5));
         P.setBrush(Green.lighter(140));
         P.drawRect(QRectF(2, 6, 20, 10));
         P.setBrush(Amber);
         for (int x : {5, 9, 13, 17}) P.drawRect(QRectF(x, 16, 2, 4));
       }},
      {{"preferences", "options"}, "preferences-system",
       [](QPainter& P) {
         P.setPen(Pen(Ink, 4));
         // Four lines through the centre, at 0, 45, 90 and 135 degrees, make the eight teeth.
         // setAngle keeps the spoke's length of 10, and the pen's round cap adds 2 more, which
         // just reaches the edge of the square.
         for (int a = 0; a < 180; a += 45) {
           QLineF spoke(QPointF(12, 12), QPointF(12, 2));
           spoke.setAngle(a);
           QLineF other = spoke;
           other.setAngle(a + 180);
           P.drawLine(QLineF(spoke.p2(), other.p2()));
         }
         // The discs must follow the spokes, because they cover the place where those cross.
         P.setPen(Pen(Ink, 1.5));
         P.setBrush(Grey);
         P.drawEllipse(QPointF(12, 12), 6, 6);
         P.setBrush(Qt::white);
         P.drawEllipse(QPointF(12, 12), 2.5, 2.5);
       }},
      {{"exit", "quit"}, "application-exit",
       [](QPainter& P) {
         P.setPen(Pen(Ink, 1.5));
         P.setBrush(QColor(230, 210, 170));
         P.drawRect(QRectF(3, 3, 11, 18));
         // Drawn after the door so that the shaft crosses its right edge at x = 14 and the tip
         // lies outside it.
         Arrow(P, QPointF(10, 12), QPointF(22, 12), IconRed);
       }},
      {{"about"}, "help-about",
       [](QPainter& P) {
         P.setPen(Pen(Blue, 1.5));
         P.setBrush(Blue);
         P.drawEllipse(QPointF(12, 12), 10, 10);
         P.setPen(Pen(Qt::white, 2.6));
         P.drawLine(QPointF(12, 11), QPointF(12, 18));
         P.drawPoint(QPointF(12, 7));
       }},
      {{"report"}, "mail-send",
       [](QPainter& P) {
         P.setPen(Pen(Ink, 1.5));
         P.setBrush(Qt::white);
         P.drawRect(QRectF(2, 6, 20, 13));
         P.drawPolyline(QPolygonF({QPointF(2, 6), QPointF(12, 14), QPointF(22, 6)}));
       }},
  };
  return kinds;
}

// Words are matched whole ("add" is not in "readdress"), first kind first.
// The patterns are made once: a popup asks for its icons on every selection.
const TCommandKind* KindOf(const QString& Key) {
  // Patterns keep the order of the table, and within a kind the order of its words. Each one
  // points into the static list, which outlives it. Escaping the word keeps any special character
  // literal.
  static const std::vector<std::pair<QRegularExpression, const TCommandKind*>> patterns = [] {
    std::vector<std::pair<QRegularExpression, const TCommandKind*>> made;
    for (const TCommandKind& kind : Kinds())
      for (const QString& word : kind.Words)
        made.emplace_back(QRegularExpression("\\b" + QRegularExpression::escape(word) + "\\b"), &kind);
    return made;
  }();
  for (const auto& [pattern, kind] : patterns)
    if (pattern.match(Key).hasMatch()) return kind;
  // Null is a normal answer, and callers fall back to the drawing with initials.
  return nullptr;
}

// A command we have no drawing for: the first letters of its words on a
// colour of its own, so two such commands still differ.
void DrawUnknown(QPainter& P, const QString& Key) {
  // The sum depends only on the characters, so a command keeps its colour from run to run, and
  // overflow simply wraps round. For the key "ab" it is 97 * 31 + 98 = 3105, which gives hue 225.
  // Two keys can still land on the same hue; then only the letters differ.
  size_t hash = 0;
  for (QChar c : Key) hash = hash * 31 + c.unicode();
  P.setPen(Pen(Ink, 1));
  P.setBrush(QColor::fromHsv(int(hash % 360), 140, 200));
  P.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
  // At most three initials are taken: "go to unit now" gives "GTU". Skipping empty parts matters,
  // because front() needs a word with at least one character. An empty key leaves the square
  // without letters.
  QString letters;
  for (const QString& word : Key.split(' ', Qt::SkipEmptyParts))
    if (letters.size() < 3) letters += word.front().toUpper();
  QFont f;
  // Three letters need the smaller font to fit. The size is in drawing units, so it grows with the
  // picture like everything else.
  f.setPixelSize(letters.size() > 2 ? 8 : 10);
  f.setBold(true);
  P.setFont(f);
  P.setPen(Qt::white);
  P.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, letters);
}

}  // namespace

// Makes captions that differ only in mnemonic, dots, outer spaces or case share one key: "&Add
// Unit..." and "add unit" both give "add unit".
QString CommandKey(const QString& Caption) {
  QString key = Caption;
  key.remove('&');
  key = key.trimmed();
  while (key.endsWith('.')) key.chop(1);
  // Trimmed a second time, because dropping the dots of "Add ..." leaves a space at the end.
  return key.trimmed().toLower();
}

QImage DrawnCommandPicture(const QString& Caption, int Size) {
  QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn on it.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Maps the 24-unit square onto the picture: a factor of 0.67 at size 16 and 1.33 at 32.
  p.scale(Size / 24.0, Size / 24.0);
  const QString key = CommandKey(Caption);
  if (const TCommandKind* kind = KindOf(key))
    kind->Draw(p);
  else
    DrawUnknown(p, key);
  return image;
}

QIcon CommandIcon(const QString& Caption) {
  const QString key = CommandKey(Caption);
  // Captions without text and separators get a null icon and never enter the cache.
  if (key.isEmpty() || key == "-") return QIcon();
  // Drawn once a command: the popups are filled again on every selection.
  // Kept to the end, never freed after the application's pictures are gone.
  static auto* made = new QHash<QString, QIcon>();
  if (const auto found = made->constFind(key); found != made->cend()) return *found;
  QIcon drawn;
  // Each size is drawn afresh rather than scaled from one bitmap, so lines stay sharp at all
  // three.
  for (int size : {16, 24, 32}) drawn.addPixmap(QPixmap::fromImage(DrawnCommandPicture(Caption, size)));
  const TCommandKind* kind = KindOf(key);
  // The drawing is handed over as the fallback, which Qt uses when the current theme lacks the
  // name. An unmatched command has no theme name, so its drawing is used directly.
  const QIcon icon = kind ? QIcon::fromTheme(QString::fromLatin1(kind->ThemeName), drawn) : drawn;
  // Stored under the key and not the caption, so differently written captions of one command share
  // the entry.
  made->insert(key, icon);
  return icon;
}
