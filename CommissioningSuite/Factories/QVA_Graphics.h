// Putting registered pictures on controls, and colour tags for the list
// controls that render simple markup.
#pragma once

#include <QColor>
#include <QStyledItemDelegate>
#include <string>

class QAbstractButton;
class QAbstractItemView;
class QLabel;
class QWidget;

// The picture of the set on the control; nothing for one not registered.
void SetImage(QLabel* Image, const std::string& SetName, const std::string& ImageName);
void SetAdvImage(QLabel* Image, const std::string& SetName, const std::string& ImageName);
// On the form's "imgGraphic", else its "imgLogo".
void SetFormGraphic(QWidget* Form, const std::string& SetName, const std::string& ImageName);
// A flat button showing only the picture.
void SetSpeedButtonGlyph(QAbstractButton* Button, const std::string& SetName, const std::string& ImageName);
// The wireless logo in a sunken panel near the control's bottom-right corner.
void DrawWirelessLogo(QWidget* Control);

// "clRed" for red; empty for a colour without such a name.
std::string ColorToIdent(const QColor& Colour);
// <FONT color ="clRed">Text</FONT>
std::string AddColourTag(const std::string& Text, const QColor& Colour);

// Draws a cell's "<B>" and font-colour markup instead of showing it: the one
// renderer of every list and grid whose texts carry colour tags.
class TMarkupItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  // The markup as the rich text the delegate draws.
  static QString MarkupToRichText(const QString& Markup);
};
// The view draws its cells' markup.
void DrawMarkup(QAbstractItemView* View);
