/*
 * Keeps a grid of cell colours and paints it magnified through an off-screen zoom buffer. SetPoint
 * writes the grid and passes on to DrawPoint, which fills the cell's block in the buffer;
 * paintEvent only copies that buffer to the screen. Whole-grid operations wrap their writes in
 * BeginUpdate and EndUpdate and repaint once at the end. A one-pixel-per-cell bitmap is rebuilt
 * from the grid on request, whenever FStale says a drawing has happened since.
 */
#include "QVA_TPaintImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {
int PositionOf(double Coordinate) { return static_cast<int>(Coordinate); }
}  // namespace

TPaintImage::TPaintImage(QWidget* Parent) : QWidget(Parent) {
  // Qt no longer erases the background before painting, so paintEvent must cover the whole widget
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, move events arrive only while a button is held, and the hover cell would
  // never follow the mouse.
  setMouseTracking(true);
  FPoints.assign(1, WhitePen);
  ResizeCanvas();
  FZoomBuffer.fill(Qt::white);
}

// Cells are stored column by column, so a new row count moves nearly every cell to another index.
// The kept cells are therefore copied one at a time into a new vector: with 3 rows cell (1, 0) has
// index 3, with 5 rows index 5. GetPoint still needs the old sizes here, so FXSize and FYSize
// change only after the copy.
void TPaintImage::Resize(int XSize, int YSize) {
  XSize = std::max(0, XSize);
  YSize = std::max(0, YSize);
  std::vector<QRgb> points(size_t(XSize) * size_t(YSize), WhitePen);
  for (int c = 0; c < std::min(XSize, FXSize); ++c)
    for (int r = 0; r < std::min(YSize, FYSize); ++r) points[size_t(c) * YSize + r] = GetPoint(c, r);
  FPoints = std::move(points);
  FXSize = XSize;
  FYSize = YSize;
  ResizeCanvas();
}

void TPaintImage::SetXScale(int Value) {
  FXScale = std::max(1, Value);
  ResizeCanvas();
}

void TPaintImage::SetYScale(int Value) {
  FYScale = std::max(1, Value);
  ResizeCanvas();
}

void TPaintImage::ResizeCanvas() {
  if (!AutoSize) return;
  const QSize zoom(FXSize * FXScale, FYSize * FYScale);
  if (FZoomBuffer.size() != zoom) {
    QImage buffer(zoom, QImage::Format_RGB32);
    buffer.fill(Qt::white);
    QPainter(&buffer).drawImage(0, 0, FZoomBuffer);
    FZoomBuffer = std::move(buffer);
  }
  if (FActualBitmap.size() != QSize(FXSize, FYSize)) {
    FActualBitmap = QImage(FXSize, FYSize, QImage::Format_RGB32);
    FActualBitmap.fill(Qt::white);
    FStale = true;
  }
  resize(zoom);
}

QRgb TPaintImage::GetPoint(int Column, int Row) const {
  return PointGood(Column, Row) ? FPoints[size_t(Column) * FYSize + Row] : WhitePen;
}

void TPaintImage::SetPoint(int Column, int Row, QRgb Colour) {
  if (!PointGood(Column, Row)) return;
  // The alpha byte is dropped so that stored colours have the form of WhitePen and BlackPen;
  // DrawPoint and ExportBitmap put it back for the RGB32 images.
  FPoints[size_t(Column) * FYSize + Row] = Colour & 0xFFFFFF;
  DrawPoint(Column, Row, Colour);
}

void TPaintImage::DrawPoint(int Column, int Row, QRgb Colour) {
  const QRgb opaque = 0xFF000000 | Colour;
  // At a scale of 8, column 2 covers x from 16 to 23. Each pixel is checked against both the
  // widget and the buffer, since their sizes can differ.
  for (int x = Column * FXScale; x < (Column + 1) * FXScale; ++x)
    for (int y = Row * FYScale; y < (Row + 1) * FYScale; ++y)
      if (PixelGood(x, y) && FZoomBuffer.valid(x, y)) FZoomBuffer.setPixel(x, y, opaque);
  FStale = true;
  if (!IsUpdating()) {
    DrawBufferFull();
    update();
  }
}

void TPaintImage::DrawBuffer(int Left, int Top, int Width, int Height) {
  FStale = true;
  update(Left, Top, Width, Height);
}

void TPaintImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.drawImage(0, 0, FZoomBuffer);
}

void TPaintImage::Clear() {
  BeginUpdate();
  for (int c = 0; c < FXSize; ++c)
    for (int r = 0; r < FYSize; ++r) SetPoint(c, r, WhitePen);
  EndUpdate();
  DrawBufferFull();
  update();
}

bool TPaintImage::ImportBitmap(const QImage* Bitmap) {
  BeginUpdate();
  // The destructor ends the update and repaints on both ways out. The counter nests, so the Clear
  // below does not end this update early.
  struct TEnd {
    TPaintImage* Self;
    ~TEnd() {
      Self->EndUpdate();
      Self->DrawBufferFull();
      Self->update();
    }
  } end{this};
  if (!Bitmap) {
    Clear();
    return false;
  }
  const int w = Bitmap->width(), h = Bitmap->height();
  for (int r = 0; r < std::min(h, FYSize); ++r) {
    for (int c = 0; c < std::min(w, FXSize); ++c) SetPoint(c, r, Bitmap->pixel(c, r));
    // The rest of a row beyond a narrower bitmap turns white, and the loop below does the same for
    // the missing rows. A 3 by 2 bitmap on a 5 by 4 grid whitens columns 3 and 4 of rows 0 and 1,
    // then rows 2 and 3 entirely.
    for (int c = w; c < FXSize; ++c) SetPoint(c, r, WhitePen);
  }
  for (int r = h; r < FYSize; ++r)
    for (int c = 0; c < FXSize; ++c) SetPoint(c, r, WhitePen);
  return true;
}

bool TPaintImage::ExportBitmap(QImage* Bitmap) const {
  if (!Bitmap) return false;
  *Bitmap = QImage(FXSize, FYSize, QImage::Format_RGB32);
  for (int c = 0; c < FXSize; ++c)
    for (int r = 0; r < FYSize; ++r) Bitmap->setPixel(c, r, 0xFF000000 | GetPoint(c, r));
  return true;
}

QImage* TPaintImage::GetActualBitmap() {
  if (FStale) {
    FSuppressChange = true;
    ExportBitmap(&FActualBitmap);
    FSuppressChange = false;
    FStale = false;
  }
  return &FActualBitmap;
}

void TPaintImage::SetActualBitmap(const QImage* Bitmap) {
  ImportBitmap(Bitmap);
  FStale = true;
}

void TPaintImage::ChangeActualBitmap(const QImage& Bitmap) {
  FActualBitmap = Bitmap;
  HandleActualBitmapChange();
}

void TPaintImage::HandleActualBitmapChange() {
  if (FSuppressChange) return;
  ImportBitmap(&FActualBitmap);
  // Must follow the import, which marks the bitmap stale; otherwise the next GetActualBitmap would
  // replace the picture with a rebuild from the grid.
  FStale = false;
}

void TPaintImage::mousePressEvent(QMouseEvent* Event) {
  if (ReadOnly) return;
  QWidget::mousePressEvent(Event);
  // At a scale of 8, x = 23.7 is cut to 23 and gives column 2. The press only remembers the cell;
  // painting starts with the first move or the release.
  FDownColumn = ColumnAt(PositionOf(Event->position().x()));
  FDownRow = RowAt(PositionOf(Event->position().y()));
  FPainting = true;
  FRightButton = Event->button() == Qt::RightButton;
}

void TPaintImage::mouseMoveEvent(QMouseEvent* Event) {
  if (ReadOnly) return;
  const int column = ColumnAt(PositionOf(Event->position().x()));
  const int row = RowAt(PositionOf(Event->position().y()));
  if (FPainting) {
    if (PointGood(column, row)) SetPoint(column, row, Pen());
    return;
  }
  if (column == FHoverColumn && row == FHoverRow) return;
  // The hover colour exists only in the zoom buffer, so the cell being left is restored from the
  // grid.
  if (PointGood(FHoverColumn, FHoverRow)) DrawPoint(FHoverColumn, FHoverRow, GetPoint(FHoverColumn, FHoverRow));
  FHoverColumn = column;
  FHoverRow = row;
  if (PointGood(column, row)) DrawPoint(column, row, HoverColour);
}

void TPaintImage::mouseReleaseEvent(QMouseEvent* Event) {
  if (ReadOnly) return;
  FPainting = false;
  const int column = ColumnAt(PositionOf(Event->position().x()));
  const int row = RowAt(PositionOf(Event->position().y()));
  // A click without a move has painted nothing yet, so the release paints the cell if it is still
  // the one pressed.
  if (column == FDownColumn && row == FDownRow && PointGood(column, row)) SetPoint(column, row, Pen());
}

TMonoBitmap TPaintImage::ToMonoBitmap(const QImage& Image) {
  TMonoBitmap bitmap(Image.width(), Image.height());
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) {
      const QRgb p = Image.pixel(x, y);
      bitmap.SetPixel(x, y, TBitmapColour{uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p))});
    }
  return bitmap;
}

QImage TPaintImage::FromMonoBitmap(const TMonoBitmap& Bitmap) {
  QImage image(Bitmap.GetWidth(), Bitmap.GetHeight(), QImage::Format_RGB32);
  for (int y = 0; y < Bitmap.GetHeight(); ++y)
    for (int x = 0; x < Bitmap.GetWidth(); ++x) {
      const TBitmapColour c = Bitmap.GetPixel(x, y);
      image.setPixel(x, y, qRgb(c.R, c.G, c.B));
    }
  return image;
}
