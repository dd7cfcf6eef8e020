#include "QVA_TfrmViraInputKeys.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>

#include "TFlashComboBox.h"
#include "TFlashVrBitmapCaptionButton.h"
#include "QVA_Named.h"

namespace {

constexpr int RowPitch = 44;
constexpr int PanelHeight = 208;
constexpr int GraphicSize = 152;
constexpr int ApplicationButtonSize = 23;
constexpr int GroupComboWidth = 150;
constexpr int FunctionComboWidth = 120;
constexpr int DetailsButtonSize = 21;
constexpr int ComboHeight = 21;
constexpr int LabelHeight = 15;
// The group chooser's Add and Rename micro buttons (two of 11 with 2
// between): on the flat panels they stand above the chooser's right end,
// on the paged ones beside it, 4 right of it, where the function chooser
// then starts clear of them.
constexpr int MicroButtonsWidth = 2 * 11 + 2;
constexpr int MicroButtonsAboveRoom = MicroButtonsWidth + 6;
constexpr int MicroButtonsBesideRoom = 4 + MicroButtonsWidth;

// The width of one key's controls, with or without its application button.
int KeyWidth(bool ApplicationButton, bool MicroButtonsBeside) {
  return (ApplicationButton ? ApplicationButtonSize + 4 : 0) + GroupComboWidth +
         (MicroButtonsBeside ? MicroButtonsBesideRoom : 0) + 6 + FunctionComboWidth + 2 + DetailsButtonSize;
}

// A caption's height in the panel's font, never less than designed.
int CaptionHeight(const QLabel* Caption) { return std::max(LabelHeight, Caption->sizeHint().height()); }

}  // namespace

TfrmViraInputKeysBASE::TfrmViraInputKeysBASE(QWidget* Parent) : QWidget(Parent) {}

void TfrmViraInputKeysBASE::AddKey(int Index, QWidget* Host, int Left, int Top, bool ApplicationButton,
                                   bool MicroButtonsBeside) {
  const QString n = QString::number(Index + 1);
  int x = Left;
  lblKeyGroup[Index] = Named(new QLabel("Key " + n + " Group", Host), "lblKey" + n + "Group");
  lblKeyMacroFunction[Index] = Named(new QLabel("Function", Host), "lblKey" + n + "MacroFunction");
  // The captions as high as a line of the font, the choosers under them.
  const int captionHeight = std::max(CaptionHeight(lblKeyGroup[Index]), CaptionHeight(lblKeyMacroFunction[Index]));
  const int comboTop = Top + captionHeight + 2;
  if (ApplicationButton) {
    btnKeyApplicationX[Index] = Named(new TFlashVrBitmapCaptionButton(Host), "btnKey" + n + "ApplicationX");
    btnKeyApplicationX[Index]->setGeometry(x, comboTop - 1, ApplicationButtonSize, ApplicationButtonSize);
    x += ApplicationButtonSize + 4;
  }
  // Above the chooser the caption leaves its micro buttons their room.
  lblKeyGroup[Index]->setGeometry(x, Top, GroupComboWidth - (MicroButtonsBeside ? 0 : MicroButtonsAboveRoom),
                                  captionHeight);
  cmbKeyGroup[Index] = Named(new TFlashComboBox(Host), "cmbKey" + n + "Group");
  cmbKeyGroup[Index]->setGeometry(x, comboTop, GroupComboWidth, ComboHeight);
  x += GroupComboWidth + (MicroButtonsBeside ? MicroButtonsBesideRoom : 0) + 6;
  lblKeyMacroFunction[Index]->setGeometry(x, Top, FunctionComboWidth, captionHeight);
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
  const int width = KeyWidth(ApplicationButtons, false);
  const int graphicLeft = 8 + width + 12;
  const int rightLeft = graphicLeft + GraphicSize + 12;
  for (int i = 0; i < KeyCount; ++i)
    AddKey(i, this, i % 2 == 0 ? 8 : rightLeft, 4 + (i / 2) * RowPitch, ApplicationButtons, false);
  pnlGraphic = Named(new QWidget(this), "pnlGraphic");
  pnlGraphic->setGeometry(graphicLeft, 8, GraphicSize, GraphicSize);
  resize(std::max(803, rightLeft + width + 8), PanelHeight);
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
    for (int k = first; k <= last; ++k)
      AddKey(k - 1, tabPage[size_t(p)], 8, 4 + (k - first) * RowPitch, true, true);
  }
  // Each page as high as its keys need in the panel's font, the tabs above.
  int pageHeight = 0;
  for (int i = 0; i < KeyCount; ++i)
    for (QWidget* w : std::initializer_list<QWidget*>{btnKeyApplicationX[size_t(i)], cmbKeyGroup[size_t(i)],
                                                      cmbKeyMacroFunction[size_t(i)],
                                                      btnKeyFunctionExtension[size_t(i)]})
      pageHeight = std::max(pageHeight, w->geometry().bottom() + 1 + 4);
  for (QWidget* page : tabPage)
    if (page) page->setMinimumHeight(pageHeight);
  const int width = KeyWidth(true, true) + 24;
  const int height = std::max(PanelHeight, pgcPage->minimumSizeHint().height());
  pgcPage->setGeometry(0, 0, width, height);
  pnlGraphic = Named(new QWidget(this), "pnlGraphic");
  pnlGraphic->setGeometry(width + 12, 8, GraphicSize, GraphicSize);
  resize(width + GraphicSize + 24, height);
}
