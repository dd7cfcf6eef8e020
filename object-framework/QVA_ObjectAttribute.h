// Attributes whose value is a model object: a reference attribute that
// points at an object (owning it or not), its slave variant that follows a
// master attribute, and the object attribute that owns exactly one component
// object of its owner.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "QVA_FlashAttribute.h"
#include "QVA_FlashObjectReference.h"

class TFlashWorkSpace;
class TFlashElementStateSubscriber;

class TCustomObjectAttribute : public TFlashAttribute {
  QVA_CLASS(TCustomObjectAttribute, TFlashAttribute)
public:
  TCustomObjectAttribute() { FAttributeType = catObject; }

  virtual TCustomFlashObject* GetFlashObject();
  virtual void SetFlashObject(TCustomFlashObject*) {}
  bool GetIsNil() override { return GetFlashObject() == nullptr; }
  TFlashVariant GetValue() override;
  void SetValue(const TFlashVariant& Value) override;
  TFlashElement* EvaluateExpression(const std::string& Expression) override;
  bool SupportsPropertyCall() override { return true; }
  TFlashElement* CallProperty(const std::string& Name) override;

protected:
  // An empty text clears; any other is refused.
  void InternalSetAsString(const std::string& Value) override;
};

class TObjectReferenceAttribute : public TCustomObjectAttribute {
  QVA_CLASS(TObjectReferenceAttribute, TCustomObjectAttribute)
public:
  // (attribute, current object, accept flag the handler may clear, proposed object)
  using TBeforeChangeEvent = std::function<void(TObjectReferenceAttribute* Sender, TCustomFlashObject* Current,
                                                bool& Accept, TCustomFlashObject* Proposed)>;

  TObjectReferenceAttribute() : TObjectReferenceAttribute(false) {}
  explicit TObjectReferenceAttribute(bool AOwnsObject);
  TObjectReferenceAttribute(TAttributeManager* AManager, const std::string& AName, const std::string& AText = "",
                            bool AProgrammable = false, bool AOwnsObject = false);
  ~TObjectReferenceAttribute() override;

  TCustomFlashObject* GetFlashObject() override;
  // Ignored inside the attribute's own BeginUpdate/EndUpdate.
  void SetFlashObject(TCustomFlashObject* Object) override;
  bool GetIsNil() override { return GetFlashObject() == nullptr; }
  void SetFromElement(TFlashElement* Element) override;
  std::string GetAsString() override;
  // The text is kept and resolved on first use.
  void SetFromXML(const std::string& Text) override;
  std::string XMLRepresentation() override;
  void InternalClear() override;
  void MakeInitialised() override;

  TFlashObjectReference* GetReference() const { return FReference; }
  bool GetOwnsObject() const { return FOwnsObject; }

  std::function<void(TObject* Sender)> OnReferenceDestroyed;
  TBeforeChangeEvent OnBeforeChange;

protected:
  void InternalSetAsString(const std::string& Value) override;

private:
  bool FOwnsObject;
  TFlashObjectReference* FReference;
};

// Always points at its master's object.
class TObjectReferenceSlaveAttribute : public TObjectReferenceAttribute {
  QVA_CLASS(TObjectReferenceSlaveAttribute, TObjectReferenceAttribute)
public:
  using TObjectReferenceAttribute::TObjectReferenceAttribute;
  ~TObjectReferenceSlaveAttribute() override;

  TObjectReferenceAttribute* GetMasterAttribute() const { return FMasterAttribute; }
  // nil detaches and gives the master its former OnChange back.
  void SetMasterAttribute(TObjectReferenceAttribute* Master);

private:
  void HandleMasterAttributeObjectChanged(TObject* Sender);

  TObjectReferenceAttribute* FMasterAttribute = nullptr;
  std::function<void(TObject* Sender)> FSavedMasterOnChange;
  // A master freed first is forgotten, not touched again.
  TFlashElementStateSubscriber* FMasterWatch = nullptr;
};

class TObjectAttribute : public TCustomObjectAttribute, public IFlashObjectSource {
  QVA_CLASS(TObjectAttribute, TCustomObjectAttribute)
public:
  TObjectAttribute();
  TObjectAttribute(TAttributeManager* AManager, const std::string& AName, const std::string& AText = "",
                   bool AProgrammable = false);
  ~TObjectAttribute() override;

  // The owned object; a pending record of the XML loader is loaded into it
  // first.
  TCustomFlashObject* GetFlashObject() override;
  // The former object is freed.
  void SetFlashObject(TCustomFlashObject* Object) override;
  // The loader's record for the owned object: loaded on first read.
  void SetSessionID(TFlashWorkSpace* WorkSpace, int32_t SessionID);
  TCustomFlashObject* SourceObject(IFlashObject* Record) override;
  std::string GetAsString() override;
  std::string AsXML() override;
  // Empties the owned object and keeps it.
  void InternalClear() override;
  void MakeInitialised() override;
  void SetParent(TCustomFlashObject* AParent) override;
  std::string GetXMLReference() override { return std::string(); }

  TFlashObjectReference* GetReference() const { return FReference; }
  uint8_t GetLoadMode() const { return FLoadMode; }

private:
  void ReleasePendingRecord();

  TFlashObjectReference* FReference = nullptr;
  int32_t FPendingSessionID = 0;
  TFlashWorkSpace* FPendingWorkSpace = nullptr;
  uint8_t FLoadMode = 0;  // 0 direct, 1 resolving, 2 a record is pending
};
