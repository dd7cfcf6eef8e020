/*
 * Adapts the Vira dialog to a second set of unit classes, with its own form and key panel.
 * ValidateObject numbers the classes 1 to 18; types 1 to 13 are passed on as the Vira model index,
 * so layout and faceplate come from TddPadM8. Types 14 to 18 take both from the table here and
 * leave that index at 0. The two tables must therefore agree in order over their first thirteen
 * rows.
 */
#include "QVA_TddViraPro.h"

#include <array>

#include "QVA_Dialogs.h"
#include "QVA_Exception.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TcdViraInputKeys.h"
#include "QVA_TfrmKeyInputFaceplate.h"
#include "QVA_TfrmViraInputKeys.h"
#include "QVA_TfrmViraPro.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_UnitAddresses.h"

QVA_REGISTER_CLASS(TddViraPro);

namespace {

// Types up to this one are the Vira models, in the Vira dialog's order.
constexpr uint8_t LastViraModelType = 13;

struct TViraProModel {
  TClass Class;
  const char* Faceplate;  // the PADC range only
  // Read only for types 14 to 18; the 0 in the earlier rows is never used as a key count.
  int Keys;
};

const std::array<TViraProModel, 18>& ViraProModels() {
  static const std::array<TViraProModel, 18> models = {{
      {TPADA1::StaticClass(), "", 0},      {TPADAV2::StaticClass(), "", 0}, {TPADA3::StaticClass(), "", 0},
      {TPADAV4::StaticClass(), "", 0},     {TPADA6::StaticClass(), "", 0},  {TPADA8::StaticClass(), "", 0},
      {TPADB2::StaticClass(), "", 0},      {TPADB4::StaticClass(), "", 0},  {TPADB6::StaticClass(), "", 0},
      {TPADM2::StaticClass(), "", 0},      {TPADM4::StaticClass(), "", 0},  {TPADM6::StaticClass(), "", 0},
      {TPADM8::StaticClass(), "", 0},      {TPADC1::StaticClass(), "PAD1", 1},
      {TPADC2::StaticClass(), "PAD2", 2},  {TPADC4::StaticClass(), "PAD4", 4},
      {TPADCIR1::StaticClass(), "PADIR1", 4}, {TPADCIR4::StaticClass(), "PADIR4", 4},
  }};
  return models;
}

}  // namespace

TddViraPro::TddViraPro() = default;
TddViraPro::~TddViraPro() = default;

TfrmViraPro* TddViraPro::ViraProForm() const { return dynamic_cast<TfrmViraPro*>(Form); }

void TddViraPro::ValidateObject() {
  TObject* unit = GetKelvoUnit();
  for (size_t i = 0; i < ViraProModels().size(); ++i)
    if (unit && unit->ClassType()->InheritsFrom(ViraProModels()[i].Class)) {
      FModelType = static_cast<uint8_t>(i + 1);
      // TPADC4, for example, is type 16 and gets model index 0, so no Vira layout or faceplate is
      // applied to it.
      SetModelIndex(FModelType <= LastViraModelType ? FModelType : 0);
      return;
    }
  FModelType = 0;
  QVAError(IncompatibleObjectMessage);
  throw EDirectorFailed("Attempted to use dialog with incompatible object");
}

void TddViraPro::CreateForm() { Form = amgSkerry()->CreateForm<TfrmViraPro>(); }

void TddViraPro::InitialiseKeyPanel() {
  KeyPanel = TcdViraInputKeys::CreateInitialisedPro(KeysProFlatForm, KeyObject(), ViraProForm()->pnlNormal);
  KeyPanelForm = KeysProFlatForm;
}

void TddViraPro::InitialiseFormMode() {
  if (TfSkerryBaseGUI* form = BaseForm())
    if (form->IdentificationForm) form->IdentificationForm->Init(false, false, false, true);
  if (FModelType <= LastViraModelType) {
    TddPadM8::InitialiseFormMode();
    return;
  }
  const int keys = ViraProModels()[FModelType - 1].Keys;
  // Type 15 (TPADC2) has Keys = 2, so keys 1 and 2 show and 3 to 8 are hidden.
  for (int n = 1; n <= KeyCount; ++n) VisibleKey(n, n <= keys);
}

void TddViraPro::InitialiseGraphic() {
  if (FModelType > LastViraModelType) Faceplate->SetGraphic("UnitFaces", ViraProModels()[FModelType - 1].Faceplate);
  // Does nothing for types above 13, whose model index is 0, so the faceplate just set stays.
  TddPadM8::InitialiseGraphic();
}

void TddViraPro::SetValues() {
  TddPadM8::SetValues();
  QVAAssert(KeyObject() != nullptr, "FoundationObject not set");
  QVAAssert(ViraProForm() != nullptr, "ViraProForm not created");
}

void TddViraPro::AllowApplication1(TKELVOApplication* Application, bool& Allow) {
  TddViraProBASE::AllowApplication1(Application, Allow);
  // Runs after the base has decided and can only refuse, never allow what the base turned down.
  if (Application && Application->GetAddressAsInteger() == TriggerControlApplication) Allow = false;
}
