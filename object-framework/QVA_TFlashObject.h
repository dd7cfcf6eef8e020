// Flash objects: the model object with its identifier attribute
// (TFoundationObject), its place in its workspace's object list
// (TFlashObject) and, for the model classes, a stored identifier
// (TIdentifiableObject). Objects are made with NewFlash<T>(...): they join
// their workspace when construction completes and leave it when freed.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_TCustomFlashObject.h"
#include "QVA_TFlashWorkSpace.h"
#include "QVA_TStringList.h"

class TOIDAttribute;

QVA_DECLARE_EXCEPTION(EFlashObjectToXMLError, EFlashError);

// How the loader is given its source.
enum TXMLStreamMethod : uint8_t { xsmFile = 0, xsmString = 1 };

class TFoundationObject : public TCustomFlashObject {
  QVA_CLASS(TFoundationObject, TCustomFlashObject)
public:
  // Without a workspace the identifier is made once the object is complete
  // and its workspace known (the workspace chosen depends on the final class).
  explicit TFoundationObject(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TFoundationObject() override;

  TOIDAttribute* Get_OID() const { return FOID; }
  std::string GetOID() override;
  virtual void OnLoadFinish() {}

  void GetDefaultRepresentation(std::string& Text) override;
  // The attribute block and the collection block, each trimmed, one line each.
  std::string XMLRepresentation() override;

  std::string SaveToXMLString();
  void StreamToXmlFile(const std::string& FileName);
  void LoadFromXMLString(const std::string& Text);
  void StreamInFromXMLString(const std::string& Text);
  // A local file; URLs are refused.
  void StreamInFromXML(const std::string& FileName);

  // Put before the object's XML by SaveToXMLString.
  TStringList XMLHeader;

protected:
  void CreateComplete() override;
  // Each class sets up its part of the identifier attribute; overrides call
  // the inherited one first.
  virtual void InitialiseOID(TOIDAttribute* OID);
  virtual void InternalLoadFromXML(const std::string& Source, TXMLStreamMethod Method);
  std::string InternalSaveToXML();
  void InternalSaveToXmlFile(const std::string& FileName);
  void OIDChanged(TObject* Sender);

  TOIDAttribute* FOID = nullptr;

private:
  void MakeOID();
};

class TFlashObject : public TFoundationObject, public IFlashObject {
  QVA_CLASS(TFlashObject, TFoundationObject)
public:
  explicit TFlashObject(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TFlashObject() override;

  // Joins the workspace at once when the object is already complete.
  void SetWorkSpace(TFlashWorkSpace* AWorkSpace) override;

  // IFlashObject
  TCustomFlashObject* GetFlashObject() override { return this; }
  using TCustomFlashObject::GetSessionID;
  int32_t GetSessionID() override { return TCustomFlashObject::GetSessionID(); }
  std::string GetOID() override { return TFoundationObject::GetOID(); }
  int32_t GetIndex() override { return FIndex; }
  void SetIndex(int32_t Index) override { FIndex = Index; }
  void UnLink() override { TFoundationObject::UnLink(); }
  using TFlashElement::GetName;
  std::string GetName() override { return TFlashElement::GetName(); }
  using TCustomFlashObject::GetWorkSpace;
  TFlashWorkSpace* GetWorkSpace() override { return TCustomFlashObject::GetWorkSpace(); }
  void Delete() override { Free(); }
  std::string AsXML() override { return TFoundationObject::AsXML(); }
  TObject* SelfObject() override { return this; }
  std::string GetCachedOID() override { return FCachedOID; }
  void SetCachedOID(const std::string& OID) override { FCachedOID = OID; }

  bool GetRegistered() const { return FRegistered; }

protected:
  void CreateComplete() override;
  void InitialiseOID(TOIDAttribute* OID) override;

private:
  void RegisterWithWorkSpace();

  int32_t FIndex = -1;
  std::string FCachedOID;
  bool FComplete = false;
  bool FRegistered = false;
};

// The model classes' base: the identifier is written to framework XML.
class TIdentifiableObject : public TFlashObject {
  QVA_CLASS(TIdentifiableObject, TFlashObject)
public:
  explicit TIdentifiableObject(TFlashWorkSpace* AWorkSpace = nullptr);

protected:
  void InitialiseOID(TOIDAttribute* OID) override;
};
