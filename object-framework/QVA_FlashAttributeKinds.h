// The scalar attribute kinds: string, integer, float, date and boolean, with
// their text conversions, validation and change behaviour.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "QVA_FlashAttribute.h"
#include "QVA_SysUtils.h"

// The platform's text forms of numbers and dates, honouring the locale's
// decimal separator. Bad texts raise EConvertError.
std::string FlashFloatToStr(double Value);
double FlashStrToFloat(const std::string& Text);
// Dates are days since 30 December 1899; the time is shown when not midnight.
std::string FlashDateTimeToStr(double Value);
double FlashStrToDateTime(const std::string& Text);

// The text is the only value kept, so the number and date reads have to work from it on each call;
// no converted copy is stored that could go stale.
class TStringAttribute : public TFlashAttribute {
  QVA_CLASS(TStringAttribute, TFlashAttribute)
public:
  // (attribute, old value, proposed value the handler may change, accept)
  using TValidateEvent =
      std::function<void(TStringAttribute* Sender, const std::string& OldValue, std::string& NewValue, bool& Accept)>;

  // Sets the kind tag; the constructor below delegates here, so the tag is in place before Setup
  // runs.
  TStringAttribute() { FAttributeType = catString; }
  TStringAttribute(TAttributeManager* AManager, const std::string& AName, const std::string& AText = std::string(),
                   bool AProgrammable = false)
      : TStringAttribute() {
    // Runs in this constructor's body rather than in the base class's, because virtual calls made
    // while the base is being built would not reach this class's overrides. Overrides in a class
    // derived from this one are still out of reach here.
    Setup(AManager, AName, AText, AProgrammable);
  }

  std::string GetAsString() override;
  // Every text, empty or not, goes through validation.
  void SetAsString(const std::string& Value) override;
  TFlashVariant GetValue() override;
  void SetValue(const TFlashVariant& Value) override;
  std::string XMLRepresentation() override;
  // "0x1F" and "00x 1F" read as hexadecimal; anything else leniently.
  int32_t AsInteger() override;
  double asFloat() override;
  double AsDate() override;
  // Reads through the virtual GetAsString, so a derived class's text is used; the stored text
  // keeps its case.
  std::string asUpperCaseString() { return ::UpperCase(GetAsString()); }
  // Empties the field directly: no OnValidate call is made here.
  void InternalClear() override { FValue.clear(); }

  bool GetIsMemo() const { return FIsMemo; }
  void SetIsMemo(bool Value);

  // Empty until assigned, and calling an empty std::function throws std::bad_function_call, so
  // test it before the call. NewValue and Accept are references: what the handler leaves in them
  // is what the caller gets back.
  TValidateEvent OnValidate;

protected:
  void InternalSetAsString(const std::string& Value) override;

private:
  std::string FValue;
  bool FIsMemo = false;
};

class TIntegerAttribute : public TFlashAttribute {
  QVA_CLASS(TIntegerAttribute, TFlashAttribute)
public:
  using TValidateEvent =
      std::function<void(TIntegerAttribute* Sender, int32_t OldValue, int32_t& NewValue, bool& Accept)>;

  TIntegerAttribute() { FAttributeType = catInteger; }
  TIntegerAttribute(TAttributeManager* AManager, const std::string& AName, const std::string& AText = std::string(),
                    bool AProgrammable = false)
      : TIntegerAttribute() {
    Setup(AManager, AName, AText, AProgrammable);
  }

  virtual void SetAsInteger(int32_t Value);
  int32_t AsInteger() override { return FValue; }
  // Exact for every stored value, since a double holds each 32-bit integer without rounding.
  double asFloat() override { return FValue; }
  std::string GetAsString() override;
  TFlashVariant GetValue() override;
  void SetValue(const TFlashVariant& Value) override;
  // Values beyond the new bound take it at once, silently.
  void SetMax(int32_t Value) override;
  void SetMin(int32_t Value) override;
  // Announces, and leaves Min.
  void InternalClear() override;

  TValidateEvent OnValidate;

protected:
  void InternalSetAsString(const std::string& Value) override;

private:
  int32_t FValue = 0;
};

class TFloatAttribute : public TFlashAttribute {
  QVA_CLASS(TFloatAttribute, TFlashAttribute)
public:
  using TValidateEvent = std::function<void(TFloatAttribute* Sender, double OldValue, double& NewValue, bool& Accept)>;

  TFloatAttribute() { FAttributeType = catFloat; }
  TFloatAttribute(TAttributeManager* AManager, const std::string& AName, const std::string& AText = std::string(),
                  bool AProgrammable = false)
      : TFloatAttribute() {
    Setup(AManager, AName, AText, AProgrammable);
  }

  virtual void SetAsFloat(double Value);
  double asFloat() override { return FValue; }
  std::string GetAsString() override;
  TFlashVariant GetValue() override;
  void SetValue(const TFlashVariant& Value) override;
  // Stores 0 directly, with no OnValidate call and no announcement made here, unlike the integer
  // kind's clear.
  void InternalClear() override { FValue = 0; }

  TValidateEvent OnValidate;

protected:
  void InternalSetAsString(const std::string& Value) override;

private:
  double FValue = 0;
};

// Holds a day count as a double: the whole part is the day and the fraction the time, so 1.5 is
// noon on 31 December 1899. It declares no OnValidate event of its own, unlike the string, integer
// and float kinds.
class TDateAttribute : public TFlashAttribute {
  QVA_CLASS(TDateAttribute, TFlashAttribute)
public:
  TDateAttribute() { FAttributeType = catDate; }
  TDateAttribute(TAttributeManager* AManager, const std::string& AName, const std::string& AText = std::string(),
                 bool AProgrammable = false)
      : TDateAttribute() {
    Setup(AManager, AName, AText, AProgrammable);
  }

  virtual void SetAsDate(double Value);
  double AsDate() override { return FValue; }
  std::string GetAsString() override;
  TFlashVariant GetValue() override;
  void SetValue(const TFlashVariant& Value) override;
  // The cleared value 0 is itself a date, midnight on 30 December 1899, so FValue alone cannot
  // tell a cleared attribute from one set to that day.
  void InternalClear() override { FValue = 0; }

protected:
  void InternalSetAsString(const std::string& Value) override;

private:
  double FValue = 0;
};

class TBooleanAttribute : public TFlashAttribute {
  QVA_CLASS(TBooleanAttribute, TFlashAttribute)
public:
  TBooleanAttribute() { FAttributeType = catBoolean; }
  TBooleanAttribute(TAttributeManager* AManager, const std::string& AName, const std::string& AText = std::string(),
                    bool AProgrammable = false)
      : TBooleanAttribute() {
    Setup(AManager, AName, AText, AProgrammable);
  }

  virtual void SetAsBoolean(bool Value);
  bool AsBoolean() override;
  int32_t AsInteger() override;
  double asFloat() override { return FValue ? 1.0 : 0.0; }
  std::string GetAsString() override;
  TFlashVariant GetValue() override;
  void SetValue(const TFlashVariant& Value) override;
  void InternalClear() override { FValue = false; }

  std::string FalseText = "False";
  // Member initialisers run before the constructor body, so any text read during Setup meets the
  // default "True"; a different TrueText can only be assigned afterwards and does not change an
  // FValue already stored.
  std::string TrueText = "True";

protected:
  // Only the TrueText (blanks and letter case aside) means true.
  void InternalSetAsString(const std::string& Value) override;

private:
  bool FValue = false;
};
