// Draws the program's pictures: one simple picture per registered file, a
// frame and a few letters of its name, in the size its set is used at.
#include <QDir>
#include <QFileInfo>
#include <QFont>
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
  for (unsigned char ch : Name) hash = hash * 31 + ch;
  return QColor::fromHsv(int(hash % 360), 150, 190);
}

QString Initials(const std::string& Name, int Count) {
  QString letters;
  for (char ch : Name)
    if (std::isalnum(static_cast<unsigned char>(ch)) && letters.size() < Count) letters += QChar(ch).toUpper();
  return letters;
}

QImage Draw(const TSkerryImageRegistration& R) {
  const QSize size = SizeFor(R);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = ColourFor(R.ImageName);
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
  p.setPen(QPen(colour.darker(160), 1));
  p.setBrush(colour);
  const bool small = size.height() <= 24;
  p.drawRoundedRect(box, small ? 3 : 8, small ? 3 : 8);
  p.setPen(Qt::white);
  QFont f("Sans");
  f.setBold(true);
  f.setPixelSize(std::max(7, int(size.height() * (small ? 0.5 : 0.28))));
  p.setFont(f);
  p.drawText(image.rect(), Qt::AlignCenter, Initials(R.ImageName, small ? 2 : 6));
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
  QGuiApplication app(argc, argv);
  const QDir root = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteDir();
  std::set<std::string> written;
  std::vector<TSkerryImageRegistration> all = SkerryImageRegistrations();
  all.insert(all.end(), MicroButtonImageRegistrations().begin(), MicroButtonImageRegistrations().end());
  for (const TSkerryImageRegistration& r : all) {
    std::string relative = r.FileName;
    for (char& ch : relative)
      if (ch == '\\') ch = '/';
    if (!written.insert(relative).second) continue;
    const QString path = root.filePath(QString::fromStdString(relative));
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!Draw(r).save(path, r.ImageType == 1 ? "JPG" : "BMP", 90)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
