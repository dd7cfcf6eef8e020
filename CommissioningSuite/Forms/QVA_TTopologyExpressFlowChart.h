// The drawing of a topology script: a small flow chart on a graphics scene
// (objects with sixteen link points around their edge, connections between
// link points, zoom and selection), and the drawer that turns each script
// line into objects and connections.
#pragma once

#include <QColor>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QVA_TBaseObject.h"
#include "QVA_TTopologyGenerator.h"

class TFlowObject;

// One script line while it is drawn; every object and connection drawn for
// it keeps it as its data.
class TDrawElement : public TObject {
  QVA_CLASS(TDrawElement, TObject)
public:
  std::string Type;
  // For a warning: the text shown.
  std::string Name;
  std::string Address;
  // The parts of a bridge's address before and after its first "/".
  std::string NearAddress;
  std::string FarAddress;
  int X = 0, Y = 0;  // pixels
  TFlowObject* StartObject = nullptr;
  TFlowObject* FinishObject = nullptr;
  bool Wireless = false;
  bool CircularJoin = false;
};

using TDrawElements = std::vector<std::unique_ptr<TDrawElement>>;

// A rectangle with a caption. Link points 0 to 3 run along the top edge
// from the left corner, 4 to 7 down the right edge from its top, 8 to 11
// along the bottom from the right and 12 to 15 up the left edge from the
// bottom. Selection points 0 to 7 are the corners and edge middles,
// clockwise from the top-left corner.
class TFlowObject : public QGraphicsRectItem {
public:
  TFlowObject(const QPointF& TopLeft, const QSizeF& Size);

  QPointF LinkPoint(int Index) const;
  // The selection point nearest a scene position on or just around the
  // object; -1 elsewhere.
  int SelectionPointAt(const QPointF& ScenePos) const;
  QRectF Bounds() const { return QRectF(pos(), rect().size()); }

  void paint(QPainter* Painter, const QStyleOptionGraphicsItem* Option, QWidget* Widget) override;

  TDrawElement* Element = nullptr;
  QString Text;
  QColor ShapeColour = Qt::black;
  QColor FontColour = Qt::black;
  int FontSize = 10;
};

// A line from a link point of one object to a link point of another, or to
// a fixed point. An invisible connection shows only its text.
class TFlowConnection : public QGraphicsPathItem {
public:
  TFlowConnection();

  QPointF StartPos() const;
  QPointF FinishPos() const;
  // Recomputes the path after a change of ends, bends or arrow.
  void Rebuild();

  QPainterPath shape() const override;
  QRectF boundingRect() const override;
  void paint(QPainter* Painter, const QStyleOptionGraphicsItem* Option, QWidget* Widget) override;
  // Where the text stands: on the middle of the line, or hanging from it.
  QRectF LabelRect() const;

  TDrawElement* Element = nullptr;
  TFlowObject* Source = nullptr;
  int SourcePoint = 0;
  TFlowObject* Target = nullptr;
  int TargetPoint = 0;
  // The ends when there is no object there.
  QPointF StartPoint;
  QPointF EndPoint;
  std::vector<QPointF> Bends;
  QString Text;
  // The text hangs below the middle rather than standing on it: a label
  // placed under a line of its own must not reach up into it.
  bool TextBelow = false;
  int FontSize = 10;
  QColor Colour = Qt::black;
  bool Invisible = false;
  int Style = 0;
  bool Dotted = false;
  // 0: none; 1: an arrow head of ArrowHeight long and ArrowWidth wide.
  int ArrowType = 0;
  int ArrowHeight = 0;
  int ArrowWidth = 0;
  // The object a connection of its own belongs to (a bridge's diagonal).
  TFlowObject* Owner = nullptr;
};

class TFlowChart : public QGraphicsView {
  Q_OBJECT
public:
  explicit TFlowChart(QWidget* Parent = nullptr);

  TFlowObject* AddObject(const QPointF& TopLeft, const QSizeF& Size);
  TFlowConnection* AddConnection();
  void DeleteConnection(TFlowConnection* Connection);
  void Clear();
  // The object whose top-left corner is at Pos; none when there is none.
  TFlowObject* ObjectAt(const QPointF& Pos) const;

  // Percent; 0 fits the whole drawing into the view.
  int GetZoom() const { return FZoom; }
  void SetZoom(int Percent);
  // The lowest bottom edge of any object; 0 without objects.
  double LowestObjectBottom() const;

  // Asks OnSelectItem, then selects and tells OnSelectionChange. None
  // clears the selection.
  void Select(QGraphicsItem* Item);
  QGraphicsItem* GetSelected() const { return FSelected; }

  std::vector<TFlowObject*> Objects;
  std::vector<TFlowConnection*> Connections;
  // A request to select an item; the handler may hand another item or
  // refuse (none).
  std::function<void(QGraphicsItem*& Item)> OnSelectItem;
  std::function<void(QGraphicsItem* Item)> OnSelectionChange;
  std::function<void()> OnDblClick;
  std::function<void(const QPointF& ScenePos)> OnMouseDown;

protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void ApplyZoom();
  QGraphicsItem* SelectableAt(const QPointF& ScenePos);
  int FZoom = 100;
  QGraphicsItem* FSelected = nullptr;
};

// Draws a script on a chart: each line becomes an element (appended to
// Elements, which the caller owns) and its objects and connections; the
// warnings go below everything else.
class TTopologyExpressFlowChart {
public:
  TTopologyExpressFlowChart(TFlowChart* Chart, TDrawElements* Elements) : FChart(Chart), FElements(Elements) {}
  void Draw(const TTopologyScript& Script);

  // Cell (column, row) in pixels.
  static QPointF CellPosition(int Column, int Row) { return QPointF(Column * 60 + 10, Row * 80 + 20); }
  // A network's name on two lines: up to 10 characters all on the second.
  static std::pair<std::string, std::string> SplitName(const std::string& Name);

private:
  void DrawInterface(TDrawElement* Element);
  void DrawBridge(TDrawElement* Element);
  void DrawNetwork(TDrawElement* Element);
  void DrawWarning(TDrawElement* Element, int Index);
  TFlowConnection* TextConnection(TDrawElement* Element, const std::string& Text, int FontSize, const QColor& Colour);

  TFlowChart* FChart;
  TDrawElements* FElements;
};

// Draws the script; ErrorText is empty on success, else why drawing stopped.
void DrawTopologyWithExpressFlowChart(const TTopologyScript& Script, TFlowChart* Chart, TDrawElements* Elements,
                               std::string& ErrorText);

// The colour of a network line that is not wireless.
inline QColor NetworkLineColour() { return QColor(255, 68, 136); }
