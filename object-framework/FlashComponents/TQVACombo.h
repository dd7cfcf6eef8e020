// The attribute-aware combo box: shows one attribute, either as its text or
// by selecting the item that stands for it among the objects of a
// collection, and writes the chosen item back when left.
#pragma once

#include <QComboBox>
#include <string>

#include "QVA_Exception.h"
#include "TQVAAttributeBinding.h"

class TQVAAttribute;
class TCustomFlashObject;
class TFlashRenderingCollection;

QVA_DECLARE_EXCEPTION(EQVACombo, Exception);

class TQVACombo : public QComboBox {
  Q_OBJECT
public:
  explicit TQVACombo(QWidget* Parent = nullptr);
  ~TQVACombo() override;

  bool AutoDisable = false;
  bool AutoUpdateFlashAttribute = false;
  // The attribute of the listed objects whose text stands for the bound value.
  std::string ItemAttributeName;
  // Fills the list with model objects when it opens.
  TFlashRenderingCollection* ItemSource = nullptr;

  TQVAAttribute* GetAttribute() const { return FBinding.GetAttribute(); }
  void SetAttribute(TQVAAttribute* Attribute);
  void GetValueFromAttribute();
  std::string AttributeValueAsString();
  void ReturnDataToField();
  void UpdateControl() { GetValueFromAttribute(); }
  void ObjectChanged() { FBinding.MarkDirty(); }
  void ObjectDestroyed() { SetAttribute(nullptr); }
  void DoExit();
  // Fills the items from ItemSource (when set), then opens the list.
  void DropDown();
  void LoadItems();

  // The model object of item Index; nil for none.
  TCustomFlashObject* ItemObject(int Index) const;

  void showPopup() override { DropDown(); }

protected:
  void focusOutEvent(QFocusEvent* Event) override;

private:
  TQVAAttributeBinding FBinding;
};
