/*
 * Turns a topology script into boxes, lines and labels on a graphics scene. Draw makes one element
 * per script line, places interfaces and bridges by cell, and joins networks to the boxes it finds
 * at their end cells, so a box's line must come before the networks that touch it. Warnings wait
 * until the end, because their height depends on the lowest box. The scene owns the graphics
 * items, while the caller owns the elements they point to. Labels are connections with an
 * invisible line, which lets them use the same link points and selection as real lines.
 */
#include "QVA_TTopologyExpressFlowChart.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>
#include <cmath>

#include "QVA_CaughtExceptions.h"
#include "QVA_Exception.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"

namespace {

// Qt accepts only point sizes above zero, so anything else falls back to 8.
QFont FontOfSize(int Size) {
  QFont font;
  font.setPointSize(Size > 0 ? Size : 8);
  return font;
}

}  // namespace

// ---------------------------------------------------------------------------

TFlowObject::TFlowObject(const QPointF& TopLeft, const QSizeF& Size) : QGraphicsRectItem(QRectF(QPointF(), Size)) {
  // The rectangle starts at the item's own origin, which makes pos() the top-left corner in the
  // scene. Bounds, LinkPoint and ObjectAt all rely on that.
  setPos(TopLeft);
}

// Bits 2 and 3 of the index choose the side and the low two bits the quarter step along it, going
// clockwise. For a 40 by 40 box at (10, 20), index 6 is side 1, step 0.5, which gives (50, 40),
// the middle of the right edge; index 14 is the middle of the left edge. Higher bits are masked
// off, so 16 is the same point as 0.
QPointF TFlowObject::LinkPoint(int Index) const {
  const double w = rect().width(), h = rect().height();
  const double step = (Index & 3) / 4.0;
  QPointF p;
  switch ((Index >> 2) & 3) {
    case 0: p = QPointF(w * step, 0); break;
    case 1: p = QPointF(w, h * step); break;
    case 2: p = QPointF(w * (1 - step), h); break;
    default: p = QPointF(0, h * (1 - step)); break;
  }
  return pos() + p;
}

int TFlowObject::SelectionPointAt(const QPointF& ScenePos) const {
  const QRectF r = Bounds();
  if (!r.adjusted(-4, -4, 4, 4).contains(ScenePos)) return -1;
  const QPointF points[8] = {r.topLeft(),     QPointF(r.center().x(), r.top()),    r.topRight(),
                             QPointF(r.right(), r.center().y()), r.bottomRight(), QPointF(r.center().x(), r.bottom()),
                             r.bottomLeft(),  QPointF(r.left(), r.center().y())};
  int best = 0;
  double bestDistance = 1e300;
  for (int i = 0; i < 8; ++i) {
    const QPointF d = points[i] - ScenePos;
    // Squared distances are enough for a comparison. On a tie the lower index stays, because only
    // a smaller distance replaces the best.
    const double distance = d.x() * d.x() + d.y() * d.y();
    if (distance < bestDistance) best = i, bestDistance = distance;
  }
  return best;
}

void TFlowObject::paint(QPainter* Painter, const QStyleOptionGraphicsItem*, QWidget*) {
  Painter->setPen(QPen(ShapeColour, 1));
  Painter->setBrush(Qt::white);
  Painter->drawRect(rect());
  Painter->setPen(FontColour);
  Painter->setFont(FontOfSize(FontSize));
  Painter->drawText(rect().adjusted(1, 1, -1, -1), Qt::AlignLeft | Qt::AlignVCenter, Text);
}

// ---------------------------------------------------------------------------

TFlowConnection::TFlowConnection() { setZValue(-1); }

QPointF TFlowConnection::StartPos() const { return Source ? Source->LinkPoint(SourcePoint) : StartPoint; }

QPointF TFlowConnection::FinishPos() const { return Target ? Target->LinkPoint(TargetPoint) : EndPoint; }

// The path is in scene coordinates, since a connection is never moved from the origin and
// LinkPoint returns scene positions. It is a snapshot: changing an end or a bend has no effect on
// the path until this is called again.
void TFlowConnection::Rebuild() {
  // The bounding rectangle comes from the path, so the scene has to be told before the path
  // changes or its index keeps the old area.
  prepareGeometryChange();
  QPainterPath path(StartPos());
  for (const QPointF& bend : Bends) path.lineTo(bend);
  path.lineTo(FinishPos());
  setPath(path);
  update();
}

// Widens the thin line to a strip of 6, so that a click up to 3 units to either side still hits
// it. The label is not part of the shape, though an invisible connection keeps its strip and can
// be clicked there.
QPainterPath TFlowConnection::shape() const {
  QPainterPathStroker stroker;
  stroker.setWidth(6);
  return stroker.createStroke(path());
}

QRectF TFlowConnection::LabelRect() const {
  if (Text.isEmpty()) return QRectF();
  const QFontMetricsF metrics(FontOfSize(FontSize));
  const double width = metrics.horizontalAdvance(Text) + 2, height = metrics.height();
  // The middle is measured along the path's length, bends included, and the label is centred on it
  // horizontally.
  const QPointF middle = path().pointAtPercent(0.5);
  return QRectF(middle.x() - width / 2, TextBelow ? middle.y() + 1 : middle.y() - height, width, height);
}

// The margin of 8 leaves room for the pen and the sides of the arrow head. The label can reach
// well beyond the line, so its rectangle is added; text outside the bounds would not be repainted
// reliably.
QRectF TFlowConnection::boundingRect() const {
  QRectF r = path().boundingRect().adjusted(-8, -8, 8, 8);
  if (!Text.isEmpty()) r |= LabelRect().adjusted(-2, -2, 2, 2);
  return r;
}

void TFlowConnection::paint(QPainter* Painter, const QStyleOptionGraphicsItem*, QWidget*) {
  if (!Invisible) {
    QPen pen(Colour, Style == 3 ? 2 : 1);
    if (Dotted) pen.setStyle(Qt::DotLine);
    Painter->setPen(pen);
    Painter->setBrush(Qt::NoBrush);
    Painter->drawPath(path());
    if (ArrowType == 1 && ArrowHeight > 0) {
      // The head points along the last segment, its tip on the end.
      const QPointF tip = FinishPos();
      const QPointF from = Bends.empty() ? StartPos() : Bends.back();
      const double angle = std::atan2(tip.y() - from.y(), tip.x() - from.x());
      const QPointF back(tip.x() - ArrowHeight * std::cos(angle), tip.y() - ArrowHeight * std::sin(angle));
      // The offset goes to both sides, so the base is twice ArrowWidth. A horizontal line ending
      // at (87, 40) with height 12 and width 6 has its base corners at (75, 46) and (75, 34). A
      // width of 0 flattens the head into a line.
      const QPointF side(-std::sin(angle) * ArrowWidth, std::cos(angle) * ArrowWidth);
      Painter->setPen(QPen(Colour, 1));
      Painter->setBrush(Colour);
      Painter->drawPolygon(QPolygonF({tip, back + side, back - side}));
    }
  }
  if (!Text.isEmpty()) {
    Painter->setPen(Colour);
    Painter->setFont(FontOfSize(FontSize));
    Painter->drawText(LabelRect(), Qt::AlignCenter | Qt::TextDontClip, Text);
  }
}

// ---------------------------------------------------------------------------

TFlowChart::TFlowChart(QWidget* Parent) : QGraphicsView(Parent) {
  setScene(new QGraphicsScene(this));
  setBackgroundBrush(Qt::white);
  setRenderHint(QPainter::Antialiasing);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

TFlowObject* TFlowChart::AddObject(const QPointF& TopLeft, const QSizeF& Size) {
  auto* object = new TFlowObject(TopLeft, Size);
  // The scene takes ownership here; Objects and Connections hold plain pointers for searching.
  scene()->addItem(object);
  Objects.push_back(object);
  return object;
}

TFlowConnection* TFlowChart::AddConnection() {
  auto* connection = new TFlowConnection();
  scene()->addItem(connection);
  Connections.push_back(connection);
  return connection;
}

// The pointer leaves the list and the selection before the item is deleted, so neither is left
// dangling. A deleted graphics item removes itself from its scene.
void TFlowChart::DeleteConnection(TFlowConnection* Connection) {
  std::erase(Connections, Connection);
  if (FSelected == Connection) FSelected = nullptr;
  delete Connection;
}

// Drops the chart's own pointers before the scene deletes the items. The drawing elements are not
// touched, and their StartObject and FinishObject are invalid afterwards.
void TFlowChart::Clear() {
  FSelected = nullptr;
  Objects.clear();
  Connections.clear();
  scene()->clear();
  // A null rectangle returns the scene to working out its extent from its items, in place of the
  // fixed one that Draw set.
  scene()->setSceneRect(QRectF());
}

// Compares corners and does not test whether Pos lies inside an object. The half-pixel tolerance
// absorbs floating-point differences.
TFlowObject* TFlowChart::ObjectAt(const QPointF& Pos) const {
  for (TFlowObject* object : Objects)
    if (std::abs(object->pos().x() - Pos.x()) < 0.5 && std::abs(object->pos().y() - Pos.y()) < 0.5) return object;
  return nullptr;
}

void TFlowChart::SetZoom(int Percent) {
  FZoom = std::max(0, Percent);
  ApplyZoom();
}

void TFlowChart::ApplyZoom() {
  // scale multiplies the current transform, so without the reset each zoom would build on the
  // last.
  resetTransform();
  if (FZoom == 0) {
    const QRectF all = scene()->itemsBoundingRect();
    if (!all.isEmpty()) fitInView(all.adjusted(-10, -10, 10, 10), Qt::KeepAspectRatio);
    return;
  }
  scale(FZoom / 100.0, FZoom / 100.0);
}

double TFlowChart::LowestObjectBottom() const {
  double bottom = 0;
  for (TFlowObject* object : Objects) bottom = std::max(bottom, object->Bounds().bottom());
  return bottom;
}

void TFlowChart::Select(QGraphicsItem* Item) {
  // The handler gets the parameter by reference, so the line below stores whatever it left there:
  // the same item, another one or none.
  if (Item && OnSelectItem) OnSelectItem(Item);
  FSelected = Item;
  if (OnSelectionChange) OnSelectionChange(Item);
}

QGraphicsItem* TFlowChart::SelectableAt(const QPointF& ScenePos) {
  // Objects lie above connections; the first item the request lets through
  // is the one selected.
  for (QGraphicsItem* item : scene()->items(ScenePos, Qt::IntersectsItemShape, Qt::DescendingOrder)) {
    QGraphicsItem* wanted = item;
    // The handler works on a copy. If it refuses the item, the search goes on to the next one
    // beneath, so a box can let a click through to a line under it.
    if (OnSelectItem) OnSelectItem(wanted);
    if (wanted) return wanted;
  }
  return nullptr;
}

void TFlowChart::mousePressEvent(QMouseEvent* Event) {
  const QPointF at = mapToScene(Event->position().toPoint());
  if (OnMouseDown) OnMouseDown(at);
  QGraphicsItem* item = SelectableAt(at);
  // Sets the selection directly and not through Select, which would ask OnSelectItem a second
  // time. OnMouseDown has already run by now and still saw the previous selection.
  FSelected = item;
  if (OnSelectionChange) OnSelectionChange(item);
  Event->accept();
}

void TFlowChart::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QPointF at = mapToScene(Event->position().toPoint());
  if (OnMouseDown) OnMouseDown(at);
  // Qt sends an ordinary press before the double click, so the item under the mouse is already
  // selected when the handler runs.
  if (OnDblClick) OnDblClick();
  Event->accept();
}

void TFlowChart::resizeEvent(QResizeEvent* Event) {
  QGraphicsView::resizeEvent(Event);
  // The fitted scale depends on the view's size; a fixed percentage does not.
  if (FZoom == 0) ApplyZoom();
}

// ---------------------------------------------------------------------------

std::pair<std::string, std::string> TTopologyExpressFlowChart::SplitName(const std::string& Name) {
  if (Name.size() <= 10) return {std::string(), Name};
  std::string first = Name.substr(0, 10);
  const size_t blank = first.find(' ');
  if (blank != std::string::npos) first = first.substr(0, blank);
  // The second line goes on where the first stopped, so no letter of the
  // name is lost between the two.
  std::string second = Trim(Name.substr(first.size()));
  if (second.size() > 10) second = second.substr(0, 10);
  return {first, second};
}

void TTopologyExpressFlowChart::Draw(const TTopologyScript& Script) {
  std::vector<TDrawElement*> warnings;
  for (const std::string& line : Script) {
    auto element = std::make_unique<TDrawElement>();
    element->Type = GetTagValue(line, "Type");
    element->Address = GetTagValue(line, "Address");
    const size_t slash = element->Address.find('/');
    // Without a slash the position is npos, so substr returns the whole address and FarAddress
    // stays empty. With several, only the first one splits: "1/2/3" gives "1" and "2/3".
    element->NearAddress = element->Address.substr(0, slash);
    element->FarAddress = slash == std::string::npos ? std::string() : element->Address.substr(slash + 1);
    element->Wireless = GetTagValue(line, "Wireless") == "true";
    element->CircularJoin = GetTagValue(line, "CircularJoin") == "true";
    // The element lives on the heap, so this pointer and those kept by the drawn items stay valid
    // when the vector grows. The elements must outlive the items that refer to them.
    TDrawElement* e = element.get();
    FElements->push_back(std::move(element));
    if (e->Type == "Warning") {
      e->Name = " Warning: " + GetTagValue(line, "Text");
      warnings.push_back(e);
      continue;
    }
    e->Name = GetTagValue(line, "Name");
    if (e->Type == "Network") {
      const QPointF start = CellPosition(GetTagInteger(line, "StartX"), GetTagInteger(line, "StartY"));
      const QPointF finish = CellPosition(GetTagInteger(line, "FinishX"), GetTagInteger(line, "FinishY"));
      e->X = int(start.x()), e->Y = int(start.y());
      // Finds only boxes that are already drawn. A missing start leaves the network undrawn, a
      // missing finish gives it an open end.
      e->StartObject = FChart->ObjectAt(start);
      e->FinishObject = FChart->ObjectAt(finish);
      DrawNetwork(e);
      continue;
    }
    const QPointF at = CellPosition(GetTagInteger(line, "X"), GetTagInteger(line, "Y"));
    e->X = int(at.x()), e->Y = int(at.y());
    if (e->Type == "HIF" || e->Type == "KNI")
      DrawInterface(e);
    else if (e->Type == "Bridge")
      DrawBridge(e);
  }
  // Runs after every box is placed, so that LowestObjectBottom is final.
  for (size_t i = 0; i < warnings.size(); ++i) DrawWarning(warnings[i], int(i));
  // Including the origin keeps the left and top margins in view. It also keeps the rectangle from
  // being null for an empty drawing, which would leave the extent unset.
  FChart->scene()->setSceneRect(FChart->scene()->itemsBoundingRect().united(QRectF(0, 0, 1, 1)));
}

void TTopologyExpressFlowChart::DrawInterface(TDrawElement* Element) {
  TFlowObject* object = FChart->AddObject(QPointF(Element->X, Element->Y), QSizeF(40, 40));
  object->Element = Element;
  object->Text = QString::fromStdString("  " + Element->Type);
  object->ShapeColour = object->FontColour = Qt::darkGreen;
  object->FontSize = 10;
}

void TTopologyExpressFlowChart::DrawBridge(TDrawElement* Element) {
  TFlowObject* object = FChart->AddObject(QPointF(Element->X, Element->Y), QSizeF(60, 36));
  object->Element = Element;
  object->Text = QString::fromStdString(" " + Element->NearAddress + "\n       " + Element->FarAddress);
  object->FontSize = 10;
  const QColor colour = Element->Wireless ? QColor(Qt::blue) : QColor(Qt::black);
  object->ShapeColour = object->FontColour = colour;
  TFlowConnection* own = FChart->AddConnection();
  own->Element = Element;
  own->Owner = object;
  // Link point 4 is the top-right corner and 12 the bottom-left one: for a bridge at (70, 20) the
  // diagonal runs from (130, 20) to (70, 56).
  own->Source = object, own->SourcePoint = 4;
  own->Target = object, own->TargetPoint = 12;
  own->Colour = colour;
  own->Rebuild();
}

// Makes a label whose place is the middle of a line that is not drawn. The caller still has to set
// both ends and call Rebuild. It carries the element of the thing it labels, so selecting either
// leads to the same data.
TFlowConnection* TTopologyExpressFlowChart::TextConnection(TDrawElement* Element, const std::string& Text, int FontSize,
                                                    const QColor& Colour) {
  TFlowConnection* c = FChart->AddConnection();
  c->Element = Element;
  c->Invisible = true;
  c->Text = QString::fromStdString(Text);
  c->FontSize = FontSize;
  c->Colour = Colour;
  return c;
}

void TTopologyExpressFlowChart::DrawNetwork(TDrawElement* Element) {
  TFlowObject* start = Element->StartObject;
  TFlowObject* finish = Element->FinishObject;
  // A line from nowhere has nothing to hang on.
  if (!start) return;
  const QColor colour = Element->Wireless ? QColor(Qt::blue) : NetworkLineColour();
  const QRectF s = start->Bounds();
  TFlowConnection* line = FChart->AddConnection();
  line->Element = Element;
  line->Source = start, line->SourcePoint = 6;
  line->Colour = colour;
  line->Style = 3;
  if (finish) {
    line->Target = finish, line->TargetPoint = 14;
  } else {
    // The open end stops 37 to the right of the start: a box spanning x from 10 to 50 gets a line
    // to 87.
    line->EndPoint = QPointF(s.right() + 37, s.top() + s.height() / 2);
    line->ArrowType = 1;
    line->ArrowHeight = 12;
    line->ArrowWidth = Element->CircularJoin ? 6 : 0;
  }
  const std::string label = "addr=" + Element->Address;
  // With both ends on one row, or an open end, the labels run parallel to the line. For 40-high
  // boxes at y = 20 the two name lines stand at 20 and 30, the line itself lies at 40 and the
  // address hangs from 50.
  if (!finish || std::abs(finish->Bounds().top() - s.top()) < 0.5) {
    line->Rebuild();
    const auto [first, second] = SplitName(Element->Name);
    const std::pair<int, int> namePoints[2] = {{4, 0}, {5, 15}};
    // The same heights as link points 4 and 5 on the start, so an open network's labels are level
    // too.
    const double nameHeights[2] = {0, s.height() / 4};
    const std::string names[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
      TFlowConnection* text = TextConnection(Element, names[i], 8, colour);
      text->Source = start, text->SourcePoint = namePoints[i].first;
      if (finish)
        text->Target = finish, text->TargetPoint = namePoints[i].second;
      else
        text->EndPoint = QPointF(s.right() + 60, s.top() + nameHeights[i]);
      text->Rebuild();
    }
    TFlowConnection* address = TextConnection(Element, label, 8, colour);
    // Below the network's line, so its text hangs under the line.
    address->TextBelow = true;
    address->Source = start, address->SourcePoint = 7;
    if (finish)
      address->Target = finish, address->TargetPoint = 13;
    else
      address->EndPoint = QPointF(s.right() + 60, s.top() + s.height() * 3 / 4);
    address->Rebuild();
    return;
  }
  const QRectF f = finish->Bounds();
  // The bend is halfway between the facing edges, about level with the start's middle, so the line
  // leaves nearly flat and then slopes to the finish. From a box at (10, 20) to one at (130, 100),
  // both 40 by 40, it lies at (90, 40).
  line->Bends = {QPointF((s.right() + f.left()) / 2, s.top() + f.height() / 2)};
  line->Rebuild();
  // One address label per network: the one along the first line gives way
  // to one beside the bend, unless another object stands above the finish.
  TFlowObject* above = FChart->ObjectAt(QPointF(f.left(), f.top() - 80));
  if (above && std::abs(above->Bounds().top() - s.top()) >= 0.5) return;
  // Walks a copy, because DeleteConnection erases from the list being searched.
  for (TFlowConnection* c : std::vector<TFlowConnection*>(FChart->Connections))
    if (c->Invisible && c->Source == start && c->SourcePoint == 7 && c->Text == QString::fromStdString(label))
      FChart->DeleteConnection(c);
  TFlowConnection* address = TextConnection(Element, label, 8, colour);
  // For the boxes in the example above this is (120, 80): 30 right of the bend and 20 above the
  // finish's top.
  const QPointF at((s.left() + s.width() + f.left()) / 2 + 30, f.top() - 20);
  address->StartPoint = at;
  address->EndPoint = at;
  address->Rebuild();
}

void TTopologyExpressFlowChart::DrawWarning(TDrawElement* Element, int Index) {
  const double length = double(Element->Name.size());
  const double x = length + 5;
  // Warnings are connections and do not count as objects, so the index is what spaces them 20
  // apart. If the lowest box ends at 60, they stand at 100, 120 and so on.
  const double y = FChart->LowestObjectBottom() + 40 + 20 * Index;
  TFlowConnection* text = TextConnection(Element, Element->Name, 10, Qt::black);
  text->StartPoint = QPointF(x, y);
  // The hidden line allows 5 per character, a rough text width, because the label is centred on
  // it. A text of 20 characters runs from x = 25 to 125 and is centred at 75.
  text->EndPoint = QPointF(x + length / 2 * 10, y);
  text->Rebuild();
}

// Nothing is cleared at the start or taken back after an error, so what was drawn before the
// failure stays on the chart and in Elements. The two handlers differ only in where the text comes
// from; anything thrown that is neither type passes on to the caller.
void DrawTopologyWithExpressFlowChart(const TTopologyScript& Script, TFlowChart* Chart, TDrawElements* Elements,
                               std::string& ErrorText) {
  ErrorText.clear();
  try {
    TTopologyExpressFlowChart(Chart, Elements).Draw(Script);
  } catch (const Exception& E) {
    LogCaughtException("Drawing the topology map");
    ErrorText = E.Message;
  } catch (const std::exception& E) {
    LogCaughtException("Drawing the topology map");
    ErrorText = E.what();
  }
}
