/*
 * Shows a unit's global options as tick boxes bound through one object link, with a learn-mode box
 * beside them. SetData points the link at the unit, binds the boxes the first time, sets up or
 * hides the learn box, and then settles which options are visible and enabled. The burden option
 * depends on the clock option and on the unit's address.
 */
#include "QVA_TfrmKelvoOutputUnitGlobals.h"

#include <QGroupBox>
#include <algorithm>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_TKelvoDimmerUnit.h"
#include "QVA_TKelvoLearnUnit.h"
#include "QVA_TcdUnitGlobalLearnMode.h"
#include "TFlashCheckBox.h"

namespace {

TFlashCheckBox* Box(QWidget* Parent, const char* Name, const char* Caption, int Y) {
  auto* box = new TFlashCheckBox(Parent);
  box->setObjectName(Name);
  box->setText(Caption);
  // The size hint is read after the caption is set, so a wide font enlarges the box beyond the 200
  // by 20 minimum instead of cutting the text.
  box->setGeometry(12, Y, std::max(200, box->sizeHint().width()), std::max(20, box->sizeHint().height()));
  return box;
}

}  // namespace

TfrmKelvoOutputUnitGlobals::TfrmKelvoOutputUnitGlobals(QWidget* Parent)
    : TfrmHint(Parent), ObjectLink(new TFlashObjectLink(&Links)) {
  setObjectName("frmKelvoOutputUnitGlobals");
  setWindowFlags(Qt::Widget);
  gbUnitOptions = new QGroupBox("Unit options", this);
  gbUnitOptions->setObjectName("gbUnitOptions");
  gbUnitOptions->setGeometry(8, 8, 230, 150);
  chkLocalToggle = Box(gbUnitOptions, "chkLocalToggle", "Enable Local Toggle", 20);
  chkCheckSum = Box(gbUnitOptions, "chkCheckSum", "Enable Checksum", 44);
  chkCheckSum->hide();
  chkKelvoPriority = Box(gbUnitOptions, "chkKelvoPriority", "Enable Kelvo Priority", 68);
  chkKelvoClock = Box(gbUnitOptions, "chkKelvoClock", "Enable Kelvo Clock", 92);
  chkBurden = Box(gbUnitOptions, "chkBurden", "Enable Burden", 116);
  gbLearn = new QGroupBox("Learn mode", this);
  gbLearn->setObjectName("gbLearn");
  gbLearn->setGeometry(250, 8, 240, 150);
  LearnMode = std::make_unique<TcdUnitGlobalLearnMode>();
  connect(chkKelvoClock, &QCheckBox::toggled, this, [this] { chkKelvoClockClick(); });
  // The learn-mode controller holds the unit itself; it goes with the unit.
  ObjectLink->OnFlashObjectDestroyed = [this](TObject*, TCustomFlashObject*) { LearnMode.reset(); };
}

TfrmKelvoOutputUnitGlobals::~TfrmKelvoOutputUnitGlobals() {
  // The controller was initialised on gbLearn, so it goes before that box is deleted.
  LearnMode.reset();
  // The controls let go of the links before the links go.
  for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
  Links.Destroying();
}

TKELVOUnit* TfrmKelvoOutputUnitGlobals::GetData() const {
  return dynamic_cast<TKELVOUnit*>(ObjectLink->GetFlashObject());
}

void TfrmKelvoOutputUnitGlobals::SetData(TKELVOUnit* Unit) {
  ObjectLink->SetFlashObject(Unit);
  if (!FBound) {
    FBound = true;
    PrepareFlashCheckbox(chkLocalToggle, ObjectLink, "LocalToggleEnable", "", false, umChange);
    PrepareFlashCheckbox(chkCheckSum, ObjectLink, "CheckSum", "", false, umChange);
    PrepareFlashCheckbox(chkKelvoPriority, ObjectLink, "NetworkPriority", "", false, umChange);
    PrepareFlashCheckbox(chkKelvoClock, ObjectLink, "ClockGenEnable", "", false, umChange);
    PrepareFlashCheckbox(chkBurden, ObjectLink, "Burden", "", false, umChange);
  }
  auto* dimmer = dynamic_cast<TKelvoDimmerUnit*>(Unit);
  auto* learner = dynamic_cast<TKelvoLearnUnit*>(Unit);
  // A null Unit also ends here, as the cast then gives no learner. A marshalling box gets no learn
  // box even if it is a learner.
  if (!learner || (dimmer && dimmer->IsMarshallingBox())) {
    gbLearn->hide();
  } else if (!LearnMode || LearnMode->Unit() != learner) {
    // The controller listens for the unit's learn events: one per unit.
    if (!LearnMode || LearnMode->Unit()) LearnMode = std::make_unique<TcdUnitGlobalLearnMode>();
    LearnMode->Initialise(gbLearn, learner);
    // The learn choices' captions whole, however wide the font makes them.
    gbLearn->resize(gbLearn->size().expandedTo(gbLearn->minimumSizeHint()));
  }
  HideMarshallingBoxParameters();
  // This comes after the link is set because it reads the clock box and the unit's address.
  // Passing false keeps a stored burden from being cleared just by showing the unit.
  chkKelvoClockClick(false);
}

void TfrmKelvoOutputUnitGlobals::HideMarshallingBoxParameters() {
  auto* dimmer = dynamic_cast<TKelvoDimmerUnit*>(GetData());
  if (!dimmer) return;
  if (dimmer->IsMarshallingBox()) chkKelvoPriority->hide();
  chkBurden->setVisible(dimmer->GetBurdenPresent());
}

void TfrmKelvoOutputUnitGlobals::chkKelvoClockClick(bool ByUser) {
  TKELVOUnit* unit = GetData();
  // The burden can be chosen only with the clock ticked on the unit at address 1. With the clock
  // ticked at address 2, or with no unit, the box is disabled.
  EnableBurden(chkKelvoClock->isChecked() && unit && unit->GetAddressAsInteger() == 1, ByUser);
}

void TfrmKelvoOutputUnitGlobals::EnableBurden(bool Enabled, bool ByUser) {
  // The tick is removed only for a user's change. The box is bound to Burden, so clearing it is an
  // edit of the unit and not just a matter of display.
  if (!Enabled && ByUser) chkBurden->setChecked(false);
  chkBurden->setEnabled(Enabled);
}
