/*
 * Implements the shared behaviour of named, typed attributes and of the lists that hold them, plus
 * the conversions between loosely typed values and concrete ones. A text enters through
 * SetAsString, which here sends an empty one to Clear and the rest to the kind's
 * InternalSetAsString. Update brackets and change notices climb from the attribute to its manager
 * and on to the owning object, so several edits can be announced as one. Attributes made by type
 * come from a single factory, which must know a class for that type first.
 */
#include "QVA_FlashAttribute.h"

#include <cmath>
#include <mutex>

#include "QVA_AttributeReading.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_SysUtils.h"
#include "QVA_TCustomFlashObject.h"

namespace {
// Indexed by the numeric value of qvaAttrType, so the order must follow the enum. The factory also
// finds its classes by these names.
const char* const AttrTypeNames[] = {"catString", "catInteger", "catDate",    "catObject",
                                     "catFloat",  "catBoolean", "catMemo",    "catGUID"};
constexpr int RefusedValueMessage = 101000;
}  // namespace

std::string qvaAttrTypeAsString(qvaAttrType AType) {
  const auto i = static_cast<size_t>(AType);
  return i < std::size(AttrTypeNames) ? AttrTypeNames[i] : std::string();
}

std::string qvaCharReplace(const std::string& S, char C, char Replacement) {
  std::string r = S;
  for (char& ch : r)
    if (ch == C) ch = Replacement;
  return r;
}

// ---------------------------------------------------------------------------
// Variants

bool FlashVarIsNull(const TFlashVariant& V) { return std::holds_alternative<std::monostate>(V); }

std::string FlashVarToStr(const TFlashVariant& V) {
  if (auto* s = std::get_if<std::string>(&V)) return *s;
  if (auto* i = std::get_if<int32_t>(&V)) return IntToStr(*i);
  if (auto* d = std::get_if<double>(&V)) return FlashFloatToStr(*d);
  if (auto* b = std::get_if<bool>(&V)) return *b ? "True" : "False";
  return std::string();
}

// A double is rounded in the current rounding mode, by default with ties to even: 2.5 gives 2 and
// 3.5 gives 4. True gives -1, whereas TBooleanAttribute::AsInteger gives 1. Null gives 0.
int32_t FlashVarToInt(const TFlashVariant& V) {
  if (auto* s = std::get_if<std::string>(&V)) return StrToInt(*s);
  if (auto* i = std::get_if<int32_t>(&V)) return *i;
  if (auto* d = std::get_if<double>(&V)) return static_cast<int32_t>(std::nearbyint(*d));
  if (auto* b = std::get_if<bool>(&V)) return *b ? -1 : 0;
  return 0;
}

double FlashVarToFloat(const TFlashVariant& V) {
  if (auto* s = std::get_if<std::string>(&V)) return FlashStrToFloat(*s);
  if (auto* i = std::get_if<int32_t>(&V)) return *i;
  if (auto* d = std::get_if<double>(&V)) return *d;
  if (auto* b = std::get_if<bool>(&V)) return *b ? -1.0 : 0.0;
  return 0.0;
}

// Text other than True or False, in any letter case, must be a number: "2" gives true and "0"
// gives false, while an empty text raises EConvertError.
bool FlashVarToBool(const TFlashVariant& V) {
  if (auto* s = std::get_if<std::string>(&V)) {
    if (SameText(*s, "True")) return true;
    if (SameText(*s, "False")) return false;
    return FlashStrToFloat(*s) != 0.0;
  }
  if (auto* i = std::get_if<int32_t>(&V)) return *i != 0;
  if (auto* d = std::get_if<double>(&V)) return *d != 0.0;
  if (auto* b = std::get_if<bool>(&V)) return *b;
  return false;
}

// ---------------------------------------------------------------------------
// Exceptions

EFlashAttributeValidationException::EFlashAttributeValidationException(const std::string& AMessage)
    : EQVACustomDialogException(TContentStrings{AMessage}) {
  Message = AMessage;
  // Registers message 101000 when nobody has yet, and words the message by it.
  Initialize();
}

int32_t EFlashAttributeValidationException::GetErrorID() const { return RefusedValueMessage; }

TQVAError* EFlashAttributeValidationException::CreateQVAError() const {
  auto* e = new TQVAError();
  e->Number = GetQVAErrorID();
  e->HelpContext = RefusedValueMessage;
  e->Kind = mtError;
  e->Text = "%1";
  e->Title = "Entered value is not allowed";
  return e;
}

// ---------------------------------------------------------------------------
// TCustomFlashAttribute

void TCustomFlashAttribute::SetParent(TCustomFlashObject* AParent) { FParent = AParent; }

void TCustomFlashAttribute::SetFromXML(const std::string& Text) { SetAttributeAsRead(this, Text); }

// Text being read back may be longer than MaxLength and must still load. With a limit of 10, a
// string of 12 characters is stored whole, because 0 turns the length check off, and the limit is
// 10 again afterwards.
void SetAttributeAsRead(TCustomFlashAttribute* Attribute, const std::string& Text) {
  auto* limited = dynamic_cast<TQVAAttribute*>(Attribute);
  if (!limited || limited->MaxLength <= 0) {
    Attribute->SetAsString(Text);
    return;
  }
  // The limit is lifted for this one text and is back on every way out.
  struct TLimitBack {
    TQVAAttribute* Attribute;
    int32_t Limit;
    ~TLimitBack() { Attribute->MaxLength = Limit; }
  } back{limited, limited->MaxLength};
  limited->MaxLength = 0;
  Attribute->SetAsString(Text);
}

std::string TCustomFlashAttribute::AsXML() {
  return "<" + GetName() + ">" + XMLRepresentation() + "</" + GetName() + ">";
}

// ---------------------------------------------------------------------------
// TQVAAttribute

TQVAAttribute* TQVAAttribute::Create(TAttributeManager* AManager, const std::string& AName, qvaAttrType AType,
                                     const std::string& AText, bool AProgrammable) {
  TQVAAttribute* a = EnsureAttributeFactory()->MakeAttibute(AType);
  a->Setup(AManager, AName, AText, AProgrammable);
  return a;
}

void TQVAAttribute::Setup(TAttributeManager* AManager, const std::string& AName, const std::string& AText,
                          bool AProgrammable) {
  SetName(AName);
  CreationText = AText;
  SetAttributeManager(AManager);
  Programmable = AProgrammable;
  Stored = true;
}

// The attribute leaves its old list before it enters the new one, so within one manager AtIndex
// counts positions after the removal: moving the first of three attributes to index 2 puts it
// last. A null manager only detaches it.
void TQVAAttribute::SetAttributeManager(TAttributeManager* AManager, int AtIndex) {
  if (FAttributeManager) FAttributeManager->Extract(this);
  FAttributeManager = AManager;
  if (!FAttributeManager) return;
  if (AtIndex < 0)
    FAttributeManager->Add(this);
  else
    FAttributeManager->Insert(AtIndex, this);
}

// Being noreturn, this lets the base getters below end without a return value. A kind overrides
// the conversions it supports, and the others raise.
void TQVAAttribute::RaiseConversionFrom() const {
  throw EFlashAttributeException(Format("Error Converting from %s to %s",
                                        qvaAttrTypeAsString(FAttributeType).c_str(), "<Unspecified>"));
}

void TQVAAttribute::RaiseConversionTo() const {
  throw EFlashAttributeException(Format("Error Converting from %s to %s", "<Unspecified>",
                                        qvaAttrTypeAsString(FAttributeType).c_str()));
}

// Unlike the typed getters, this one answers null instead of raising.
TFlashVariant TQVAAttribute::GetValue() { return TFlashVariant(); }
bool TQVAAttribute::AsBoolean() { RaiseConversionFrom(); }
double TQVAAttribute::AsDate() { RaiseConversionFrom(); }
double TQVAAttribute::asFloat() { RaiseConversionFrom(); }
int32_t TQVAAttribute::AsInteger() { RaiseConversionFrom(); }
std::string TQVAAttribute::GetAsString() { RaiseConversionFrom(); }
void TQVAAttribute::InternalSetAsString(const std::string&) { RaiseConversionTo(); }

void TQVAAttribute::SetAsString(const std::string& Value) {
  if (Value.empty())
    Clear();
  else
    InternalSetAsString(Value);
}

std::string TQVAAttribute::XMLRepresentation() { return GetAsString(); }

void TQVAAttribute::BeginUpdate() {
  // The owner stays in an update as long as its attribute does, so it
  // announces once, when the outermost bracket closes.
  if (FAttributeManager) FAttributeManager->BeginUpdate();
  TCustomFlashAttribute::BeginUpdate();
}

void TQVAAttribute::EndUpdate() {
  // Read before the base call, because handlers run by the closing bracket may move the attribute,
  // and the manager that it belonged to until then must still get its EndUpdate.
  TAttributeManager* m = FAttributeManager;
  TCustomFlashAttribute::EndUpdate();
  if (m) m->EndUpdate();
}

// The manager hears of a change only when the attribute is live and outside every bracket. Edited
// is set regardless, so a change made inside a bracket is still marked for the agents.
void TQVAAttribute::Changed() {
  TCustomFlashAttribute::Changed();
  if (!GetUpdating() && GetState() == fosLive && FAttributeManager) FAttributeManager->Changed();
  Edited = true;
}

// The request climbs from attribute to manager to owner; the kinds call it before they read their
// field.
void TQVAAttribute::ResolveChange() {
  TCustomFlashAttribute::ResolveChange();
  if (FAttributeManager) FAttributeManager->ResolveChange();
}

// ---------------------------------------------------------------------------
// TFlashAttribute

TFlashAttribute::TFlashAttribute(TAttributeManager* AManager, const std::string& AName, const std::string& AText,
                                 bool AProgrammable) {
  Setup(AManager, AName, AText, AProgrammable);
}

TFlashAttribute::~TFlashAttribute() {
  BeforeDestruction();
  // Freed by someone other than its manager: the manager must not keep it.
  if (TAttributeManager* m = GetAttributeManager()) m->Extract(this);
}

void TFlashAttribute::Changed() {
  // Runs first, so Edited is set and the manager has been told by the time OnAttributeChange is
  // called.
  TQVAAttribute::Changed();
  // Inside an update bracket the change is announced once, when the
  // outermost bracket closes, not also on the way.
  if (!GetUpdating() && GetState() == fosLive && OnAttributeChange) OnAttributeChange(this);
}

// The value is copied as text, which lets the kinds differ as long as this one can parse it. An
// empty text clears the attribute, and a null element changes nothing.
void TFlashAttribute::SetFromElement(TFlashElement* Element) {
  if (Element) SetAsString(Element->GetAsString());
}

// ---------------------------------------------------------------------------
// Managers

void TFlashEntityManager::Changed() {
  TCustomObjectManager::Changed();
  if (FOwner) FOwner->Changed();
}

void TFlashEntityManager::ResolveChange() {
  if (FOwner) FOwner->ResolveChange();
}

void TAttributeManager::Add(TQVAAttribute* Attribute) {
  AddObject(Attribute);
  Attribute->SetParent(GetOwner());
  // A manager that was emptied holds -1 as its default index, so the first attribute to arrive
  // must set it back to 0.
  if (GetCount() == 1) SetDefaultAttribute(0);
  ValidateDefaultAttribute();
}

void TAttributeManager::Insert(int Index, TQVAAttribute* Attribute) {
  if (Index < 0 || Index > GetCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  FList.insert(FList.begin() + Index, Attribute);
  Attribute->SetParent(GetOwner());
  if (GetCount() == 1) SetDefaultAttribute(0);
  ValidateDefaultAttribute();
}

// Changes only the list: the attribute keeps its own manager pointer, which SetAttributeManager
// replaces right after this call. An attribute that is not in the list is ignored.
void TAttributeManager::Extract(TQVAAttribute* Attribute) {
  for (auto it = FList.begin(); it != FList.end(); ++it) {
    if (*it == Attribute) {
      FList.erase(it);
      break;
    }
  }
  ValidateDefaultAttribute();
}

// The default is a position, not a pointer. With three attributes and default 2, removing one
// lowers it to 1; an empty list gives -1.
void TAttributeManager::ValidateDefaultAttribute() {
  if (FDefaultAttribute > GetCount() - 1) FDefaultAttribute = GetCount() - 1;
}

TQVAAttribute* TAttributeManager::AttributeByName(const std::string& Name) const {
  const std::string upper = UpperCase(Name);
  for (TObject* o : FList) {
    auto* a = static_cast<TQVAAttribute*>(o);
    if (a && a->GetUpperName() == upper) return a;
  }
  return nullptr;
}

void TAttributeManager::Empty() {
  for (int i = 0; i < GetCount(); ++i) GetItem(i)->Clear();
}

std::string TAttributeManager::AsXML() {
  std::string r;
  for (int i = 0; i < GetCount(); ++i) {
    TQVAAttribute* a = GetItem(i);
    if (!a->Stored) continue;
    if (!r.empty()) r += "\r\n";
    r += Trim(a->AsXML());
  }
  return Trim(r);
}

void TAttributeManager::BeginUpdate() {
  // The owner's bracket opens first here and closes last in EndUpdate, so it encloses the
  // manager's own.
  if (GetOwner()) GetOwner()->BeginUpdate();
  TFlashEntityManager::BeginUpdate();
}

void TAttributeManager::EndUpdate() {
  TFlashEntityManager::EndUpdate();
  if (GetOwner()) GetOwner()->EndUpdate();
}

// ---------------------------------------------------------------------------
// Factory

void TAttributeFactory::RegisterAttributeType(TClass AClass, qvaAttrType AType) {
  // Only the class must be unique. Two classes may share a type, and FindClassForAttributeType
  // then returns the one registered first.
  for (auto& item : FItems)
    if (item.second == AClass) throw EAttributeFactoryError("Duplicate class");
  FItems.emplace_back(qvaAttrTypeAsString(AType), AClass);
}

// The built-in registrations cover neither catMemo nor catGUID, so asking for these raises until a
// class is registered. A string attribute becomes a memo through SetIsMemo instead.
TClass TAttributeFactory::FindClassForAttributeType(qvaAttrType AType) const {
  const std::string name = qvaAttrTypeAsString(AType);
  for (auto& item : FItems)
    if (SameText(item.first, name)) return item.second;
  throw EFlashAttributeException(Format("Attribute Type %s does not have a registered class", name.c_str()));
}

TQVAAttribute* TAttributeFactory::MakeAttibute(qvaAttrType AType) const {
  TClass c = FindClassForAttributeType(AType);
  TObject* o = c->Create();
  auto* a = dynamic_cast<TQVAAttribute*>(o);
  if (!a) {
    delete o;
    throw EAttributeFactoryError(c->ClassName() + " cannot be created as an attribute");
  }
  return a;
}

TAttributeFactory* EnsureAttributeFactory() {
  // The kinds live in this library, so they are registered with the factory
  // itself rather than by static registrars a linker might leave out.
  static TAttributeFactory* const factory = [] {
    // Static as well, so the returned address outlives the lambda. The language runs this
    // initialisation once, even when several threads make the first call together.
    static TAttributeFactory f;
    f.RegisterAttributeType(TStringAttribute::StaticClass(), catString);
    f.RegisterAttributeType(TIntegerAttribute::StaticClass(), catInteger);
    f.RegisterAttributeType(TDateAttribute::StaticClass(), catDate);
    f.RegisterAttributeType(TObjectAttribute::StaticClass(), catObject);
    f.RegisterAttributeType(TFloatAttribute::StaticClass(), catFloat);
    f.RegisterAttributeType(TBooleanAttribute::StaticClass(), catBoolean);
    return &f;
  }();
  return factory;
}
