/*
 * Keeps the area group of an input unit on its primary application and turns the status report
 * interval into text and back. A change of application arrives in ApplicationChanged, which moves
 * the area group only once CreateComplete has marked the unit constructed. The two text functions
 * stand apart from the class and share the "<Never>" text for 0.
 */
#include "QVA_TKelvoInputUnit.h"

#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"

QVA_UNIT_CONSTRUCTOR(TKelvoInputUnit);
QVA_REGISTER_CLASS(TKelvoInputUnit);

namespace {
const char* const NeverText = "<Never>";
const char* const SecondsText = " secs";
}  // namespace

TKelvoInputUnit::TKelvoInputUnit(TFlashWorkSpace* AWorkSpace) : TKelvoLearnUnit(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  AreaGroup = new TObjectReferenceAttribute(am, "AreaGroup");
  StatusReportInterval = new TIntegerAttribute(am, "StatusReportInterval");
}

TKelvoInputUnit::~TKelvoInputUnit() { BeforeDestruction(); }

void TKelvoInputUnit::CreateComplete() {
  TKelvoLearnUnit::CreateComplete();
  // Set last, so that a change of application during the inherited CreateComplete does not yet
  // move the area group.
  FConstructed = true;
}

TKelvoGroup* TKelvoInputUnit::GetAreaGroup() { return dynamic_cast<TKelvoGroup*>(AreaGroup->GetFlashObject()); }
void TKelvoInputUnit::SetAreaGroup(TKelvoGroup* Value) { AreaGroup->SetFlashObject(Value); }

TKELVOApplication* TKelvoInputUnit::ApplicationByType(bool Secondary) {
  return Secondary ? GetApplication2Object() : GetApplicationObject();
}

void TKelvoInputUnit::ApplicationChanged() {
  TKelvoLearnUnit::ApplicationChanged();
  if (GetIsLive() && GetApplicationObject()) RefreshAreaGroupFromApplication();
}

void TKelvoInputUnit::RefreshAreaGroupFromApplication() {
  TKELVOApplication* application = GetApplicationObject();
  if (!application) return;
  TKelvoGroup* current = GetAreaGroup();
  // A unit without an area group takes 255 and so ends up with that group of the application, not
  // with none.
  const int32_t address = current ? current->GetAddressAsInteger() : 255;
  SetAreaGroup(application->Groups->FindGroupByAddress(address, true));
}

bool TKelvoInputUnit::DecideCreateApplicationGroups() {
  bool create = true;
  if (OnUnitDecisionCreateApplicationGroups) OnUnitDecisionCreateApplicationGroups(this, create);
  return create;
}

std::string StatusReportIntegerToString(int32_t Seconds) {
  if (Seconds == 0) return NeverText;
  if (Seconds == 1 || Seconds == 2) Seconds = 3;
  return IntToStr(Seconds) + SecondsText;
}

int32_t StatusReportStringToInteger(const std::string& Text) {
  if (Text == NeverText) return 0;
  size_t start = Text.find_first_not_of(' ');
  if (start == std::string::npos) return 0;
  // In "300 secs" the word runs from 0 to the space at 3 and gives 300; a word with no space after
  // it is taken to the end of the text.
  const size_t end = Text.find(' ', start);
  int32_t value = 0;
  if (!TryStrToInt(Text.substr(start, end == std::string::npos ? std::string::npos : end - start), value)) return 0;
  return value;
}
