// Edits that hold a number: every keystroke, paste, cut and delete is checked
// against the text it would produce before it happens, and the value can be
// clamped to a range on exit, shown in a warning colour.
#pragma once

#include <QColor>
#include <QLineEdit>
#include <cstdint>
#include <string>

#include "QVA_ControlEvents.h"

class TCommonEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TCommonEdit(QWidget* Parent = nullptr);

  // What CheckKeyChar answers for a typed character.
  enum TKeyCheck { kcInsert = 0, kcDelete = 1, kcRefused = 2 };

  void SetAlignment(Qt::Alignment Value);
  Qt::Alignment GetAlignment() const { return alignment(); }
  // Raises EConvertError for a format that does not fit the value.
  void SetFormatString(const std::string& Value);
  const std::string& GetFormatString() const { return FFormatString; }
  void SetValidate(bool Value);
  bool GetValidate() const { return FValidate; }
  void SetColorNormal(const QColor& Value);
  void SetColorWarning(const QColor& Value) { FColorWarning = Value; }
  const QColor& GetColorNormal() const { return FColorNormal; }
  const QColor& GetColorWarning() const { return FColorWarning; }
  // The colour the text is drawn in now.
  QColor FontColor() const;

  bool AutoSelect = true;
  TControlNotifyEvent OnOverflow;
  TControlNotifyEvent OnUnderflow;

  // The text the edit would hold if the pending key, paste, cut or delete were applied.
  std::string TempText;

  virtual bool IsValidChar(char16_t Key);
  virtual TKeyCheck CheckKeyChar(char16_t Key);
  // Re-formats the text from the current value.
  virtual void SetValue2() {}
  virtual bool SyntaxOk() { return true; }
  bool EmptyOrSign() const;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

  void SetFontColor(const QColor& Color);
  // Text typed or pasted goes through here (a real edit shows it in capitals).
  virtual QString AdjustCase(const QString& Text) const { return Text; }
  // Whether a format holds the one conversion this edit's value needs.
  virtual bool FormatFitsValue(const std::string&) const { return true; }
  // FormatString applied to one argument, as the value's type needs it.
  std::string FormatValue(char Kind, long long IntValue, double RealValue) const;

private:
  // Each returns true when the key is dropped.
  bool HandlePaste();
  bool HandleCut();
  bool HandleDelete();
  std::string TextWithout(int Start, int Length) const;
  std::string TextReplacingSelection(const QString& With) const;

  std::string FFormatString;
  bool FValidate = false;
  QColor FColorNormal = Qt::black;
  QColor FColorWarning = Qt::red;
};

class TRealEdit : public TCommonEdit {
  Q_OBJECT
public:
  explicit TRealEdit(QWidget* Parent = nullptr);

  double MinValue = 0;
  double MaxValue = 0;

  double GetValue() const;
  void SetValue(double Value);
  double CheckValue(double Value);

  TKeyCheck CheckKeyChar(char16_t Key) override;
  void SetValue2() override { SetValue(GetValue()); }
  bool SyntaxOk() override;

protected:
  bool FormatFitsValue(const std::string& Format) const override;
  QString AdjustCase(const QString& Text) const override { return Text.toUpper(); }
};

class TIntegerEdit : public TCommonEdit {
  Q_OBJECT
public:
  explicit TIntegerEdit(QWidget* Parent = nullptr);

  void SetMinValue(int32_t Value) { FMinValue = Value; }
  void SetMaxValue(int32_t Value) { FMaxValue = Value; }
  int32_t GetMinValue() const { return FMinValue; }
  int32_t GetMaxValue() const { return FMaxValue; }

  int32_t GetValue() const;
  void SetValue(int32_t Value);
  int32_t CheckValue(int32_t Value);

  TKeyCheck CheckKeyChar(char16_t Key) override;
  void SetValue2() override { SetValue(GetValue()); }
  bool SyntaxOk() override;

protected:
  bool FormatFitsValue(const std::string& Format) const override;

private:
  int32_t FMinValue = 0;
  int32_t FMaxValue = 0;
};

// Reads a real number written with "." whatever the locale; false for
// anything else, infinities and NaN included.
bool TryTextToReal(const std::string& Text, double& Value);
