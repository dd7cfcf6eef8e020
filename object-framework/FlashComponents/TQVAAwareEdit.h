// Attribute-aware edits: TQVAAwareEdit shows one attribute of a model
// object, follows its changes and writes the user's text back when left;
// the write-back-only controls (real, integer and currency edits, date
// picker, memo) only write their value into the attribute when asked.
#pragma once

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>

#include "TCommonEdit.h"
#include "TQVAAttributeBinding.h"

class TQVAAttribute;

class TQVAAwareEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TQVAAwareEdit(QWidget* Parent = nullptr);
  ~TQVAAwareEdit() override;

  bool AutoDisable = false;
  bool AutoUpdateFlashAttribute = false;

  TQVAAttribute* GetAttribute() const { return FBinding.GetAttribute(); }
  void SetAttribute(TQVAAttribute* Attribute);
  void GetValueFromAttribute();
  std::string AttributeValueAsString();
  // Raises what the attribute raises, after putting its text back when
  // AutoUpdateFlashAttribute is on.
  void ReturnDataToField();
  void UpdateControl() { GetValueFromAttribute(); }
  void ObjectChanged() { FBinding.MarkDirty(); }
  void ObjectDestroyed() { SetAttribute(nullptr); }
  // What leaving the control does.
  void DoExit();

protected:
  void focusOutEvent(QFocusEvent* Event) override;

private:
  TQVAAttributeBinding FBinding;
};

class TQVAAwareRealEdit : public TRealEdit {
  Q_OBJECT
public:
  using TRealEdit::TRealEdit;
  TQVAAttribute* Attribute = nullptr;
  void ReturnDataToField();
};

class TQVAAwareIntegerEdit : public TIntegerEdit {
  Q_OBJECT
public:
  using TIntegerEdit::TIntegerEdit;
  TQVAAttribute* Attribute = nullptr;
  void ReturnDataToField();
};

// A money amount: a real edit shown with two decimals.
class TCurrencyEdit : public TRealEdit {
  Q_OBJECT
public:
  explicit TCurrencyEdit(QWidget* Parent = nullptr);
};

class TQVAAwareCurrencyEdit : public TCurrencyEdit {
  Q_OBJECT
public:
  using TCurrencyEdit::TCurrencyEdit;
  TQVAAttribute* Attribute = nullptr;
  void ReturnDataToField();
};

class TQVAAwareDateTimePicker : public QDateTimeEdit {
  Q_OBJECT
public:
  using QDateTimeEdit::QDateTimeEdit;
  TQVAAttribute* Attribute = nullptr;
  // The picked moment as days since 30 December 1899.
  double GetDateTime() const;
  void ReturnDataToField();
};

class TQVAAwareMemo : public QPlainTextEdit {
  Q_OBJECT
public:
  using QPlainTextEdit::QPlainTextEdit;
  TQVAAttribute* Attribute = nullptr;
  void ReturnDataToField();
};
