// Draws the program's pictures: one simple picture per registered file, a
// frame and a few letters of its name, in the size its set is used at.
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPolygonF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <string>

#include "QVA_MicroButtons.h"
#include "QVA_TSkerryGraphics.h"

namespace {

// Writes a placeholder image file for each distinct registered file name. The main function
// gathers the registrations, turns each name into a path and saves what Draw returns. Draw takes
// its size from SizeFor and then goes one of three ways: a title panel for the splash and about
// boxes, a drawn symbol from DrawPicture, or a coloured box with letters from ColourFor and
// Initials. The result depends only on the registration and the fonts at hand, so a repeated run
// gives the same pictures. The set name is tested before the image name, so an image called
// Wireless gets its wide size only outside the sets listed first.
QSize SizeFor(const TSkerryImageRegistration& R) {
  if (R.SetName == "BrowserIcons") return {24, 24};
  // Micro button glyphs hold the normal and the disabled picture side by side.
  if (R.SetName == "TinyIcons") return R.ImageName.ends_with("SD") ? QSize(20, 10) : QSize(10, 10);
  if (R.SetName == "TinyIconsMenu") return {10, 16};
  if (R.SetName == "TreeNodes" || R.SetName == "SceneIcons") return {16, 16};
  if (R.SetName == "ButtonIcons") return R.FileName.find("button23") != std::string::npos ? QSize(23, 23) : QSize(16, 16);
  if (R.SetName == "Connection") return {48, 32};
  if (R.SetName == "Barcodes") return {240, 80};
  if (R.SetName == "UnitFaces") return {64, 64};
  if (R.SetName == "UnitFaces-2") return {96, 96};
  if (R.ImageName == "SplashBox" || R.ImageName == "AboutBox") return {400, 260};
  if (R.ImageName == "Wireless") return {115, 52};
  return {64, 64};
}

QColor ColourFor(const std::string& Name) {
  unsigned hash = 0;
  // The sum may overflow, which for unsigned numbers simply wraps. "AB" gives 65 * 31 + 66 = 2081,
  // and 2081 % 360 is hue 281. Only the hue varies; saturation and brightness are fixed.
  for (unsigned char ch : Name) hash = hash * 31 + ch;
  return QColor::fromHsv(int(hash % 360), 150, 190);
}

QString Initials(const std::string& Name, int Count) {
  QString letters;
  for (char ch : Name)
    if (std::isalnum(static_cast<unsigned char>(ch)) && letters.size() < Count) letters += QChar(ch).toUpper();
  return letters;
}

// Pictures that stand for something, drawn on a 64-unit square: the
// dialogs' header pictures and the explorer tree's nodes. False when Name
// has none, which then gets its initials.
bool DrawPicture(QPainter& P, const std::string& Name, const QSize& Size) {
  const QColor ink(50, 50, 60), blue(50, 110, 190), green(50, 150, 70), red(200, 50, 45), grey(150, 150, 160);
  // Paired with the restore at the end, so that the scaling, pen and brush do not leak into the
  // initials drawn when there is no symbol.
  P.save();
  // Each axis is scaled on its own, so a picture that is not square is stretched: at 48 by 32 the
  // factors are 0.75 and 0.5, and circles become ellipses. Pen widths shrink along with the
  // shapes.
  P.scale(Size.width() / 64.0, Size.height() / 64.0);
  const auto pen = [&](const QColor& c, double w) { P.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)); };
  // Three nodes on a line. The broken form leaves a gap from 26 to 38, stops the upright at 34 and
  // puts a red stroke across the gap. The nodes are drawn after the lines to cover their ends.
  const auto network = [&](const QColor& c, bool broken) {
    pen(c, 5);
    if (broken) {
      P.drawLine(QPointF(8, 46), QPointF(26, 46));
      P.drawLine(QPointF(38, 46), QPointF(56, 46));
    } else {
      P.drawLine(QPointF(8, 46), QPointF(56, 46));
    }
    P.drawLine(QPointF(32, 22), QPointF(32, broken ? 34 : 46));
    P.setBrush(c);
    for (QPointF at : {QPointF(8, 46), QPointF(32, 18), QPointF(56, 46)}) P.drawEllipse(at, 7, 7);
    if (broken) {
      pen(red, 5);
      P.drawLine(QPointF(24, 36), QPointF(40, 56));
    }
  };
  bool drawn = true;
  if (Name == "INSTDEF") {
    // An installation: a building on its bus.
    pen(ink, 2);
    P.setBrush(QColor(235, 235, 225));
    P.drawRect(QRectF(14, 18, 36, 30));
    P.setBrush(QColor(180, 70, 50));
    P.drawPolygon(QPolygonF({QPointF(10, 20), QPointF(32, 4), QPointF(54, 20)}));
    P.setBrush(QColor(250, 220, 120));
    for (double x : {19.0, 37.0}) P.drawRect(QRectF(x, 24, 8, 8));
    P.setBrush(QColor(120, 80, 50));
    P.drawRect(QRectF(28, 36, 8, 12));
    pen(blue, 4);
    P.drawLine(QPointF(4, 56), QPointF(60, 56));
    P.drawLine(QPointF(32, 48), QPointF(32, 56));
  } else if (Name == "Details" || Name == "properties16") {
    pen(ink, 2);
    P.setBrush(Qt::white);
    P.drawPolygon(QPolygonF({QPointF(14, 4), QPointF(40, 4), QPointF(52, 16), QPointF(52, 60), QPointF(14, 60)}));
    pen(blue, 3);
    for (int y : {22, 32, 42, 52}) P.drawLine(QPointF(20, y), QPointF(46, y));
  } else if (Name == "VIRA" || Name == "Wireless") {
    pen(blue, 4);
    P.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, so this is a quarter circle from 45 to 135
    // degrees, opening upwards, at three radii around the same centre.
    for (int r : {10, 20, 30}) P.drawArc(QRectF(32 - r, 40 - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    P.setBrush(blue);
    P.drawEllipse(QPointF(32, 44), 5, 5);
    pen(ink, 4);
    P.drawLine(QPointF(32, 48), QPointF(32, 60));
  } else if (Name == "terminal16") {
    // A connected site: its server's screen.
    pen(ink, 3);
    P.setBrush(QColor(60, 90, 140));
    P.drawRoundedRect(QRectF(6, 8, 52, 36), 4, 4);
    P.setBrush(grey);
    P.drawRect(QRectF(22, 46, 20, 6));
    P.drawRect(QRectF(12, 52, 40, 6));
    pen(QColor(140, 230, 140), 4);
    P.drawLine(QPointF(14, 20), QPointF(22, 26));
    P.drawLine(QPointF(22, 26), QPointF(14, 32));
  } else if (Name == "ftp_server16") {
    // A project: a folder of the server.
    pen(ink, 2.5);
    P.setBrush(QColor(240, 200, 90));
    P.drawPolygon(QPolygonF({QPointF(4, 14), QPointF(24, 14), QPointF(30, 20), QPointF(60, 20), QPointF(60, 54),
                             QPointF(4, 54)}));
  } else if (Name == "folders16" || Name == "network_folder16") {
    pen(ink, 2.5);
    P.setBrush(QColor(240, 200, 90));
    P.drawRect(QRectF(4, 16, 48, 36));
    P.setBrush(QColor(250, 220, 130));
    // Drawn second so that it covers part of the first folder and looks in front of it.
    P.drawRect(QRectF(12, 24, 48, 36));
  } else if (Name == "network16b" || Name == "network_places16") {
    network(green, false);
  } else if (Name == "netbroke") {
    network(grey, true);
  } else if (Name == "stop16") {
    pen(red.darker(130), 2);
    P.setBrush(red);
    P.drawPolygon(QPolygonF({QPointF(20, 4), QPointF(44, 4), QPointF(60, 20), QPointF(60, 44), QPointF(44, 60),
                             QPointF(20, 60), QPointF(4, 44), QPointF(4, 20)}));
  } else if (Name == "tick16") {
    pen(green, 9);
    P.drawPolyline(QPolygonF({QPointF(8, 34), QPointF(26, 52), QPointF(56, 12)}));
  } else if (Name == "ConnVolt" || Name == "ConnRes" || Name == "ConnLoop" || Name == "ConnVoEx") {
    // How a sensor meets an input: two terminals on the left and, between
    // their wires, a voltage source, a resistance, a loop-powered current
    // source or a volt-free contact.
    pen(ink, 3);
    P.setBrush(QColor(220, 220, 220));
    P.drawRect(QRectF(4, 12, 10, 12));
    P.drawRect(QRectF(4, 40, 10, 12));
    // The wires lie at heights 18 and 46 and end at x 44; each symbol below has to start and
    // finish on those two points to look connected.
    P.drawLine(QPointF(14, 18), QPointF(44, 18));
    P.drawLine(QPointF(14, 46), QPointF(44, 46));
    if (Name == "ConnVolt") {
      P.setBrush(Qt::white);
      // The circle spans heights 20 to 44, so two short stubs join it to the wires.
      P.drawEllipse(QPointF(44, 32), 12, 12);
      P.drawLine(QPointF(44, 18), QPointF(44, 20));
      P.drawLine(QPointF(44, 44), QPointF(44, 46));
      pen(red, 3);
      P.drawLine(QPointF(40, 27), QPointF(48, 27));
      P.drawLine(QPointF(44, 23), QPointF(44, 31));
      pen(blue, 3);
      P.drawLine(QPointF(40, 38), QPointF(48, 38));
    } else if (Name == "ConnRes") {
      P.drawPolyline(QPolygonF({QPointF(44, 18), QPointF(44, 22), QPointF(52, 25), QPointF(36, 29), QPointF(52, 33),
                                QPointF(36, 37), QPointF(52, 41), QPointF(44, 43), QPointF(44, 46)}));
    } else if (Name == "ConnLoop") {
      P.setBrush(Qt::white);
      P.drawEllipse(QPointF(44, 32), 12, 12);
      P.drawLine(QPointF(44, 18), QPointF(44, 20));
      P.drawLine(QPointF(44, 44), QPointF(44, 46));
      pen(blue, 3);
      P.drawLine(QPointF(44, 38), QPointF(44, 25));
      P.drawPolyline(QPolygonF({QPointF(39, 30), QPointF(44, 25), QPointF(49, 30)}));
    } else {
      // Reached only for ConnVoEx, the one name left. The gap between 26 and 38, with the lever
      // leaning away from the upper wire, shows an open contact.
      P.drawLine(QPointF(44, 18), QPointF(44, 26));
      P.drawLine(QPointF(44, 38), QPointF(44, 46));
      P.drawLine(QPointF(44, 38), QPointF(54, 27));
      P.setBrush(ink);
      P.drawEllipse(QPointF(44, 38), 2, 2);
    }
  } else {
    // Nothing has been painted at this point, so the caller can go on to draw initials on the same
    // image.
    drawn = false;
  }
  P.restore();
  return drawn;
}

QImage Draw(const TSkerryImageRegistration& R) {
  const QSize size = SizeFor(R);
  QImage image(size, QImage::Format_RGB32);
  // A new QImage has undefined contents, so it is filled before anything is drawn.
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = ColourFor(R.ImageName);
  // The inset of 1.5 pixels keeps the one-pixel outline inside the image; a 16 by 16 icon gets a
  // 13 by 13 box.
  const QRectF box = QRectF(1.5, 1.5, size.width() - 3, size.height() - 3);
  if (R.ImageName == "SplashBox" || R.ImageName == "AboutBox") {
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(30, 60, 110));
    g.setColorAt(1, QColor(10, 20, 50));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    QFont f("Sans", 26, QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(0, 60, size.width(), 60), Qt::AlignCenter, "Kelvo Fitter");
    p.setFont(QFont("Sans", 11));
    p.drawText(QRect(0, 120, size.width(), 30), Qt::AlignCenter, "Commissioning for Kelvo installations");
    return image;
  }
  // Only these sets try a symbol. The same image name in another set gets its initials.
  if (R.SetName == "FormIcons" || R.SetName == "TreeNodes" || R.SetName == "Connection") {
    if (DrawPicture(p, R.ImageName, size)) {
      // This return skips the end of the function, so the bottom-left pixel must be whitened here
      // as well.
      image.setPixel(0, size.height() - 1, qRgb(255, 255, 255));
      return image;
    }
  }
  p.setPen(QPen(colour.darker(160), 1));
  p.setBrush(colour);
  // Heights up to 24 get tighter corners, relatively larger text and two letters instead of four.
  const bool small = size.height() <= 24;
  p.drawRoundedRect(box, small ? 3 : 8, small ? 3 : 8);
  p.setPen(Qt::white);
  QFont f("Sans");
  f.setBold(true);
  // A height of 16 gives 8 pixels and 64 gives 17; a height of 10 would give 5 and is raised to 7.
  f.setPixelSize(std::max(7, int(size.height() * (small ? 0.5 : 0.28))));
  // The letters fit inside the picture, never cut at its edge.
  const QString letters = Initials(R.ImageName, small ? 2 : 4);
  // Leaves two pixels free on each side. The lower bound of 6 ends the loop even when the text is
  // still wider.
  while (f.pixelSize() > 6 && QFontMetrics(f).horizontalAdvance(letters) > size.width() - 4)
    f.setPixelSize(f.pixelSize() - 1);
  p.setFont(f);
  p.drawText(image.rect(), Qt::AlignCenter, letters);
  // Bitmaps mask the colour of their bottom-left pixel: keep it white.
  image.setPixel(0, size.height() - 1, qRgb(255, 255, 255));
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: skerry-images <Images folder>\n");
    return 2;
  }
  // Drawing text needs the application object for its fonts, so it exists before the first call to
  // Draw.
  QGuiApplication app(argc, argv);
  // This is the parent of the folder given, so "x/Images" makes x the root and the registered
  // names are resolved from there. With a trailing slash the folder itself would become the root.
  const QDir root = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteDir();
  std::set<std::string> written;
  std::vector<TSkerryImageRegistration> all = SkerryImageRegistrations();
  all.insert(all.end(), MicroButtonImageRegistrations().begin(), MicroButtonImageRegistrations().end());
  for (const TSkerryImageRegistration& r : all) {
    std::string relative = r.FileName;
    // Registered names may use backslashes. Converting them first gives usable paths and lets two
    // spellings of one file count as the same.
    for (char& ch : relative)
      if (ch == '\\') ch = '/';
    // When a file is registered more than once, the first registration decides its size and
    // content; those from SkerryImageRegistrations come first.
    if (!written.insert(relative).second) continue;
    const QString path = root.filePath(QString::fromStdString(relative));
    // Saving an image does not create missing folders, so they are made beforehand.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The first file that cannot be written ends the run with 1; pictures saved before it stay on
    // disk.
    if (!Draw(r).save(path, r.ImageType == 1 ? "JPG" : "BMP", 90)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
