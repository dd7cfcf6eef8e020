/*
 * Keeps a button and one key's application state in step, in both directions. Expression links on
 * the unit watch its two applications and the key's state: a changed application renews the lock,
 * hints and cursor, while a changed state is shown on the button. A change made on the button goes
 * the other way and is stored in the key. The unit and key are looked up through the links at each
 * use, so the handlers do nothing while either is absent.
 */
#include "QVA_TcdApplicationTypeButton.h"

#include <QPixmap>

#include "QVA_FlashController.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoViraInputUnit.h"
#include "TFlashVrBitmapCaptionButton.h"

QVA_REGISTER_CLASS(TcdApplicationTypeButton);

namespace {

constexpr int32_t UnusedApplication = 255;

QPixmap ButtonPicture(const char* Name) {
  // A missing graphic gives an empty pixmap. The pixmap is a converted copy of the image.
  QImage* image = ImageFactory().FindGraphic("ButtonIcons", Name);
  return image ? QPixmap::fromImage(*image) : QPixmap();
}

// The link belongs to Owner and its expression is evaluated from Root. The caller still has to
// call Loaded on it.
TFlashExpressionLink* NewLink(TComponent* Owner, TFlashLink* Root, const std::string& Expression) {
  auto* link = new TFlashExpressionLink(Owner);
  link->GetFlashController()->SetRootLink(Root);
  link->GetFlashController()->SetExpression(Expression);
  return link;
}

std::string TextOf(TKELVOApplication* Application) {
  std::string text;
  Application->GetDefaultRepresentation(text);
  return text;
}

// The expression may end at a reference attribute, which is followed to its object, or at the
// application itself. An unresolved link or another type gives nullptr.
TKELVOApplication* LinkedApplication(TFlashExpressionLink* Link) {
  TFlashHandle* handle = Link->GetHandle();
  TFlashElement* element = handle ? handle->GetCurrentElement() : nullptr;
  if (auto* reference = dynamic_cast<TObjectReferenceAttribute*>(element))
    return dynamic_cast<TKELVOApplication*>(reference->GetFlashObject());
  return dynamic_cast<TKELVOApplication*>(element);
}

}  // namespace

TcdApplicationTypeButton::TcdApplicationTypeButton(TFlashVrBitmapCaptionButton* Button, int KeyNumber,
                                                   TFlashLink* UnitLink)
    : FButton(Button), FKeyNumber(KeyNumber), FUnitLink(UnitLink) {
  FApplicationLink = NewLink(&FLinks, UnitLink, "ApplicationObject");
  FApplication2Link = NewLink(&FLinks, UnitLink, "Application2Object");
  // Keys are numbered from 1 but the collection from 0, so key 1 is "InputKeys[0]".
  FKeyLink = NewLink(&FLinks, UnitLink, "InputKeys[" + std::to_string(KeyNumber - 1) + "]");
  // Rooted in the key's link rather than the unit's, so FKeyLink has to be made first.
  FStateLink = NewLink(&FLinks, FKeyLink, "ApplicationState");
  const auto refresh = [this](TObject*, TFlashElement*, const std::string&) { RefreshAppType(); };
  FApplicationLink->OnValueChange = refresh;
  FApplication2Link->OnValueChange = refresh;
  FStateLink->OnValueChange = [this](TObject*, TFlashElement*, const std::string&) { HandleAppStateChange(); };
  // Loaded comes after the handlers are set, so a value reported from here on is not missed.
  for (TFlashExpressionLink* link : {FApplicationLink, FApplication2Link, FKeyLink, FStateLink}) link->Loaded();

  FButton->HintTrue = "Secondary Application";
  FButton->HintFalse = "Primary Application";
  FButton->HintQuantum = "Multiple Applications";
  FButton->SetGlyphFalse(ButtonPicture("RndLtGrn"));
  FButton->SetGlyphFalseLocked(ButtonPicture("RndLtGrnDis"));
  FButton->SetGlyphTrue(ButtonPicture("RndDkGrn"));
  FButton->SetGlyphTrueLocked(ButtonPicture("RndDkGrnDis"));
  FButton->SetGlyphQuantum(ButtonPicture("RndDkRed"));
  FButton->OnValueChange = [this](QObject*) { HandleButtonAppStateChange(); };
  // Sets the button's first appearance without relying on a report from the links.
  // OnApplicationStateChange cannot be set yet, so this first display is not announced to the
  // owner.
  RefreshAppType();
  HandleAppStateChange();
}

TcdApplicationTypeButton::~TcdApplicationTypeButton() {
  // The handlers capture this object, so they are removed before the links are torn down.
  for (TFlashExpressionLink* link : {FApplicationLink, FApplication2Link, FKeyLink, FStateLink})
    link->OnValueChange = nullptr;
  FLinks.Destroying();
}

TKelvoViraInputUnit* TcdApplicationTypeButton::GetUnit() const {
  TFlashHandle* handle = FUnitLink ? FUnitLink->GetHandle() : nullptr;
  return handle ? dynamic_cast<TKelvoViraInputUnit*>(handle->GetCurrentElement()) : nullptr;
}

TInputKey* TcdApplicationTypeButton::GetKey() const {
  TFlashHandle* handle = FKeyLink->GetHandle();
  return handle ? dynamic_cast<TInputKey*>(handle->GetCurrentElement()) : nullptr;
}

void TcdApplicationTypeButton::RefreshAppType() {
  if (!GetUnit()) return;
  TKELVOApplication* primary = LinkedApplication(FApplicationLink);
  TKELVOApplication* secondary = LinkedApplication(FApplication2Link);
  // On the unused application the key can only stay on the primary one.
  const bool locked = (primary && primary->GetAddressAsInteger() == UnusedApplication) ||
                      (secondary && secondary->GetAddressAsInteger() == UnusedApplication);
  std::string trueHint = secondary ? "Secondary Application : " + TextOf(secondary) : "Secondary Application";
  std::string falseHint = primary ? "Primary Application : " + TextOf(primary) : "Primary Application";
  // Joined before the click advice is added, so that the advice for each single state does not end
  // up inside the combined hint. A locked button gets no advice, as a click would change nothing.
  std::string quantumHint = falseHint + ", " + trueHint;
  if (!locked) {
    trueHint += ".  Click to change to Primary Application.";
    falseHint += ".  Click to change to Secondary Application.";
    quantumHint += ".  Double-click to change to Primary Application.";
  }
  FButton->HintTrue = trueHint;
  FButton->HintFalse = falseHint;
  FButton->HintQuantum = quantumHint;
  FButton->setCursor(locked ? Qt::ArrowCursor : Qt::PointingHandCursor);
  FButton->SetLocked(locked);
}

void TcdApplicationTypeButton::HandleAppStateChange() {
  TInputKey* key = GetKey();
  // Without a key the button keeps its last look and OnApplicationStateChange is not called.
  if (!key) return;
  const TKeyApplicationState state = key->GetApplicationState();
  FButton->SetActive(state == kaSecondary);
  FButton->SetQuantumized(state == kaBoth);
  if (OnApplicationStateChange) OnApplicationStateChange(this);
}

void TcdApplicationTypeButton::HandleButtonAppStateChange() {
  TInputKey* key = GetKey();
  if (!key) return;
  const bool active = FButton->GetActive();
  const bool quantum = FButton->GetQuantumized();
  key->SetApplicationState(active && quantum ? kaBoth : active ? kaSecondary : kaPrimary);
}
