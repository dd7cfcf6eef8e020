// One channel's column of the first-generation output units' "Channel
// Setup" page: the six logic groups it follows and how it combines them.
#pragma once

#include <array>
#include <functional>

#include "QVA_TfrmKelvo1RelayColumn.h"

class QLabel;
class TFlashCheckBox;
class TFlashRadioGroup;

class TfrmKelvo1RelayLogic : public TfrmKelvo1RelayColumn {
  Q_OBJECT
public:
  static constexpr int LogicGroupCount = 6;

  explicit TfrmKelvo1RelayLogic(QWidget* Parent = nullptr);

  // Lays the column out: its number in a caption row, then a row of the
  // given height a group, then the two logic choices.
  void Arrange(int CaptionHeight, int RowHeight);
  // The height of one of the logic choices.
  int ChoiceHeight() const;

  // Runs after a user's click on a box or the radio group, once the model
  // holds it.
  std::function<void(TfrmKelvo1RelayLogic* Column, QWidget* Sender)> OnLogicControlsChange;

  QLabel* lblGroup;
  std::array<TFlashCheckBox*, LogicGroupCount> chkLA{};
  TFlashRadioGroup* rgLogic;

protected:
  void BindControls() override;
  void RefreshTexts() override;
};
