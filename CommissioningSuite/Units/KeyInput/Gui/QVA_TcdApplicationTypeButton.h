// Drives one key's application button on the Vira Pro and QMX key panels:
// green for the primary application, dark green for the secondary, red for
// both; a click switches the key between primary and secondary. The button
// is locked while either application is the unused one at 255.
#pragma once

#include <functional>
#include <string>

#include "QVA_FlashComponent.h"
#include "QVA_TBaseObject.h"

class QObject;
class TFlashExpressionLink;
class TFlashLink;
class TFlashVrBitmapCaptionButton;
class TInputKey;
class TKelvoViraInputUnit;

class TcdApplicationTypeButton : public TObject {
  QVA_CLASS(TcdApplicationTypeButton, TObject)
public:
  TcdApplicationTypeButton(TFlashVrBitmapCaptionButton* Button, int KeyNumber, TFlashLink* UnitLink);
  ~TcdApplicationTypeButton() override;
  TcdApplicationTypeButton(const TcdApplicationTypeButton&) = delete;
  TcdApplicationTypeButton& operator=(const TcdApplicationTypeButton&) = delete;

  TKelvoViraInputUnit* GetUnit() const;
  TInputKey* GetKey() const;
  TFlashVrBitmapCaptionButton* Button() const { return FButton; }
  int KeyNumber() const { return FKeyNumber; }

  // Lock, hints and cursor from the unit's two applications.
  void RefreshAppType();
  // The key's state shown on the button.
  void HandleAppStateChange();
  // The button's state stored in the key.
  void HandleButtonAppStateChange();

  // The key's application state changed; the argument is this controller.
  std::function<void(TcdApplicationTypeButton* Sender)> OnApplicationStateChange;

private:
  TFlashVrBitmapCaptionButton* FButton;  // the key panel's
  int FKeyNumber;
  TComponent FLinks;
  TFlashLink* FUnitLink;  // the director's
  TFlashExpressionLink* FApplicationLink;
  TFlashExpressionLink* FApplication2Link;
  TFlashExpressionLink* FKeyLink;
  TFlashExpressionLink* FStateLink;
};
