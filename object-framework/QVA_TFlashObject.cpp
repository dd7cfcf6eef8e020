/*
 * Adds identifiers, workspace registration and XML streaming to the core object. The identifier
 * comes from the workspace, so it is made in the constructor when a workspace is known and
 * otherwise in CreateComplete. Registration follows once the object is complete and is undone in
 * the destructor. Saving puts the XML header before the object's own XML; loading hands text or a
 * file to a loader bound to the object's managed workspace.
 */
#include "QVA_TFlashObject.h"

#include <fstream>

#include "QVA_FlashAttribute.h"
#include "QVA_FlashCollection.h"
#include "QVA_FlashOID.h"
#include "QVA_FlashWorkSpaces.h"
#include "QVA_FrameXMLLoader.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"

namespace {
// Lines split at CR LF, CR or LF.
}  // namespace

// ---------------------------------------------------------------------------
// TFoundationObject

TFoundationObject::TFoundationObject(TFlashWorkSpace* AWorkSpace) : TCustomFlashObject(AWorkSpace) {
  if (GetWorkSpace()) {
    MakeOID();
    // Overrides of InitialiseOID cannot run during this constructor, so the derived constructors
    // repeat their own share of it on FOID.
    if (FOID) TFoundationObject::InitialiseOID(FOID);
  }
}

TFoundationObject::~TFoundationObject() {
  BeforeDestruction();
  // The identifier goes with the attribute manager; it must not call back
  // into an object that is half gone.
  if (FOID) FOID->OnAttributeChange = nullptr;
}

void TFoundationObject::MakeOID() {
  // Needs a workspace. NewOID may return null, and the object then lives without an identifier.
  FOID = GetWorkSpace()->NewOID(this);
  // Always the first attribute, and so the default one.
  if (FOID) FOID->SetAttributeManager(GetAttributeManager(), 0);
}

void TFoundationObject::InitialiseOID(TOIDAttribute* OID) {
  OID->Stored = false;
  OID->OnAttributeChange = [this](TObject* Sender) { OIDChanged(Sender); };
}

void TFoundationObject::CreateComplete() {
  TCustomFlashObject::CreateComplete();
  // If no default is found either, the null fails the assertion in SetWorkSpace, so no object
  // completes without a workspace.
  if (!GetWorkSpace()) SetWorkSpace(DefaultWorkSpace(this));
  // Skips an identifier the constructor already made; here the virtual InitialiseOID reaches the
  // most derived class.
  if (!FOID) {
    MakeOID();
    if (FOID) InitialiseOID(FOID);
  }
}

std::string TFoundationObject::GetOID() { return FOID ? FOID->GetAsString() : std::string(); }

void TFoundationObject::OIDChanged(TObject*) {
  if (TFlashWorkSpace* ws = GetWorkSpace()) ws->FlashObjectChangedOID(this);
}

void TFoundationObject::GetDefaultRepresentation(std::string& Text) {
  TAttributeManager* m = GetAttributeManager();
  const int32_t d = m->GetDefaultAttribute();
  // With 3 attributes, 0 to 2 are usable; -1 or 3 falls back to the class name and the object's
  // address in decimal, a text that differs between runs.
  if (d < 0 || d >= m->GetCount())
    Text = ClassName() + ":" + IntToStr(static_cast<int64_t>(reinterpret_cast<uintptr_t>(this)));
  else
    Text = m->GetItem(d)->AsString();
}

std::string TFoundationObject::XMLRepresentation() {
  std::string r;
  const std::string attributes = Trim(GetAttributeManager()->AsXML());
  const std::string collections = Trim(GetCollectionManager()->AsXML());
  if (!attributes.empty()) r = attributes;
  // The line break goes in only between two non-empty parts, so an object with no content returns
  // an empty body and AsXML writes its short form.
  if (!collections.empty()) r += (r.empty() ? "" : "\r\n") + collections;
  return r;
}

std::string TFoundationObject::InternalSaveToXML() {
  if (GetName().empty()) throw EFlashObjectToXMLError("Foundation Object has no name, unable to stream to XML");
  std::vector<std::string> lines = SplitLines(AsXML());
  // Walks backwards because each line is put at the front: for header lines A and B before X, B
  // gives B X, then A gives A B X.
  for (int i = XMLHeader.Count() - 1; i >= 0; --i) lines.insert(lines.begin(), XMLHeader[i]);
  std::string r;
  for (size_t i = 0; i < lines.size(); ++i) r += (i ? "\r\n" : "") + lines[i];
  return Trim(r);
}

void TFoundationObject::InternalSaveToXmlFile(const std::string& FileName) {
  const std::string text = InternalSaveToXML() + "\r\n";
  // Binary mode keeps the CR LF pairs as they are; text mode on Windows would write CR CR LF.
  std::ofstream f(FileName, std::ios::binary | std::ios::trunc);
  if (!f) throw EInOutError("Cannot create file \"" + FileName + "\"");
  f.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closed before the last check, so a failure while flushing the buffer is reported as well.
  f.close();
  if (!f) throw EInOutError("Cannot write file \"" + FileName + "\"");
}

std::string TFoundationObject::SaveToXMLString() { return InternalSaveToXML(); }
void TFoundationObject::StreamToXmlFile(const std::string& FileName) { InternalSaveToXmlFile(FileName); }
void TFoundationObject::LoadFromXMLString(const std::string& Text) { InternalLoadFromXML(Text, xsmString); }
void TFoundationObject::StreamInFromXMLString(const std::string& Text) { InternalLoadFromXML(Text, xsmString); }
void TFoundationObject::StreamInFromXML(const std::string& FileName) { InternalLoadFromXML(FileName, xsmFile); }

// Source is the XML itself for xsmString and a file name for xsmFile. The object must be a
// TFlashObject, although the method belongs to its base.
void TFoundationObject::InternalLoadFromXML(const std::string& Source, TXMLStreamMethod Method) {
  auto* ws = dynamic_cast<TManagedWorkSpace*>(GetWorkSpace());
  QVAAssert(ws != nullptr, "XML can only be loaded into an object of a managed workspace");
  auto* target = dynamic_cast<TFlashObject*>(this);
  QVAAssert(target != nullptr, "Can't load XML into a nil object");
  TFrameXMLLoader loader(ws);
  loader.LoadXMLintoObject(target, Source, Method);
}

// ---------------------------------------------------------------------------
// TFlashObject

TFlashObject::TFlashObject(TFlashWorkSpace* AWorkSpace) : TFoundationObject(AWorkSpace) {
  // The base constructor could not reach this class's InitialiseOID, so the link is set here.
  if (FOID) FOID->IdentifiedObject = this;
}

TFlashObject::~TFlashObject() {
  BeforeDestruction();
  // An object destroyed before it was completed never registered. Leaving the workspace here,
  // before the base destructors run, means the identifier still exists.
  if (FRegistered)
    if (TFlashWorkSpace* ws = TCustomFlashObject::GetWorkSpace()) ws->UnRegisterFlashObject(this);
  FRegistered = false;
}

void TFlashObject::InitialiseOID(TOIDAttribute* OID) {
  TFoundationObject::InitialiseOID(OID);
  OID->IdentifiedObject = this;
}

void TFlashObject::CreateComplete() {
  TFoundationObject::CreateComplete();
  // Set only after the base has made the identifier, so the workspace never registers an object
  // still waiting for one.
  FComplete = true;
  RegisterWithWorkSpace();
}

void TFlashObject::SetWorkSpace(TFlashWorkSpace* AWorkSpace) {
  TFoundationObject::SetWorkSpace(AWorkSpace);
  // Before completion the workspace is only stored, and CreateComplete registers later.
  if (FComplete) RegisterWithWorkSpace();
}

void TFlashObject::RegisterWithWorkSpace() {
  TFlashWorkSpace* ws = TCustomFlashObject::GetWorkSpace();
  if (!ws || FRegistered) return;
  ws->RegisterFlashObject(this);
  // Set after the call returns, so a registration that raises is not undone by the destructor.
  FRegistered = true;
}

// ---------------------------------------------------------------------------
// TIdentifiableObject

TIdentifiableObject::TIdentifiableObject(TFlashWorkSpace* AWorkSpace) : TFlashObject(AWorkSpace) {
  // The base constructor has set Stored to false; this turns it on when the identifier was made
  // early.
  if (FOID) FOID->Stored = true;
}

void TIdentifiableObject::InitialiseOID(TOIDAttribute* OID) {
  TFlashObject::InitialiseOID(OID);
  // Covers an identifier made in CreateComplete, and must follow the base call, which sets Stored
  // to false.
  OID->Stored = true;
}
