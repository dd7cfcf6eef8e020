// What the sub-forms of the first-generation output units' dialog share:
// their index among their kind (Tag), the unit, and the link to their own
// item of one of the unit's collections, to which their controls are bound.
#pragma once

#include <string>

#include "QVA_FlashComponent.h"
#include "QVA_TfrmHint.h"

class TFlashExpressionLink;
class TFlashObjectLink;
class TKelvo1RelayUnit;

class TfrmKelvo1RelayColumn : public TfrmHint {
  Q_OBJECT
public:
  // Collection: the unit's collection whose item Tag the sub-form shows;
  // empty for a sub-form of the unit itself.
  TfrmKelvo1RelayColumn(QWidget* Parent, const std::string& Collection);
  ~TfrmKelvo1RelayColumn() override;

  int Tag = 0;
  // Takes the index and binds the controls to that item.
  void Init(int Index);
  virtual void SetData(TKelvo1RelayUnit* Unit);
  TKelvo1RelayUnit* GetData() const { return FUnit; }

protected:
  virtual void BindControls() {}
  virtual void RefreshTexts() {}

  TComponent Links;
  TFlashObjectLink* ObjectLink;
  // The item; unused by a sub-form of the unit itself, which binds to ObjectLink.
  TFlashExpressionLink* ItemLink;

private:
  std::string FCollection;
  TKelvo1RelayUnit* FUnit = nullptr;
};
