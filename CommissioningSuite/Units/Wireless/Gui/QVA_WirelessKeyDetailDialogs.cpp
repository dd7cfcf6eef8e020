/*
 * Each helper builds its dialog as a local object, fills it from the request and runs it with
 * Execute. The helpers write dialog values into the request only after Execute returned true, so a
 * cancelled dialog leaves those fields as they were. ShowWirelessKeyDetailDialog picks the helper
 * by Request.Kind and passes its result on, which tells the caller whether there is anything to
 * take over.
 */
#include "QVA_WirelessKeyDetailDialogs.h"

#include "QVA_OrvinDetailDialogs.h"
#include "QVA_TKeyCommand.h"
#include "QVA_TOrvinMicroFunction.h"
#include "QVA_TcdWirelessInputUnitGroups.h"
#include "QVA_TfrmOrvinBlockDimmer.h"
#include "QVA_TfrmOrvinBlockIncrement.h"
#include "QVA_TfrmOrvinBlockPreset.h"
#include "QVA_TfrmOrvinBlockRamp.h"
#include "QVA_TfrmOrvinBlockTimer.h"
#include "QVA_TfrmOrvinControlEnable.h"
#include "QVA_TfrmOrvinKeyScene.h"

namespace {

bool ShowDimmer(TWirelessKeyDetailRequest& Request) {
  TfrmOrvinBlockDimmer form;
  form.Initialise(Request.DimmerMode, Request.Event, Request.MicroFunctionGroupType);
  SelectRampRate(form.cmbDataRampRate, Request.RampRate);
  if (!form.Execute()) return false;
  Request.RampRate = form.GetDataRampRate();
  return true;
}

bool ShowTimer(TWirelessKeyDetailRequest& Request) {
  TfrmOrvinBlockTimer form;
  form.SetTimerTypeEnable(Request.TimerTypeSelectable);
  form.SetTimerFunction(static_cast<TOrvinMicroFunctionGroupType>(Request.MicroFunctionGroupType));
  form.SetExpiryTime(Request.TimeSeconds);
  form.SetExpiryEvent(Request.Event);
  form.SetRecallPresetLevel(Request.RecallPercent);
  form.SetTargetLevel(Request.TargetPercent);
  if (!form.Execute()) return false;
  Request.TimeSeconds = form.GetExpiryTime();
  // The chosen function goes into a field of its own, so MicroFunctionGroupType still holds the
  // type the dialog was opened with.
  Request.TimerFunctionGroupType = form.GetTimerFunction();
  // An expiry command the dialog does not offer stays as it was.
  if (TOrvinMicroFunction* function = form.GetExpiryFunction())
    Request.ExpiryFunctionType = function->GetFunctionType();
  Request.RampRate = form.GetExpiryRampRate();
  Request.RecallPercent = form.GetRecallPresetLevel();
  Request.TargetPercent = form.GetTargetLevel();
  Request.IncrementPercent = form.GetIncrementAmount();
  return true;
}

bool ShowPreset(TWirelessKeyDetailRequest& Request) {
  TfrmOrvinBlockPreset form;
  form.SetPresetLevel(Request.LevelPercent);
  if (!form.Execute()) return false;
  Request.LevelPercent = form.GetPresetLevel();
  return true;
}

bool ShowRamp(TWirelessKeyDetailRequest& Request) {
  TfrmOrvinBlockRamp form;
  form.Initialise(Request.Event, Request.LevelPercent, Request.RampRate);
  if (!form.Execute()) return false;
  Request.LevelPercent = form.GetTargetLevel();
  Request.RampRate = form.GetRampRate();
  return true;
}

bool ShowIncrement(TWirelessKeyDetailRequest& Request) {
  TfrmOrvinBlockIncrement form;
  // The dialog asks whether the step goes up, the request whether it goes down, hence the
  // negation: Decrement false opens it as an increment. LevelPercent carries the size of the step
  // here, in both directions.
  form.Initialise(!Request.Decrement, Request.Event, Request.RampRate, Request.LevelPercent);
  if (!form.Execute()) return false;
  Request.LevelPercent = form.GetAmount();
  Request.RampRate = form.GetRampRate();
  return true;
}

bool ShowScene(TWirelessKeyDetailRequest& Request) {
  TfrmOrvinKeyScene form;
  form.Initialise(Request.Unit, Request.Key, Request.RemoteTrigger);
  // Scene edits reach the caller as they are reported, not on OK, so a later cancel does not hold
  // them back.
  form.OnScenesEdited = [&Request](int32_t Value) {
    if (Request.OnScenesEdited) Request.OnScenesEdited(Value, 0);
  };
  const bool ok = form.Execute();
  // Detached before the form is destroyed, so nothing the form does while closing down can reach
  // the caller's handler.
  form.OnScenesEdited = nullptr;
  return ok;
}

// Nothing is copied back: the dialog gets the unit and key themselves, and only its result is
// returned.
bool ShowControlEnable(TWirelessKeyDetailRequest& Request) {
  TfrmOrvinControlEnable form;
  form.Initialise(Request.Unit, Request.Key);
  return form.Execute();
}

}  // namespace

bool ShowWirelessKeyDetailDialog(TWirelessKeyDetailRequest& Request) {
  switch (Request.Kind) {
    case TWirelessKeyDetailRequest::kdDimmer:
      return ShowDimmer(Request);
    case TWirelessKeyDetailRequest::kdTimer:
      return ShowTimer(Request);
    case TWirelessKeyDetailRequest::kdPreset:
      return ShowPreset(Request);
    case TWirelessKeyDetailRequest::kdRamp:
      return ShowRamp(Request);
    case TWirelessKeyDetailRequest::kdIncrement:
      return ShowIncrement(Request);
    case TWirelessKeyDetailRequest::kdScene:
      return ShowScene(Request);
    case TWirelessKeyDetailRequest::kdControlEnable:
      return ShowControlEnable(Request);
  }
  // Reached only for a Kind none of the cases names; the caller sees the same answer as for a
  // cancel.
  return false;
}
