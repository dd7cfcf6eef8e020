#include "QVA_TfrmViraInputKeys.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "TFlashComboBox.h"
#include "TFlashVrBitmapCaptionButton.h"

namespace {

constexpr int RowPitch = 44;
constexpr int GraphicSize = 152;
constexpr int ApplicationButtonSize = 23;
constexpr int GroupComboWidth = 150;
constexpr int FunctionComboWidth = 120;
constexpr int DetailsButtonSize = 21;
constexpr int ComboHeight = 21;
constexpr int LabelHeight = 15;

// The width of one key's controls, with or without its application button.
int KeyWidth(bool ApplicationButton) {
  return (ApplicationButton ? ApplicationButtonSize + 4 : 0) + GroupComboWidth + 6 + FunctionComboWidth + 2 +
         DetailsButtonSize;
}

template <class T>
T* Named(T* Widget, const QString& Name) {
  Widget->setObjectName(Name);
  return Widget;
}

}  // namespace

TfrmViraInputKeysBASE::TfrmViraInputKeysBASE(QWidget* Parent) : QWidget(Parent) {}

void TfrmViraInputKeysBASE::AddKey(int Index, QWidget* Host, int Left, int Top, bool ApplicationButton) {
  const QString n = QString::number(Index + 1);
  int x = Left;
  // The captions as high as a line of the user's font.
  const int labelHeight = std::max(LabelHeight, Host->fontMetrics().height());
  const int comboTop = Top + labelHeight + 2;
  if (ApplicationButton) {
    btnKeyApplicationX[Index] = Named(new TFlashVrBitmapCaptionButton(Host), "btnKey" + n + "ApplicationX");
    btnKeyApplicationX[Index]->setGeometry(x, comboTop - 1, ApplicationButtonSize, ApplicationButtonSize);
    x += ApplicationButtonSize + 4;
  }
  lblKeyGroup[Index] = Named(new QLabel("Key " + n + " Group", Host), "lblKey" + n + "Group");
  lblKeyGroup[Index]->setGeometry(x, Top, GroupComboWidth - 30, labelHeight);
  cmbKeyGroup[Index] = Named(new TFlashComboBox(Host), "cmbKey" + n + "Group");
  cmbKeyGroup[Index]->setGeometry(x, comboTop, GroupComboWidth, ComboHeight);
  x += GroupComboWidth + 6;
  lblKeyMacroFunction[Index] = Named(new QLabel("Function", Host), "lblKey" + n + "MacroFunction");
  lblKeyMacroFunction[Index]->setGeometry(x, Top, FunctionComboWidth, labelHeight);
  cmbKeyMacroFunction[Index] = Named(new TFlashComboBox(Host), "cmbKey" + n + "MacroFunction");
  cmbKeyMacroFunction[Index]->setGeometry(x, comboTop, FunctionComboWidth, ComboHeight);
  x += FunctionComboWidth + 2;
  btnKeyFunctionExtension[Index] = Named(new QToolButton(Host), "btnKeyFunctionExtension" + n);
  btnKeyFunctionExtension[Index]->setGeometry(x, comboTop, DetailsButtonSize, DetailsButtonSize);
  btnKeyFunctionExtension[Index]->setAutoRaise(true);
}

TfrmViraInputKeysFlat::TfrmViraInputKeysFlat(QWidget* Parent, bool ApplicationButtons)
    : TfrmViraInputKeysBASE(Parent) {
  setObjectName(ApplicationButtons ? "frmViraProInputKeysFlat" : "frmViraInputKeysFlat");
  const int width = KeyWidth(ApplicationButtons);
  const int graphicLeft = 8 + width + 12;
  const int rightLeft = graphicLeft + GraphicSize + 12;
  for (int i = 0; i < KeyCount; ++i)
    AddKey(i, this, i % 2 == 0 ? 8 : rightLeft, 4 + (i / 2) * RowPitch, ApplicationButtons);
  pnlGraphic = Named(new QWidget(this), "pnlGraphic");
  pnlGraphic->setGeometry(graphicLeft, 8, GraphicSize, GraphicSize);
  resize(std::max(803, rightLeft + width + 8), 208);
}

TfrmViraQMXInputKeysPaged::TfrmViraQMXInputKeysPaged(QWidget* Parent, int KeysPerPage)
    : TfrmViraInputKeysBASE(Parent) {
  setObjectName(KeysPerPage == 4 ? "frmViraQMXInputKeysTwoPage" : "frmViraQMXInputKeysThreePage");
  pgcPage = Named(new QTabWidget(this), "pgcPage");
  const int pages = (KeyCount + KeysPerPage - 1) / KeysPerPage;
  for (int p = 0; p < pages; ++p) {
    const int first = p * KeysPerPage + 1;
    const int last = std::min(KeyCount, first + KeysPerPage - 1);
    tabPage[size_t(p)] = Named(new QWidget(), "tabPage" + QString::number(p + 1));
    pgcPage->addTab(tabPage[size_t(p)], QString("Keys %1 - %2").arg(first).arg(last));
    for (int k = first; k <= last; ++k) AddKey(k - 1, tabPage[size_t(p)], 8, 4 + (k - first) * RowPitch, true);
  }
  const int width = KeyWidth(true) + 24;
  pgcPage->setGeometry(0, 0, width, 208);
  pnlGraphic = Named(new QWidget(this), "pnlGraphic");
  pnlGraphic->setGeometry(width + 12, 8, GraphicSize, GraphicSize);
  resize(width + GraphicSize + 24, 208);
}
