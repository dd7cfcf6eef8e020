// Run-time set-up of bound controls, for dialogs that build their bindings
// in code: each routine deactivates the control's controller(s), sets what
// it is given and activates again, the list controller before the value
// controller. Also the guard every bound control puts around the model
// writes its user events cause.
#pragma once

#include <functional>
#include <string>

#include "QVA_FlashController.h"

class TFlashEdit;
class TFlashCheckBox;
class TFlashTrackBar;
class TFlashTrackBarEdit;
class TFlashRadioGroup;
class TFlashComboBox;

void PrepareFlashEdit(TFlashEdit* Edit, TFlashLink* RootLink, const std::string& Expression,
                      const std::string& NilRepresentation, bool RootLinkAsList, TFlashControllerUpdateMode UpdateMode);
void PrepareFlashCheckbox(TFlashCheckBox* CheckBox, TFlashLink* RootLink, const std::string& Expression,
                          const std::string& NilRepresentation, bool RootLinkAsList,
                          TFlashControllerUpdateMode UpdateMode);
void PrepareFlashTrackBar(TFlashTrackBar* TrackBar, TFlashLink* RootLink, const std::string& Expression,
                          const std::string& NilRepresentation, bool RootLinkAsList,
                          TFlashControllerUpdateMode UpdateMode);
void PrepareFlashTrackBarEdit(TFlashTrackBarEdit* TrackBarEdit, TFlashLink* RootLink, const std::string& Expression,
                              const std::string& NilRepresentation, bool RootLinkAsList,
                              TFlashControllerUpdateMode UpdateMode);
// The list controller is switched off and loses its root link: the group
// keeps the buttons it was given.
void PrepareFlashRadioGroupSimple(TFlashRadioGroup* RadioGroup, TFlashLink* RootLink, const std::string& Expression,
                                  const std::string& NilRepresentation, bool RootLinkAsList,
                                  TFlashControllerUpdateMode UpdateMode);
void PrepareFlashRadioGroup(TFlashRadioGroup* RadioGroup, TFlashLink* ListRootLink, const std::string& ListExpression,
                            TFlashLink* ValueRootLink, const std::string& ValueExpression, bool ListRootLinkAsList,
                            TFlashControllerUpdateMode ListUpdateMode, const std::string& NilRepresentation,
                            bool ValueRootLinkAsList, TFlashControllerUpdateMode ValueUpdateMode);
void PrepareFlashComboBox(TFlashComboBox* ComboBox, TFlashLink* ListRootLink, const std::string& ListExpression,
                          TFlashLink* ValueRootLink, const std::string& ValueExpression, bool ListRootLinkAsList,
                          TFlashControllerUpdateMode ListUpdateMode, const std::string& NilRepresentation,
                          bool ValueRootLinkAsList, TFlashControllerUpdateMode ValueUpdateMode,
                          TFlashHandleSortStyle ListSortStyle);

// What SetFlashController of a bound control takes over from the given
// controller: root link, expression, update mode, nil representation, root
// link as list, sort and read-only state.
void CopyFlashControllerSettings(TFlashExpressionController* From, TFlashExpressionController* To);

// A user's edit that the model refuses raises after the model's value is
// shown again; inside a Qt event handler it must go no further than the
// exception tracer, which reports it as the event loop would.
void FlashGuarded(const std::function<void()>& Work);

// The track bar's level (0 to 255) and the percentage it shows.
int32_t FlashLevelToPercent(int32_t Level);
int32_t FlashPercentToLevel(int32_t Percent);
