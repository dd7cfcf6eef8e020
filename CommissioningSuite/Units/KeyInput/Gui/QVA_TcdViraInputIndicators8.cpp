#include "QVA_TcdViraInputIndicators8.h"

#include "QVA_FlashController.h"
#include "QVA_MicroButtons.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TfrmViraInputIndicators8.h"

QVA_REGISTER_CLASS(TcdViraInputIndicators8);

TcdViraInputIndicators8::TcdViraInputIndicators8()
    : FApplicationLink(new TFlashExpressionLink(&FLinks)), FUnitLink(new TFlashObjectLink(&FLinks)) {}

TcdViraInputIndicators8::~TcdViraInputIndicators8() {
  UnhookEventHandlers();
  delete FGroupButtons.data();
  FKeyLinks.Destroying();
  FLinks.Destroying();
}

TfrmViraInputIndicators8* TcdViraInputIndicators8::Form() const { return FForm; }

void TcdViraInputIndicators8::Initialise(TfrmViraInputIndicators8* Form, TKelvoViraInputUnit* Unit) {
  FForm = Form;
  FUnit = Unit;
  InitialiseFormAsTab(FForm);
}

void TcdViraInputIndicators8::UnhookEventHandlers() {}
void TcdViraInputIndicators8::HandleGridCanEditCell(int, int, bool&) {}
void TcdViraInputIndicators8::HandleGridGetEditorType(int, int, TGridEditorType&) {}
void TcdViraInputIndicators8::HandleGridComboChange(int, int, int) {}
void TcdViraInputIndicators8::HandleGridGetDisplText(int, int, std::string&) {}
bool TcdViraInputIndicators8::HandleIndicatorGroupComboIncludeItem(TCustomFlashObject*) { return true; }
