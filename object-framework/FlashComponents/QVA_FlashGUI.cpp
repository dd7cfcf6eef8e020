/*
 * Binds Flash form controls to data by setting up their controllers with a root link, an
 * expression and an update mode. Each binding function passes its controllers through Prepare,
 * which switches them off and leaves them off, and then activates them itself. Where a list is
 * bound as well, both controllers are configured first and the list is activated before the value.
 * The control passed in must not be null. Further helpers copy settings between controllers, run
 * work under the application's guard and convert between a level of 0..255 and a percentage.
 */
#include "QVA_FlashGUI.h"

#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "TFlashRadioGroup.h"
#include "TFlashTrackBar.h"
#include "TFlashTrackBarEdit.h"
#include "TQVAApplication.h"

namespace {

// The controller is still inactive on return, so a caller with two controllers or an extra
// setting, such as a sort, can finish before activating.
void Prepare(TFlashExpressionController* C, TFlashLink* RootLink, const std::string& Expression,
             const std::string& NilRepresentation, bool RootLinkAsList, TFlashControllerUpdateMode UpdateMode) {
  C->SetActive(false);
  C->SetRootLink(RootLink);
  C->SetExpression(Expression);
  C->SetNilRepresentation(NilRepresentation);
  C->SetRootLinkAsList(RootLinkAsList);
  C->UpdateMode = UpdateMode;
}

}  // namespace

// The active state is not copied, nor is To switched off or on, so that stays with the caller. A
// null From or a copy onto itself does nothing; otherwise To must be valid.
void CopyFlashControllerSettings(TFlashExpressionController* From, TFlashExpressionController* To) {
  if (!From || From == To) return;
  To->UpdateMode = From->UpdateMode;
  To->ReadOnly = From->ReadOnly;
  To->SetNilRepresentation(From->GetNilRepresentation());
  To->SetRootLinkAsList(From->GetRootLinkAsList());
  To->SetSort(From->GetSort());
  To->SetExpression(From->GetExpression());
  To->SetRootLink(From->GetRootLink());
}

void PrepareFlashEdit(TFlashEdit* Edit, TFlashLink* RootLink, const std::string& Expression,
                      const std::string& NilRepresentation, bool RootLinkAsList, TFlashControllerUpdateMode UpdateMode) {
  Prepare(Edit->GetFlashController(), RootLink, Expression, NilRepresentation, RootLinkAsList, UpdateMode);
  Edit->GetFlashController()->SetActive(true);
}

void PrepareFlashCheckbox(TFlashCheckBox* CheckBox, TFlashLink* RootLink, const std::string& Expression,
                          const std::string& NilRepresentation, bool RootLinkAsList,
                          TFlashControllerUpdateMode UpdateMode) {
  Prepare(CheckBox->GetFlashController(), RootLink, Expression, NilRepresentation, RootLinkAsList, UpdateMode);
  CheckBox->GetFlashController()->SetActive(true);
}

void PrepareFlashTrackBar(TFlashTrackBar* TrackBar, TFlashLink* RootLink, const std::string& Expression,
                          const std::string& NilRepresentation, bool RootLinkAsList,
                          TFlashControllerUpdateMode UpdateMode) {
  Prepare(TrackBar->GetFlashController(), RootLink, Expression, NilRepresentation, RootLinkAsList, UpdateMode);
  TrackBar->GetFlashController()->SetActive(true);
}

void PrepareFlashTrackBarEdit(TFlashTrackBarEdit* TrackBarEdit, TFlashLink* RootLink, const std::string& Expression,
                              const std::string& NilRepresentation, bool RootLinkAsList,
                              TFlashControllerUpdateMode UpdateMode) {
  Prepare(TrackBarEdit->GetFlashController(), RootLink, Expression, NilRepresentation, RootLinkAsList, UpdateMode);
  TrackBarEdit->GetFlashController()->SetActive(true);
}

void PrepareFlashRadioGroupSimple(TFlashRadioGroup* RadioGroup, TFlashLink* RootLink, const std::string& Expression,
                                  const std::string& NilRepresentation, bool RootLinkAsList,
                                  TFlashControllerUpdateMode UpdateMode) {
  TFlashElementController* list = RadioGroup->GetFlashListController();
  // A list bound earlier by PrepareFlashRadioGroup is switched off and loses its root link, so
  // only the value stays bound.
  list->SetActive(false);
  list->SetRootLink(nullptr);
  Prepare(RadioGroup->GetFlashController(), RootLink, Expression, NilRepresentation, RootLinkAsList, UpdateMode);
  RadioGroup->GetFlashController()->SetActive(true);
}

void PrepareFlashRadioGroup(TFlashRadioGroup* RadioGroup, TFlashLink* ListRootLink, const std::string& ListExpression,
                            TFlashLink* ValueRootLink, const std::string& ValueExpression, bool ListRootLinkAsList,
                            TFlashControllerUpdateMode ListUpdateMode, const std::string& NilRepresentation,
                            bool ValueRootLinkAsList, TFlashControllerUpdateMode ValueUpdateMode) {
  TFlashElementController* list = RadioGroup->GetFlashListController();
  TFlashStringController* value = RadioGroup->GetFlashController();
  // NilRepresentation applies to the value only; the list gets an empty one.
  Prepare(list, ListRootLink, ListExpression, std::string(), ListRootLinkAsList, ListUpdateMode);
  Prepare(value, ValueRootLink, ValueExpression, NilRepresentation, ValueRootLinkAsList, ValueUpdateMode);
  list->SetActive(true);
  value->SetActive(true);
}

void PrepareFlashComboBox(TFlashComboBox* ComboBox, TFlashLink* ListRootLink, const std::string& ListExpression,
                          TFlashLink* ValueRootLink, const std::string& ValueExpression, bool ListRootLinkAsList,
                          TFlashControllerUpdateMode ListUpdateMode, const std::string& NilRepresentation,
                          bool ValueRootLinkAsList, TFlashControllerUpdateMode ValueUpdateMode,
                          TFlashHandleSortStyle ListSortStyle) {
  TFlashElementController* list = ComboBox->GetFlashListController();
  TFlashElementController* value = ComboBox->GetFlashController();
  Prepare(list, ListRootLink, ListExpression, std::string(), ListRootLinkAsList, ListUpdateMode);
  // Set between Prepare and activation, so the list already has its order when it becomes active;
  // the value's sort is left untouched.
  list->SetSort(ListSortStyle);
  Prepare(value, ValueRootLink, ValueExpression, NilRepresentation, ValueRootLinkAsList, ValueUpdateMode);
  list->SetActive(true);
  value->SetActive(true);
}

void FlashGuarded(const std::function<void()>& Work) {
  // Work returns nothing, so it is wrapped in a callable that reports true once Work has returned
  // normally; an exception from Work skips that result.
  TQVAApplication::GuardedDelivery([&] {
    Work();
    return true;
  });
}

// The 2 makes up for truncation, so a percentage survives the trip to a level and back: 50 becomes
// 127, and 129 * 100 / 255 gives 50, where 127 alone would give 49.
int32_t FlashLevelToPercent(int32_t Level) { return (Level + 2) * 100 / 255; }

int32_t FlashPercentToLevel(int32_t Percent) { return Percent * 255 / 100; }
