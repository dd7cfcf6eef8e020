// What every attribute-aware control holds: the bound attribute, the
// subscriber that hears its change and destroy notices, and, for controls
// whose refresh waits for the GUI update lock, their control element.
#pragma once

#include <functional>
#include <memory>

class QWidget;
class TQVAAttribute;
class TCustomFlashObject;
class TControlElement;
class TFlashElementStateSubscriber;

class TQVAAttributeBinding {
public:
  // Deferred: a change marks the control element dirty instead of
  // refreshing at once.
  TQVAAttributeBinding(QWidget* Control, bool Deferred, std::function<void()> OnChanged,
                       std::function<void()> OnDestroyed, std::function<void()> OnUpdate);
  ~TQVAAttributeBinding();
  TQVAAttributeBinding(const TQVAAttributeBinding&) = delete;
  TQVAAttributeBinding& operator=(const TQVAAttributeBinding&) = delete;

  TQVAAttribute* GetAttribute() const { return FAttribute; }
  // Steps 1 to 3 of binding: store, (un)subscribe, enable or disable.
  void Bind(TQVAAttribute* Attribute, bool AutoDisable);
  // The refresh after a change: at once, or when the GUI lock allows.
  void MarkDirty();

  // The model object an object or reference attribute holds; nil otherwise.
  static TCustomFlashObject* HeldObject(TQVAAttribute* Attribute);

private:
  QWidget* FControl;
  TQVAAttribute* FAttribute = nullptr;
  std::unique_ptr<TFlashElementStateSubscriber> FSubscriber;
  std::unique_ptr<TControlElement> FControlElement;
};
