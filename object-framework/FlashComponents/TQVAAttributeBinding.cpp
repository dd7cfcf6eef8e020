/*
 * Ties a control to one attribute through a subscriber that sorts incoming messages into destroy
 * notices and changes. A deferred control answers a change with MarkDirty, which dirties its
 * control element, and the element's OnUpdate later runs the refresh. Without deferral no element
 * is made and MarkDirty does nothing.
 */
#include "TQVAAttributeBinding.h"

#include <QWidget>

#include "QVA_FlashElementState.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TGuiController.h"

TQVAAttributeBinding::TQVAAttributeBinding(QWidget* Control, bool Deferred, std::function<void()> OnChanged,
                                           std::function<void()> OnDestroyed, std::function<void()> OnUpdate)
    : FControl(Control) {
  FSubscriber = std::make_unique<TFlashElementStateSubscriber>(
      nullptr, false,
      [Changed = std::move(OnChanged), Destroyed = std::move(OnDestroyed)](TObject*, TObject*, TMessageResult*,
                                                                             TClass Kind) {
        // Each message kind other than the destroy notice counts as a change.
        if (Kind == TObjectDestroyedMessage::StaticClass())
          Destroyed();
        else
          Changed();
      });
  if (Deferred) {
    FControlElement = std::make_unique<TControlElement>();
    FControlElement->OnUpdate = [Update = std::move(OnUpdate)](TObject*) { Update(); };
  }
}

TQVAAttributeBinding::~TQVAAttributeBinding() = default;

void TQVAAttributeBinding::Bind(TQVAAttribute* Attribute, bool AutoDisable) {
  FAttribute = Attribute;
  if (Attribute) {
    FSubscriber->SetObservedObject(Attribute);
    FSubscriber->Subscribe();
  } else {
    // Unsubscribes while the subscriber still has the old object, the reverse of the binding order
    // above.
    FSubscriber->Unsubscribe();
    FSubscriber->SetObservedObject(nullptr);
  }
  if (AutoDisable) FControl->setEnabled(Attribute != nullptr);
}

void TQVAAttributeBinding::MarkDirty() {
  if (FControlElement) FControlElement->Dirty();
}

TCustomFlashObject* TQVAAttributeBinding::HeldObject(TQVAAttribute* Attribute) {
  auto* a = dynamic_cast<TCustomObjectAttribute*>(Attribute);
  return a ? a->GetFlashObject() : nullptr;
}
