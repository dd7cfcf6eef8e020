// Attributes: named, typed values of a model object, the per-object
// attribute manager, the attribute factory and the attribute exceptions.
// The scalar kinds are in QVA_FlashAttributeKinds.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "QVA_Dialogs.h"
#include "QVA_FlashElement.h"

class TCustomFlashObject;
class TAttributeManager;

enum qvaAttrType : uint8_t {
  catString = 0,
  catInteger = 1,
  catDate = 2,
  catObject = 3,
  catFloat = 4,
  catBoolean = 5,
  catMemo = 6,
  catGUID = 7
};

std::string qvaAttrTypeAsString(qvaAttrType AType);
// Every occurrence of C in S replaced by Replacement.
std::string qvaCharReplace(const std::string& S, char C, char Replacement);

// A loosely typed attribute value; dates travel as their day count (double).
using TFlashVariant = std::variant<std::monostate, std::string, int32_t, double, bool>;
bool FlashVarIsNull(const TFlashVariant& V);
std::string FlashVarToStr(const TFlashVariant& V);
int32_t FlashVarToInt(const TFlashVariant& V);  // a text that is no integer raises EConvertError
double FlashVarToFloat(const TFlashVariant& V);
bool FlashVarToBool(const TFlashVariant& V);

QVA_DECLARE_EXCEPTION(EQVAAttribute, Exception);
// Type misuse and conversion errors.
QVA_DECLARE_EXCEPTION(EFlashAttributeException, EQVAAttribute);
QVA_DECLARE_EXCEPTION(EAttributeFactoryError, Exception);

// A value the attribute refuses. Shown to the user as message 101000.
class EFlashAttributeValidationException : public EQVACustomDialogException {
  QVA_CLASS(EFlashAttributeValidationException, EQVACustomDialogException)
public:
  explicit EFlashAttributeValidationException(const std::string& AMessage);
  int32_t GetErrorID() const override;
  TQVAError* CreateQVAError() const override;
};

class TCustomFlashAttribute : public TFlashElement {
  QVA_CLASS(TCustomFlashAttribute, TFlashElement)
public:
  TCustomFlashAttribute() = default;

  qvaAttrType GetAttributeType() const { return FAttributeType; }
  TCustomFlashObject* GetParent() const { return FParent; }
  virtual void SetParent(TCustomFlashObject* AParent);

  virtual void InternalClear() {}
  virtual void LoadDefault() {}
  virtual std::string GetXMLReference() { return std::string(); }
  virtual void SetFromXML(const std::string& Text);
  std::string AsXML() override;

  // Written to framework XML only when true.
  bool Stored = true;
  // Set by every change; the agents read and clear it.
  bool Edited = false;

protected:
  qvaAttrType FAttributeType = catString;

private:
  TCustomFlashObject* FParent = nullptr;
};

class TQVAAttribute : public TCustomFlashAttribute {
  QVA_CLASS(TQVAAttribute, TCustomFlashAttribute)
public:
  TQVAAttribute() = default;

  // Makes an attribute of the class registered for AType and sets it up as
  // the constructors of the kinds do.
  static TQVAAttribute* Create(TAttributeManager* AManager, const std::string& AName, qvaAttrType AType,
                               const std::string& AText, bool AProgrammable);

  TAttributeManager* GetAttributeManager() const { return FAttributeManager; }
  // AtIndex places the attribute in the new manager; -1 appends.
  void SetAttributeManager(TAttributeManager* AManager, int AtIndex = -1);

  virtual TFlashVariant GetValue();
  virtual void SetValue(const TFlashVariant& Value) = 0;
  virtual void SetMax(int32_t Value) { FMax = Value; }
  virtual void SetMin(int32_t Value) { FMin = Value; }
  int32_t GetMax() const { return FMax; }
  int32_t GetMin() const { return FMin; }
  virtual bool AsBoolean();
  virtual double AsDate();
  virtual double asFloat();
  virtual int32_t AsInteger();

  void BeginUpdate() override;
  void EndUpdate() override;
  void Changed() override;
  void ResolveChange() override;
  std::string GetAsString() override;
  // An empty text clears the attribute.
  void SetAsString(const std::string& Value) override;
  std::string XMLRepresentation() override;
  // Empties the value.
  void Clear() { InternalClear(); }

  // Longest text a string attribute accepts; 0 means no limit.
  int32_t MaxLength = 0;
  // A unit parameter that the programming session writes to the unit.
  bool Programmable = false;
  // The text given at creation; the framework does not use it.
  std::string CreationText;

protected:
  virtual void InternalSetAsString(const std::string& Value);
  // What the constructors of every kind do once the kind's defaults are set.
  void Setup(TAttributeManager* AManager, const std::string& AName, const std::string& AText,
             bool AProgrammable);
  [[noreturn]] void RaiseConversionFrom() const;
  [[noreturn]] void RaiseConversionTo() const;

  int32_t FMax = 0;
  int32_t FMin = 0;

private:
  TAttributeManager* FAttributeManager = nullptr;
};

class TFlashAttribute : public TQVAAttribute {
  QVA_CLASS(TFlashAttribute, TQVAAttribute)
public:
  TFlashAttribute() = default;
  TFlashAttribute(TAttributeManager* AManager, const std::string& AName, const std::string& AText = std::string(),
                  bool AProgrammable = false);
  ~TFlashAttribute() override;

  void Changed() override;
  void SetFromElement(TFlashElement* Element) override;
  virtual bool GetIsNil() { return false; }
  // False while the attribute is inside BeginUpdate/EndUpdate.
  virtual bool CanDoChange() { return !GetUpdating(); }

  void Flag() { ++FMarkCount; }
  void Unflag() { --FMarkCount; }
  bool Flagged() const { return FMarkCount > 0; }

  // Called after every change while the attribute is live.
  std::function<void(TObject* Sender)> OnAttributeChange;

private:
  int32_t FMarkCount = 0;
};

// An owning list of one object's attributes or collections.
class TFlashEntityManager : public TCustomObjectManager {
  QVA_CLASS(TFlashEntityManager, TCustomObjectManager)
public:
  explicit TFlashEntityManager(TCustomFlashObject* AOwner = nullptr) : FOwner(AOwner) {}
  TCustomFlashObject* GetOwner() const { return FOwner; }
  void Changed() override;
  void ResolveChange();

private:
  TCustomFlashObject* FOwner;
};

class TAttributeManager : public TFlashEntityManager {
  QVA_CLASS(TAttributeManager, TFlashEntityManager)
public:
  using TFlashEntityManager::TFlashEntityManager;

  void Add(TQVAAttribute* Attribute);
  // An identifier made after the model's own attributes still goes first.
  void Insert(int Index, TQVAAttribute* Attribute);
  // Takes the attribute out without freeing it.
  void Extract(TQVAAttribute* Attribute);
  TQVAAttribute* GetItem(int Index) const { return GetItemAs<TQVAAttribute>(Index); }
  TQVAAttribute* AttributeByName(const std::string& Name) const;
  // Clears every attribute, in manager order.
  void Empty();
  std::string AsXML();
  int32_t GetDefaultAttribute() const { return FDefaultAttribute; }
  void SetDefaultAttribute(int32_t Index) { FDefaultAttribute = Index; }
  void ValidateDefaultAttribute();
  void BeginUpdate() override;
  void EndUpdate() override;

private:
  int32_t FDefaultAttribute = 0;
};

class TAttributeFactory : public TObject {
  QVA_CLASS(TAttributeFactory, TObject)
public:
  void RegisterAttributeType(TClass AClass, qvaAttrType AType);
  TClass FindClassForAttributeType(qvaAttrType AType) const;
  // A new attribute without a manager.
  TQVAAttribute* MakeAttibute(qvaAttrType AType) const;

private:
  std::vector<std::pair<std::string, TClass>> FItems;
};

// The global factory, made on first use with the built-in kinds registered.
TAttributeFactory* EnsureAttributeFactory();
