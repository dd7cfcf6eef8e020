#include "QVA_TfrmKeyInput.h"

#include <QTabWidget>

TfrmKeyInput::TfrmKeyInput(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmKeyInput");
  tsGlobal = AddFamilyPage("tsGlobal", "&Global");
  tsKeyFunctions = AddFamilyPage("tsKeyFunctions", "&Key Functions");
}

TfrmKeyInput::~TfrmKeyInput() { OnPageControlChanged = nullptr; }

QWidget* TfrmKeyInput::AddFamilyPage(const char* Name, const char* Caption) {
  auto* page = new QWidget();
  page->setObjectName(Name);
  // Adding the first page makes it current, which reports a page change;
  // nothing listens yet.
  pcMain->insertTab(FFamilyPages++, page, Caption);
  return page;
}

void TfrmKeyInput::PageControlChanged(QObject* Sender) {
  TfSkerryBaseGUI::PageControlChanged(Sender);
  if (OnPageControlChanged) OnPageControlChanged(Sender);
}
