/*
 * Builds a two-column form inside the content panel of TfrmWhiteBoxForm, with a context tree on
 * the left and a scrolling container on the right. The constructor does all the work and relies on
 * the base constructor having made the title labels, pnlContent and the content layout. No signals
 * are connected here.
 */
#include "QVA_TfrmContextExplorer.h"

#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QLabel* MakeHeader(QWidget* Parent, const char* Caption, const char* Name) {
  auto* header = new QLabel(Caption, Parent);
  header->setObjectName(Name);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  return header;
}

}  // namespace

TfrmContextExplorer::TfrmContextExplorer(QWidget* Parent) : TfrmWhiteBoxForm(Parent) {
  setObjectName("frmContextExplorer");
  setWindowTitle("Context Explorer");
  lblTitle->setText("Context Explorer");
  lblDescription->setText("Explore a context and make changes");

  Splitter1 = new QSplitter(Qt::Horizontal, pnlContent);
  Splitter1->setObjectName("Splitter1");
  Splitter1->setChildrenCollapsible(false);

  pnlContextMain = new QWidget(Splitter1);
  pnlContextMain->setObjectName("pnlContextMain");
  // Kept in a member because ContextLayout() hands it to derived forms that add a footer under the
  // tree.
  FContextLayout = new QVBoxLayout(pnlContextMain);
  FContextLayout->setContentsMargins(0, 0, 0, 0);
  lblContextHeader = MakeHeader(pnlContextMain, "Explorer View", "lblContextHeader");
  trvContext = new QTreeWidget(pnlContextMain);
  trvContext->setObjectName("trvContext");
  trvContext->setHeaderHidden(true);
  FContextLayout->addWidget(lblContextHeader);
  FContextLayout->addWidget(trvContext, 1);

  pnlContainerMain = new QWidget(Splitter1);
  pnlContainerMain->setObjectName("pnlContainerMain");
  auto* container = new QVBoxLayout(pnlContainerMain);
  container->setContentsMargins(0, 0, 0, 0);
  lblContainerHeader = MakeHeader(pnlContainerMain, "Context View", "lblContainerHeader");
  sclContainer = new QScrollArea(pnlContainerMain);
  sclContainer->setObjectName("sclContainer");
  // Lets pnlContainer follow the width of the scroll area instead of keeping its own size.
  sclContainer->setWidgetResizable(true);
  pnlContainer = new QWidget();
  pnlContainer->setObjectName("pnlContainer");
  // The panel is made without a parent because setWidget gives it to the scroll area.
  sclContainer->setWidget(pnlContainer);
  container->addWidget(lblContainerHeader);
  container->addWidget(sclContainer, 1);

  Splitter1->addWidget(pnlContextMain);
  Splitter1->addWidget(pnlContainerMain);
  // Index 1 is the right-hand panel, by the order of the two addWidget calls, so extra width goes
  // to the container and not to the tree.
  Splitter1->setStretchFactor(1, 1);
  ContentLayout()->addWidget(Splitter1, 1);
}
