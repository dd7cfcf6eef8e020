// The attribute-aware check box: shows a boolean attribute, follows it at
// once, and writes the check state back when left.
#pragma once

#include <QCheckBox>

#include "TQVAAttributeBinding.h"

class TQVAAttribute;

class TQVAAwareCheckbox : public QCheckBox {
  Q_OBJECT
public:
  explicit TQVAAwareCheckbox(QWidget* Parent = nullptr);
  ~TQVAAwareCheckbox() override;

  bool AutoDisable = false;
  bool AutoUpdateFlashAttribute = false;

  TQVAAttribute* GetAttribute() const { return FBinding.GetAttribute(); }
  void SetAttribute(TQVAAttribute* Attribute);
  void GetValueFromAttribute();
  void ReturnDataToField();
  void UpdateControl() { GetValueFromAttribute(); }
  void ObjectChanged() { GetValueFromAttribute(); }
  void ObjectDestroyed() { SetAttribute(nullptr); }
  void DoExit();

protected:
  void focusOutEvent(QFocusEvent* Event) override;

private:
  TQVAAttributeBinding FBinding;
};
