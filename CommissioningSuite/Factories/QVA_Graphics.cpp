/*
 * Puts registered pictures on labels, buttons and forms, and draws tagged text in item views. The
 * picture helpers take a QImage from ImageFactory() and copy it into a pixmap, so a control keeps
 * its picture when the factory reloads its own. The markup half is a round trip: AddColourTag
 * writes a name from ColorToIdent into a tag, MarkupToRichText turns that tag into HTML, and the
 * delegate installed by DrawMarkup paints it.
 */
#include "QVA_Graphics.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextDocument>
#include <QToolButton>
#include <utility>

#include "QVA_TImageFactory.h"

void SetImage(QLabel* Image, const std::string& SetName, const std::string& ImageName) {
  if (!Image) return;
  if (QImage* graphic = ImageFactory().FindGraphic(SetName, ImageName)) Image->setPixmap(QPixmap::fromImage(*graphic));
}

void SetAdvImage(QLabel* Image, const std::string& SetName, const std::string& ImageName) {
  SetImage(Image, SetName, ImageName);
}

void SetFormGraphic(QWidget* Form, const std::string& SetName, const std::string& ImageName) {
  if (!Form) return;
  QLabel* image = Form->findChild<QLabel*>("imgGraphic");
  // The second name is tried only when the first is absent; with neither, SetImage receives null
  // and does nothing.
  if (!image) image = Form->findChild<QLabel*>("imgLogo");
  SetImage(image, SetName, ImageName);
}

void SetSpeedButtonGlyph(QAbstractButton* Button, const std::string& SetName, const std::string& ImageName) {
  if (!Button) return;
  Button->setText(QString());
  if (auto* tool = qobject_cast<QToolButton*>(Button)) tool->setAutoRaise(true);
  if (QImage* graphic = ImageFactory().FindGraphic(SetName, ImageName)) {
    Button->setIcon(QPixmap::fromImage(*graphic));
    Button->setIconSize(graphic->size());
  }
}

void DrawWirelessLogo(QWidget* Control) {
  // Once a page, however often its dialog takes a unit.
  if (!Control || Control->findChild<QFrame*>("pnlWirelessLogo", Qt::FindDirectChildrenOnly)) return;
  auto* panel = new QFrame(Control);
  // The check at the top looks for this name, so the two must stay the same.
  panel->setObjectName("pnlWirelessLogo");
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // A page without a box layout gets a position worked out once from its present size: 400 by 300
  // puts the panel at 273, 238.
  panel->setFixedSize(115, 52);
  // A laid-out page keeps it in its bottom right corner, clear of the rest.
  if (auto* box = qobject_cast<QBoxLayout*>(Control->layout()))
    box->addWidget(panel, 0, Qt::AlignRight | Qt::AlignBottom);
  else
    panel->move(Control->width() - 115 - 12, Control->height() - 52 - 10);
  auto* image = new QLabel(panel);
  image->setObjectName("imgWirelessLogo");
  image->setGeometry(0, 0, 115, 52);
  image->setScaledContents(true);
  SetImage(image, "FormIcons", "Wireless");
  // A child added to a page already on screen stays hidden until it is shown.
  panel->show();
}

std::string ColorToIdent(const QColor& Colour) {
  static const std::pair<QRgb, const char*> names[] = {
      {qRgb(0, 0, 0), "clBlack"},          {qRgb(128, 0, 0), "clMaroon"},     {qRgb(0, 128, 0), "clGreen"},
      {qRgb(128, 128, 0), "clOlive"},      {qRgb(0, 0, 128), "clNavy"},       {qRgb(128, 0, 128), "clPurple"},
      {qRgb(0, 128, 128), "clTeal"},       {qRgb(128, 128, 128), "clGray"},   {qRgb(192, 192, 192), "clSilver"},
      {qRgb(255, 0, 0), "clRed"},          {qRgb(0, 255, 0), "clLime"},       {qRgb(255, 255, 0), "clYellow"},
      {qRgb(0, 0, 255), "clBlue"},         {qRgb(255, 0, 255), "clFuchsia"},  {qRgb(0, 255, 255), "clAqua"},
      {qRgb(255, 255, 255), "clWhite"},    {qRgb(192, 220, 192), "clMoneyGreen"}, {qRgb(166, 202, 240), "clSkyBlue"},
      {qRgb(255, 251, 240), "clCream"},    {qRgb(160, 160, 164), "clMedGray"}};
  // Dropping the alpha byte on both sides leaves red, green and blue to decide the match.
  const QRgb rgb = Colour.rgb() & 0xFFFFFF;
  for (const auto& [value, name] : names)
    if ((value & 0xFFFFFF) == rgb) return name;
  return std::string();
}

std::string AddColourTag(const std::string& Text, const QColor& Colour) {
  return "<FONT color =\"" + ColorToIdent(Colour) + "\">" + Text + "</FONT>";
}

// ---------------------------------------------------------------------------
// Markup in lists

QString TMarkupItemDelegate::MarkupToRichText(const QString& Markup) {
  // Escaping comes first, so any other tag in the text is shown literally, and the patterns below
  // look for the escaped forms.
  QString text = Markup.toHtmlEscaped();
  // The escaping is undone for the two tags the lists use.
  static const QRegularExpression bold("&lt;(/?)B&gt;", QRegularExpression::CaseInsensitiveOption);
  text.replace(bold, "<\\1b>");
  // The "cl" stays outside the capture because HTML colour names lack it: "clRed" comes out as
  // "Red".
  static const QRegularExpression font("&lt;FONT color ?= ?&quot;cl(\\w+)&quot;&gt;",
                                       QRegularExpression::CaseInsensitiveOption);
  text.replace(font, "<font color=\"\\1\">");
  static const QRegularExpression fontEnd("&lt;/FONT&gt;", QRegularExpression::CaseInsensitiveOption);
  text.replace(fontEnd, "</font>");
  return text;
}

void TMarkupItemDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                const QModelIndex& Index) const {
  QStyleOptionViewItem option = Option;
  initStyleOption(&option, Index);
  const QString markup = option.text;
  if (!markup.contains('<')) {
    QStyledItemDelegate::paint(Painter, Option, Index);
    return;
  }
  // With the text removed, the style draws only the rest of the cell, such as background and
  // selection; the document then paints the text over it.
  option.text.clear();
  QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &option, Painter, option.widget);
  QTextDocument document;
  document.setDefaultFont(option.font);
  document.setDocumentMargin(1);
  document.setHtml(MarkupToRichText(markup));
  const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
  Painter->save();
  Painter->translate(area.topLeft());
  // The clip is in translated coordinates: an area of 100 by 18 at 20, 40 becomes 100 by 18 at 0,
  // 0. It keeps long text out of the neighbouring cells.
  Painter->setClipRect(area.translated(-area.topLeft()));
  QAbstractTextDocumentLayout::PaintContext context;
  if (option.state & QStyle::State_Selected)
    context.palette.setColor(QPalette::Text, option.palette.color(QPalette::HighlightedText));
  document.documentLayout()->draw(Painter, context);
  Painter->restore();
}

// A view does not take ownership of its delegate, so it is also passed as the parent, which frees
// the delegate with it.
void DrawMarkup(QAbstractItemView* View) {
  if (View) View->setItemDelegate(new TMarkupItemDelegate(View));
}
