// Binds the learn-mode check boxes of a unit's global page and listens on
// the server's event connection for the end of the unit's learn mode, when
// the unit's learned flag is read again. Host tabs of every family that
// learns embed it with the same two calls, Create and Initialise.
#pragma once

#include <QPointer>
#include <memory>

#include "QVA_FlashComponent.h"
#include "QVA_TBaseObject.h"

class QGroupBox;
class TFlashObjectExpressionLink;
class TKELVOUnit;
class TFlashObjectLink;
class TKelvoLearnUnit;
class TfrmUnitGlobalLearnMode;

// The watch each learn page keeps on its unit's server while it is open:
// Link (on the unit's "LearnedFlag") hears the flag the server reports, and
// the end of learn mode makes the unit read its learned flag again. The
// server holds one such handler, the last page's.
void WatchLearnedFlag(TFlashObjectExpressionLink* Link, TKELVOUnit* Unit);
void StopWatchingLearnedFlag(TFlashObjectExpressionLink* Link, TKELVOUnit* Unit);
// The unit reads its learned flag; a failure is reported.
void ReadLearnedFlag(TKELVOUnit* Unit);

class TcdUnitGlobalLearnMode : public TObject {
  QVA_CLASS(TcdUnitGlobalLearnMode, TObject)
public:
  TcdUnitGlobalLearnMode();
  ~TcdUnitGlobalLearnMode() override;
  TcdUnitGlobalLearnMode(const TcdUnitGlobalLearnMode&) = delete;
  TcdUnitGlobalLearnMode& operator=(const TcdUnitGlobalLearnMode&) = delete;

  void Initialise(QGroupBox* AHost, TKelvoLearnUnit* AUnit);

  TfrmUnitGlobalLearnMode* Form() const;
  TKelvoLearnUnit* Unit() const { return FUnit; }
  // The server said the unit's learn mode ended.
  void LearnModeFinished();

private:
  void SetupComponents();
  void PopulateComponents();
  void HookLearnModeEvents();
  void HandleLearnedFlagExpressionChange();

  QPointer<QGroupBox> FHost;
  TKelvoLearnUnit* FUnit = nullptr;  // not owned
  QPointer<TfrmUnitGlobalLearnMode> FForm;
  TComponent FLinks;
  TFlashObjectLink* FUnitLink = nullptr;
  std::unique_ptr<TFlashObjectExpressionLink> FLearnedFlagLink;
};
