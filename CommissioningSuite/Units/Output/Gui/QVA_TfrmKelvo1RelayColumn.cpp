/*
 * Gives sub-forms two routes to the unit's data: ObjectLink for the unit itself, and ItemLink for
 * one item, found by an expression such as "Channels[0]" evaluated from that root. Init and
 * SetData both refresh the texts, so RefreshTexts must cope with a unit that is still null.
 */
#include "QVA_TfrmKelvo1RelayColumn.h"

#include "QVA_FlashController.h"
#include "QVA_TKelvo1RelayUnit.h"

TfrmKelvo1RelayColumn::TfrmKelvo1RelayColumn(QWidget* Parent, const std::string& Collection)
    : TfrmHint(Parent), FCollection(Collection) {
  setWindowFlags(Qt::Widget);
  ObjectLink = new TFlashObjectLink(&Links);
  ItemLink = new TFlashExpressionLink(&Links);
  ItemLink->GetFlashController()->SetRootLink(ObjectLink);
}

TfrmKelvo1RelayColumn::~TfrmKelvo1RelayColumn() {
  // The bound controls let go of the links before the links go.
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void TfrmKelvo1RelayColumn::Init(int Index) {
  Tag = Index;
  if (!FCollection.empty()) {
    ItemLink->GetFlashController()->SetExpression(FCollection + "[" + std::to_string(Tag) + "]");
    ItemLink->Loaded();
  }
  BindControls();
  RefreshTexts();
}

void TfrmKelvo1RelayColumn::SetData(TKelvo1RelayUnit* Unit) {
  FUnit = Unit;
  ObjectLink->SetFlashObject(Unit);
  RefreshTexts();
}
