/*
 * Ties a sub-form's controls to one item of an object's collection through two chained links: the
 * object link is the root, and the item link evaluates an expression such as "Collection[2]"
 * against it. Init aims the item link before BindControls runs; SetObject changes only the root.
 */
#include "QVA_TfrmHaldenRow.h"

#include "QVA_FlashController.h"

TfrmHaldenRow::TfrmHaldenRow(QWidget* Parent, const std::string& Collection)
    : TfrmHint(Parent), FCollection(Collection) {
  setWindowFlags(Qt::Widget);
  ObjectLink = new TFlashObjectLink(&Links);
  ItemLink = new TFlashExpressionLink(&Links);
  ItemLink->GetFlashController()->SetRootLink(ObjectLink);
}

TfrmHaldenRow::~TfrmHaldenRow() {
  // The bound controls let go of the links before the links go.
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void TfrmHaldenRow::Init(int Index) {
  Tag = Index;
  ItemLink->GetFlashController()->SetExpression(FCollection + "[" + std::to_string(Tag) + "]");
  ItemLink->Loaded();
  BindControls();
}

void TfrmHaldenRow::SetObject(TCustomFlashObject* Object) { ObjectLink->SetFlashObject(Object); }

TCustomFlashObject* TfrmHaldenRow::GetObject() const { return ObjectLink->GetFlashObject(); }
