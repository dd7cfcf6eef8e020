// Flash handles: cursors onto the model. A handle holds a root element and,
// for a collection or a list of enumerated values, an item index into it;
// it reports changes of the element it points at, of the list and of the
// index. A handle may follow another so that several controllers share one
// list and one selection.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "QVA_FlashElement.h"
#include "QVA_FlashExpression.h"

class TFlashHandle;
class TFlashHandleFollower;
class TFlashElementStateSubscriber;

// (Sender, FlashElement)
using TFlashElementChangeEvent = std::function<void(TObject* Sender, TFlashElement* FlashElement)>;
using TFlashHandleChangeEvent = std::function<void(TFlashHandle* FlashHandle)>;

enum TFlashHandleSortStyle : uint8_t { fssNone = 0, fssAscending = 1, fssDescending = 2 };

class TFlashHandle : public TObject {
  QVA_CLASS(TFlashHandle, TObject)
public:
  TFlashHandle() = default;
  // Followers forget this handle first.
  ~TFlashHandle() override;
  TFlashHandle(const TFlashHandle&) = delete;
  TFlashHandle& operator=(const TFlashHandle&) = delete;

  virtual int GetCount() = 0;
  virtual TFlashElement* GetCurrentElement() = 0;
  virtual int GetItemIndex() = 0;
  virtual TFlashElement* GetItems(int Index) = 0;
  virtual TFlashElement* GetRootElement() = 0;
  virtual void SetItemIndex(int Index) = 0;
  virtual void SetItems(int Index, TFlashElement* Element) = 0;
  virtual void SetRootElement(TFlashElement* Element) = 0;
  // The root itself when AsList, otherwise the selected item.
  virtual TFlashElement* GetFollowedElement(bool AsList) = 0;
  // Recomputes and reports, as a change of the root does.
  virtual void Changed() = 0;
  virtual int IndexOf(TFlashElement* Element) = 0;

  void RegisterFollower(TFlashHandleFollower* Follower);
  void UnRegisterFollower(TFlashHandleFollower* Follower);

  // Owners clear it before tearing the handle or its element down.
  bool Notifying = true;

  TFlashElementChangeEvent OnFlashElementDestroyed;
  TFlashHandleChangeEvent OnFlashListChanged;
  TFlashHandleChangeEvent OnFlashListItemIndexChanged;
  TExpressionValueChangeEvent OnFlashValueChanged;
  TFlashElementChangeEvent OnRootElementDestroyed;

protected:
  std::vector<TFlashHandleFollower*> FFollowers;
};

// Relays what a followed handle reports to the handle that owns it.
class TFlashHandleFollower : public TObject {
  QVA_CLASS(TFlashHandleFollower, TObject)
public:
  explicit TFlashHandleFollower(TFlashHandle* AOwner);
  ~TFlashHandleFollower() override;
  TFlashHandleFollower(const TFlashHandleFollower&) = delete;
  TFlashHandleFollower& operator=(const TFlashHandleFollower&) = delete;

  TFlashHandle* GetFlashHandle() const { return FFlashHandle; }
  void SetFlashHandle(TFlashHandle* Handle);
  TFlashHandle* GetOwner() const { return FOwner; }

  void CurrentElementChanged(TFlashElement* Element);
  void ListChanged();
  void ListItemIndexChanged();
  void RootElementChanged(TFlashElement* Element);
  void FollowedHandleIsBeingDestroyed();

private:
  TFlashHandle* FFlashHandle = nullptr;
  TFlashHandle* FOwner;
};

class TFlashTrackedHandle : public TFlashHandle {
  QVA_CLASS(TFlashTrackedHandle, TFlashHandle)
public:
  TFlashTrackedHandle();
  ~TFlashTrackedHandle() override;

  int GetCount() override;
  TFlashElement* GetCurrentElement() override;
  int GetItemIndex() override;
  // Positions follow the sort style; without one they are item numbers.
  TFlashElement* GetItems(int Index) override;
  TFlashElement* GetRootElement() override;
  void SetItemIndex(int Index) override;
  // Always raises "Method call not yet implemented".
  void SetItems(int Index, TFlashElement* Element) override;
  void SetRootElement(TFlashElement* Element) override;
  TFlashElement* GetFollowedElement(bool AsList) override;
  void Changed() override { DoRootElementChanged(); }
  // The item number, whatever the sort style.
  int IndexOf(TFlashElement* Element) override;
  virtual TFlashElement* GetRealItems(int Index);

  void Update();
  void IndexList();
  TFlashHandleSortStyle GetSort() const { return FSortStyle; }
  void SetSort(TFlashHandleSortStyle Style);
  TFlashHandle* GetFollowedFlashHandle() const { return FFollower->GetFlashHandle(); }
  void SetFollowedFlashHandle(TFlashHandle* Handle);
  bool GetInFollowMode() const { return FFollower->GetFlashHandle() != nullptr; }

  void DoCurrentElementChanged();
  void DoListChanged();
  void DoListitemIndexChanged();
  void DoRootElementChanged();

private:
  bool RootIsList() const;
  void CurrentElementChanged();
  void CurrentElementDestroyed(TFlashElement* Element);
  void RootElementDestroyed(TFlashElement* Element);

  // (display text, item number)
  std::vector<std::pair<std::string, int>> FIndexList;
  TFlashElement* FCurrentElement = nullptr;
  TFlashElementStateSubscriber* FCurrentSubscriber;
  TFlashHandleFollower* FFollower;
  int FItemIndex = 0;
  TFlashElement* FRootElement = nullptr;
  TFlashElementStateSubscriber* FRootSubscriber;
  TFlashHandleSortStyle FSortStyle = fssNone;
};

// Every operation is the followed handle's; its reports reach this handle's
// own events.
class TFlashPassThruHandle : public TFlashHandle {
  QVA_CLASS(TFlashPassThruHandle, TFlashHandle)
public:
  explicit TFlashPassThruHandle(TFlashHandle* Handle);
  ~TFlashPassThruHandle() override;

  int GetCount() override;
  TFlashElement* GetCurrentElement() override;
  int GetItemIndex() override;
  TFlashElement* GetItems(int Index) override;
  TFlashElement* GetRootElement() override;
  void SetItemIndex(int Index) override;
  void SetItems(int Index, TFlashElement* Element) override;
  void SetRootElement(TFlashElement* Element) override;
  TFlashElement* GetFollowedElement(bool AsList) override;
  void Changed() override;
  int IndexOf(TFlashElement* Element) override;

  TFlashHandle* GetFollowedHandle() const { return FFollower->GetFlashHandle(); }

private:
  TFlashHandle* Followed() const;
  TFlashHandleFollower* FFollower;
};
