// The framework XML loader. The parse turns every element that stands for a
// model object into a light record (TFlashCachedObject) registered in the
// target's workspace; the root record is then applied to the target, while
// owned records wait, under their own session IDs, until something first
// asks the workspace for them. Large documents therefore build only the
// objects that are used.
//
// The reader is expat with external entities and document type declarations
// refused (documents come from the server and must never make the reader
// touch files or the network), sources are local files or text only, never
// URLs, and a source is bounded in size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "QVA_TFlashObject.h"
#include "QVA_TFlashWorkSpace.h"

class TManagedWorkSpace;
class TFrameXMLImporter;

// Larger sources are refused before they are read.
constexpr size_t MaxXMLSourceBytes = size_t{64} * 1024 * 1024;

class TFlashCachedObject : public TObject, public IFlashObject {
  QVA_CLASS(TFlashCachedObject, TObject)
public:
  TFlashCachedObject();

  // A value holding CR or LF is kept as its lines. A name seen before takes
  // the later value; "OID" also sets the record's identifier, once.
  void AddAttribute(const std::string& Name, const std::string& Value);
  // Raises when there is no attribute of that name (letter case ignored).
  std::string AttributeValue(const std::string& Name) const;
  // By position in the sorted name list.
  std::string AttributeValue(int Position) const;
  int AttributeCount() const { return static_cast<int>(FAttributeNames.size()); }
  const std::string& AttributeName(int Position) const { return FAttributeNames.at(static_cast<size_t>(Position)).first; }
  // An owned record (composite relation).
  void AddRelationToObject(const std::string& RelationName, TFlashCachedObject* Owned);
  // A reference text (aggregate relation).
  void AddRelationToObject(const std::string& RelationName, const std::string& ReferenceText);
  std::string CompositeRelationOID(int Position) const;
  void SetReference(const std::string& OID);
  void SetOwnderSessionID(int32_t SessionID);
  int32_t GetOwnerSessionID() const { return FOwnerSessionID; }
  const std::string& GetOwnerRelation() const { return FOwnerRelation; }
  void SetName(const std::string& Name) { FName = Name; }
  // Fills Target from this record (Owner becomes its parent when given); the
  // record is used up, whether the load succeeds or not.
  void LoadIntoFlashObject(TFlashObject* Target, TCustomFlashObject* Owner);

  // IFlashObject
  // Makes the real object through the owner's collection or object
  // attribute; the record is used up.
  TCustomFlashObject* GetFlashObject() override;
  int32_t GetSessionID() override { return FSessionID; }
  std::string GetOID() override { return FOID; }
  int32_t GetIndex() override { return FIndex; }
  void SetIndex(int32_t Index) override { FIndex = Index; }
  void UnLink() override {}
  std::string GetName() override { return FName; }
  TFlashWorkSpace* GetWorkSpace() override { return FWorkSpace; }
  void SetWorkSpace(TFlashWorkSpace* WorkSpace) override;
  // With the records it owns that were never made.
  void Delete() override;
  std::string AsXML() override;
  TObject* SelfObject() override { return this; }
  std::string GetCachedOID() override { return FCachedOID; }
  void SetCachedOID(const std::string& OID) override { FCachedOID = OID; }

private:
  friend class TFrameXMLImporter;
  ~TFlashCachedObject() override = default;
  struct TValue {
    std::string Text;
    std::vector<std::string> Lines;
    bool Multi = false;
  };
  // Leaves the workspace and frees the record alone (its owned records are
  // discarded by the caller).
  void Discard();
  void Release() { delete this; }
  TCustomFlashObject* FindCompositeSource(TCustomFlashObject* Owner, bool& FromCollection);
  // Deletes the owned records from Position on that are still records.
  void DeleteOwnedRecords(size_t Position);
  TFlashCachedObject* OwnedRecord(int32_t SessionID);

  std::vector<std::pair<std::string, int32_t>> FComposite;
  std::vector<std::pair<std::string, int>> FAttributeNames;
  std::vector<TValue> FAttributeValues;
  int32_t FSessionID;
  std::vector<std::pair<std::string, int>> FAggregate;
  std::vector<std::string> FReferences;
  std::string FOID;
  bool FOIDSet = false;
  int32_t FOwnerSessionID = 0;
  std::string FOwnerRelation;
  int32_t FIndex = -1;
  TFlashWorkSpace* FWorkSpace = nullptr;
  std::string FCachedOID;
  bool FDeleted = false;
  std::string FName;
};

enum TFrameXMLItemType : uint8_t {
  xitNone = 0,
  xitObject = 1,
  xitReference = 2,
  xitUndecided = 3,
  xitAttribute = 4,
  xitAggregate = 5,
  xitComposite = 6
};

// One open element.
class TFrameXMLStackItem : public TObject {
  QVA_CLASS(TFrameXMLStackItem, TObject)
public:
  explicit TFrameXMLStackItem(TFrameXMLImporter* AOwner);
  ~TFrameXMLStackItem() override;

  TFrameXMLItemType GetKind() const { return FKind; }
  // From xitNone, from xitUndecided, or xitAggregate to xitComposite only.
  // xitObject makes the item's record.
  void SetKind(TFrameXMLItemType Kind);
  // An undecided item becomes an object when asked.
  bool IsObject();
  const std::string& GetName() const { return FName; }
  void SetName(const std::string& Name);
  TFlashCachedObject* GetCachedObject() const { return FCachedObject; }
  void SetCachedObject(TFlashCachedObject* Cached);
  // Hands the record on.
  TFlashCachedObject* TakeCachedObject();

  std::string Value;
  TFrameXMLStackItem* Above = nullptr;
  TFrameXMLStackItem* Below = nullptr;
  // Popping this item pops the one below it as well.
  bool PopThrough = false;

private:
  TFrameXMLImporter* FOwner;
  TFrameXMLItemType FKind = xitNone;
  std::string FName;
  TFlashCachedObject* FCachedObject = nullptr;
};

// One load's parse.
class TFrameXMLImporter : public TObject {
  QVA_CLASS(TFrameXMLImporter, TObject)
public:
  explicit TFrameXMLImporter(IFlashObjectList* AList);
  ~TFrameXMLImporter() override;
  TFrameXMLImporter(const TFrameXMLImporter&) = delete;
  TFrameXMLImporter& operator=(const TFrameXMLImporter&) = delete;

  void InternalLoadFromXML(const std::string& Source, TXMLStreamMethod Method);
  // The reader's events.
  void OnStartElement(const std::string& Name);
  void OnEndElement();
  void OnXMLChars(const char* Chars, int Length);
  // Discards the open elements with their records.
  void Clear();
  TFlashCachedObject* GetResult() const { return FResult; }
  TFrameXMLStackItem* GetCurrent() const { return FCurrent; }

private:
  void CreateRoot();
  void AddItem();
  void Pop();
  void HandleReference(TFrameXMLStackItem* E);
  void Parse(const char* Data, size_t Length);
  // Records of a rejected document leave the workspace.
  void DiscardHanded();

  IFlashObjectList* FList;
  TFrameXMLStackItem* FRoot = nullptr;
  TFrameXMLStackItem* FCurrent = nullptr;
  TFlashCachedObject* FResult = nullptr;
  std::vector<TFlashCachedObject*> FHanded;
  std::exception_ptr FHandlerError;
};

class TFrameXMLLoader : public TObject {
  QVA_CLASS(TFrameXMLLoader, TObject)
public:
  explicit TFrameXMLLoader(TManagedWorkSpace* AWorkSpace);
  void LoadXMLintoObject(TFlashObject* Object, const std::string& Source, TXMLStreamMethod Method);

private:
  TManagedWorkSpace* FWorkSpace;
};
