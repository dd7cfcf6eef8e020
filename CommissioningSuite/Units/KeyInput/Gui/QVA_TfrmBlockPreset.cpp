/*
 * Edits one stored preset level of a block through a small data object that the slider and the tag
 * list are both bound to. InitialiseBlock loads the level and binds the controls, the user changes
 * either one, and FinaliseBlock writes the number back. The data object keeps the named level and
 * the numeric value in step, with two locks that stop one update from setting off the other.
 */
#include "QVA_TfrmBlockPreset.h"

#include <QLabel>
#include <QLineEdit>

#include "QVA_FlashGUI.h"
#include "QVA_KelvoConversions.h"
#include "QVA_SysUtils.h"
#include "QVA_TInputBlock.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TcdLevelComboMicroButtons.h"
#include "TFlashComboBox.h"
#include "TFlashTrackBarEdit.h"
#include "QVA_UnitAddresses.h"

namespace {
constexpr int TagOnlyShift = 45;
}  // namespace

TBlockPresetData::TBlockPresetData(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("BlockPresetData");
  TAttributeManager* am = GetAttributeManager();
  Block = new TObjectReferenceAttribute(am, "Block");
  Level = new TObjectReferenceAttribute(am, "Level");
  Level->OnAttributeChange = [this](TObject*) { HandleLevelAfterChange(); };
  LevelValue = new TIntegerAttribute(am, "LevelValue");
  LevelValue->OnAttributeChange = [this](TObject*) { HandleLevelValueAfterChange(); };
}

TBlockPresetData::~TBlockPresetData() { BeforeDestruction(); }

TInputBlock* TBlockPresetData::GetBlock() { return dynamic_cast<TInputBlock*>(Block->GetFlashObject()); }
void TBlockPresetData::SetBlock(TInputBlock* Value) { Block->SetFlashObject(Value); }
TLevel* TBlockPresetData::GetLevel() { return dynamic_cast<TLevel*>(Level->GetFlashObject()); }
void TBlockPresetData::SetLevel(TLevel* Value) { Level->SetFlashObject(Value); }

// Copies the address of the chosen level into LevelValue. FLevelLock is held meanwhile, so the
// value handler this sets off returns at once. With no level chosen the number stays, which lets
// the slider hold a value that no named level has.
void TBlockPresetData::HandleLevelAfterChange() {
  if (FLevelValueLock.Locked()) return;
  TLevel* level = GetLevel();
  if (!level) return;
  TLockScope<TLock> guard(FLevelLock);
  SetLevelValue(level->GetAddressAsInteger());
}

// Looks up the level in the block's group whose address equals the value. Moving the slider to
// 128, for example, selects the level at address 128. FLevelValueLock keeps the resulting level
// change from writing the value again. Without a block or a group there is nothing to search, and
// Level stays as it was.
void TBlockPresetData::HandleLevelValueAfterChange() {
  if (FLevelLock.Locked()) return;
  TInputBlock* block = GetBlock();
  TKelvoGroup* group = block ? block->GetGroup() : nullptr;
  if (!group) return;
  TLockScope<TLock> guard(FLevelValueLock);
  SetLevel(group->Levels->FindBySimpleAddress(GetLevelValue()));
}

// ---------------------------------------------------------------------------

TfrmBlockPreset::TfrmBlockPreset(QWidget* Parent) : TfrmWhiteBoxForm(Parent) {
  setObjectName("frmBlockPreset");
  setWindowTitle("Recall Preset Key");
  lblTitle->setText("Define a Recall Preset Key");
  lblDescription->setText("Select the preset level for the recall function.");
  InitialiseGraphic("FormIcons", "Details");

  FData = NewFlash<TBlockPresetData>(nullptr);
  FDataLink = new TFlashObjectLink(&FLinks);
  FDataLink->SetFlashObject(FData);

  // Placed by hand: the tag-only form moves the tag row up in place of the slider.
  pnlContent->setFixedSize(340, 110);
  lblSelect = new QLabel("Select the preset level as either :", pnlContent);
  lblSelect->setObjectName("lblSelect");
  lblSelect->setGeometry(8, 4, 300, 17);
  lblLevel = new QLabel("Level", pnlContent);
  lblLevel->setObjectName("lblLevel");
  lblLevel->setGeometry(8, 36, 40, 17);
  vrtLevel = new TFlashTrackBarEdit(pnlContent);
  vrtLevel->setObjectName("vrtLevel");
  vrtLevel->setGeometry(60, 28, 220, 32);
  // Positions are raw levels from 0 to 255, while the text beside the slider is a percentage. The
  // two custom text callbacks convert between them, and emCustom makes the editor use them.
  vrtLevel->SetMin(0);
  vrtLevel->SetMax(255);
  vrtLevel->FlashPosition = true;
  vrtLevel->OnGetCustomText = [this](QObject*, int Position, std::string& Text) { vrtLevelGetCustomText(Position, Text); };
  vrtLevel->OnSetCustomText = [this](QObject*, const std::string& Text, int& Position) {
    vrtLevelSetCustomText(Text, Position);
  };
  vrtLevel->SetEditMode(emCustom);
  lblPercent = new QLabel("%", pnlContent);
  lblPercent->setObjectName("lblPercent");
  lblPercent->setGeometry(286, 36, 16, 17);
  lblTag = new QLabel("Tag", pnlContent);
  lblTag->setObjectName("lblTag");
  lblTag->setGeometry(8, 76, 40, 17);
  cmbLevel = new TFlashComboBox(pnlContent);
  cmbLevel->setObjectName("cmbLevel");
  cmbLevel->setGeometry(60, 72, 220, 22);
  LevelButtons = new TcdLevelComboMicroButtons(cmbLevel, false);
  LevelButtons->setObjectName("LevelButtons");
}

TfrmBlockPreset::~TfrmBlockPreset() {
  // The bound controls let go of the data object before it goes.
  delete LevelButtons;
  delete cmbLevel;
  delete vrtLevel;
  // The link drops its reference before the object it points to is freed.
  FDataLink->SetFlashObject(nullptr);
  FData->Free();
}

// Closes the gap left by the slider row: the tag list goes from y = 72 to 27, its label from 76 to
// 31, and the panel height from 110 to 65. The micro buttons are separate widgets and have to be
// moved too. Each call shifts everything again, so it must run only once per form.
void TfrmBlockPreset::SetupForTagOnly() {
  lblSelect->hide();
  lblLevel->hide();
  vrtLevel->hide();
  lblPercent->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{lblTag, cmbLevel, LevelButtons}) w->move(w->x(), w->y() - TagOnlyShift);
  pnlContent->setFixedHeight(pnlContent->height() - TagOnlyShift);
  resize(width(), height() - TagOnlyShift);
}

void TfrmBlockPreset::InitialiseBlock(TKeyMacroFunctionType Type, TInputBlock* Block) {
  TKELVOApplication* application = Block->GetApplicationForBlock();
  if (application && application->GetAddressAsInteger() == TriggerControlApplication) SetupForTagOnly();
  // The block must be set before the level value, because the value handler finds the named level
  // through the block's group. Any type other than kfPreset1 means the second stored level, here
  // and in FinaliseBlock.
  FData->SetBlock(Block);
  FData->SetLevelValue(Type == kfPreset1 ? Block->GetLightStoredLevel1() : Block->GetLightStoredLevel2());
  // An unchanged 0 announces nothing, yet the level at address 0 must follow.
  if (FData->GetLevelValue() == 0) FData->HandleLevelValueAfterChange();
  PrepareFlashComboBox(cmbLevel, FDataLink, "Block.Group.Levels", FDataLink, "Level", false, umChange, "", false,
                       umChange, fssAscending);
  PrepareFlashTrackBarEdit(vrtLevel, FDataLink, "LevelValue", "0", false, umChange);
}

// Stores the number and not the level reference, so a value without a named level is kept. Type
// must be the one given to InitialiseBlock, or the block's other preset is overwritten.
void TfrmBlockPreset::FinaliseBlock(TKeyMacroFunctionType Type, TInputBlock* Block) {
  if (Type == kfPreset1)
    Block->SetLightStoredLevel1(FData->GetLevelValue());
  else
    Block->SetLightStoredLevel2(FData->GetLevelValue());
}

void TfrmBlockPreset::vrtLevelGetCustomText(int Position, std::string& Text) { Text = IntToStr(LevelToPercent(Position)); }

// Text that is not a whole number counts as 0 percent.
void TfrmBlockPreset::vrtLevelSetCustomText(const std::string& Text, int& Position) {
  Position = PercentToLevel(StrToIntDef(Text, 0));
}
