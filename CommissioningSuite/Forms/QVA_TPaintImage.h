// The control label pictograms are drawn and shown in: a grid of cell
// colours shown magnified, painted with the mouse (left button black, right
// button white), and converted to and from a real-size bitmap.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "QVA_MonoBitmap.h"

class TPaintImage : public QWidget {
  Q_OBJECT
public:
  explicit TPaintImage(QWidget* Parent = nullptr);

  // Ignores every mouse event when true.
  bool ReadOnly = false;
  // The picture and both bitmaps follow the grid's size and scale.
  bool AutoSize = true;

  int GetXSize() const { return FXSize; }
  int GetYSize() const { return FYSize; }
  int GetXScale() const { return FXScale; }
  int GetYScale() const { return FYScale; }
  // New cells are white; the others keep their colour.
  void SetXSize(int Count) { Resize(Count, FYSize); }
  void SetYSize(int Count) { Resize(FXSize, Count); }
  void SetXScale(int Value);
  void SetYScale(int Value);
  void ResizeCanvas();

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
  }
  bool IsUpdating() const { return FUpdateCount > 0; }

  QRgb GetPoint(int Column, int Row) const;
  void SetPoint(int Column, int Row, QRgb Colour);
  // Draws without storing the colour in the grid.
  void DrawPoint(int Column, int Row, QRgb Colour);
  bool PointGood(int Column, int Row) const {
    return Column >= 0 && Column < FXSize && Row >= 0 && Row < FYSize;
  }
  void DrawBufferFull() { DrawBuffer(0, 0, FZoomBuffer.width(), FZoomBuffer.height()); }
  void DrawBuffer(int Left, int Top, int Width, int Height);
  void Clear();

  // The bitmap's top-left cells, padded with white; none clears the grid.
  bool ImportBitmap(const QImage* Bitmap);
  // The grid at one pixel a cell; false without a bitmap.
  bool ExportBitmap(QImage* Bitmap) const;
  // The grid as a bitmap, rebuilt when a drawing made it stale.
  QImage* GetActualBitmap();
  // Copies the bitmap into the grid; the bitmap is not kept.
  void SetActualBitmap(const QImage* Bitmap);
  // Puts a picture in as the actual bitmap (a file loaded into it): the grid
  // shows it, and it is handed out as it is until the next drawing.
  void ChangeActualBitmap(const QImage& Bitmap);
  void HandleActualBitmapChange();

  // The cell under a position in control pixels, truncated toward zero.
  int ColumnAt(int X) const { return X / FXScale; }
  int RowAt(int Y) const { return Y / FYScale; }

  // The pictogram bitmaps of the model and the pictures of the screen.
  static TMonoBitmap ToMonoBitmap(const QImage& Image);
  static QImage FromMonoBitmap(const TMonoBitmap& Bitmap);

  static constexpr QRgb BlackPen = 0x000000;
  static constexpr QRgb WhitePen = 0xFFFFFF;
  static constexpr QRgb HoverColour = 0x808080;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  void Resize(int XSize, int YSize);
  bool PixelGood(int X, int Y) const { return X >= 0 && X < width() && Y >= 0 && Y < height(); }
  QRgb Pen() const { return FRightButton ? WhitePen : BlackPen; }

  int FXSize = 1;
  int FYSize = 1;
  int FXScale = 1;
  int FYScale = 1;
  std::vector<QRgb> FPoints;  // column by column
  int FHoverColumn = 0;
  int FHoverRow = 0;
  int FDownColumn = 0;
  int FDownRow = 0;
  bool FPainting = false;
  bool FRightButton = false;
  QImage FZoomBuffer;
  QImage FActualBitmap;
  bool FStale = true;
  bool FSuppressChange = false;
  int FUpdateCount = 0;
};
