// "Absolute Source Levels": the tag names of the seven levels of the
// amplifier's absolute-source group that stand for its sources.
#pragma once

#include <string>
#include <vector>

#include "QVA_TfrmHint.h"

class QLineEdit;
class QPushButton;
class TAdvStringGrid;
class TKelvoGroup;

// One source: the level that stands for it (-1 while none) and its default name.
struct TAbsoluteSourceName {
  int32_t LevelAddress = -1;
  std::string DefaultName;
};

// The seven sources, level i% (PercentToLevel) for source i.
std::vector<TAbsoluteSourceName> InitialiseAbsoluteSourceNamesArray();

class TfrmPU_WHAAAbsoluteLevels : public TfrmHint {
  Q_OBJECT
public:
  static constexpr int TagNameColumn = 2;
  // Longer tag names are cut here.
  static constexpr int MaxTagNameLength = 32;

  explicit TfrmPU_WHAAAbsoluteLevels(QWidget* Parent = nullptr);

  // Row i (1..7): "i%", the default name, and the level's tag name or, when
  // the group has no such level, "<Level not found>".
  void SetAbsoluteSourceNames(const std::vector<TAbsoluteSourceName>& Names, TKelvoGroup* Group);
  void btnDefaultTagNamesClick();

  QLineEdit* edtGroupAddress;
  QLineEdit* edtGroupTagName;
  TAdvStringGrid* grdParameters;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnDefaultTagNames;
  // The level address each row stands for; -1 where the level is missing.
  std::vector<int32_t> RowLevels;
  std::vector<std::string> RowDefaults;
};

// Opens the dialog on Group; on "&OK" saves the levels whose tag names
// changed. True when OK was chosen.
bool EditAbsoluteSourceLevels(QWidget* Owner, const std::vector<TAbsoluteSourceName>& Names, TKelvoGroup* Group);
