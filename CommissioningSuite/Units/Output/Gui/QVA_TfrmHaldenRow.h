// What the row sub-forms of the DMX dimmer's dialog share: their index
// among their kind (Tag), the object they are given, and the link to item
// Tag of one of that object's collections, to which their controls bind.
#pragma once

#include <string>

#include "QVA_FlashComponent.h"
#include "QVA_TfrmHint.h"

class TCustomFlashObject;
class TFlashExpressionLink;
class TFlashObjectLink;

class TfrmHaldenRow : public TfrmHint {
  Q_OBJECT
public:
  // Collection: the collection of the given object whose item Tag the row
  // shows.
  TfrmHaldenRow(QWidget* Parent, const std::string& Collection);
  ~TfrmHaldenRow() override;

  int Tag = 0;
  // Takes the index and binds the controls to that item.
  void Init(int Index);
  void SetObject(TCustomFlashObject* Object);
  // Nil once the object is gone.
  TCustomFlashObject* GetObject() const;

protected:
  virtual void BindControls() {}

  TComponent Links;
  TFlashObjectLink* ObjectLink;
  TFlashExpressionLink* ItemLink;

private:
  std::string FCollection;
};
