/*
 * Builds a strip of per-channel restrike tick boxes above one shared delay bar. Init makes the
 * channel forms; SetData then hands the unit to them and to the bar, and the flash links tie the
 * controls to its values. The unit tells the form through OnAllowRestrikeDelayChange whether the
 * delay applies, which enables or greys the bar. Init has to run before SetData, because SetData
 * reaches only the forms already in ChannelForms.
 */
#include "QVA_TfrmKelvoDimmerRestrikeDelay.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <cstdio>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_TKelvoDimmerUnit.h"
#include "TFlashCheckBox.h"
#include "TFlashTrackBar.h"

namespace {

constexpr int SliderDesignLeft = 60;

// A format with a single number leaves B unused, which printf allows. Text beyond 79 characters is
// cut rather than written past the buffer.
std::string PrintedDelay(const char* Format, int A, int B = 0) {
  char text[80];
  std::snprintf(text, sizeof text, Format, A, B);
  return text;
}

}  // namespace

TfrmKelvoDimmerRestrikeChannel::TfrmKelvoDimmerRestrikeChannel(QWidget* Parent)
    : TfrmKelvoDimmerColumn(Parent, "Channels") {
  setObjectName("frmKelvoDimmerRestrikeChannel");
  lblGroup = new QLabel(this);
  lblGroup->setObjectName("lblGroup");
  lblGroup->setGeometry(2, 0, 36, 16);
  chkRestrike = new TFlashCheckBox(this);
  chkRestrike->setObjectName("chkRestrike");
  chkRestrike->setGeometry(8, 20, 20, 20);
  // The channel's caption over its tick box, as wide as the caption needs.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(2, 0, 2, 0);
  column->setSpacing(4);
  column->addWidget(lblGroup, 0, Qt::AlignHCenter);
  column->addWidget(chkRestrike, 0, Qt::AlignHCenter);
}

void TfrmKelvoDimmerRestrikeChannel::Init(int Index) {
  TfrmKelvoDimmerColumn::Init(Index);
  lblGroup->setText(QString::fromStdString("Ch " + std::to_string(Number())));
}

// The tick belongs to one channel, so it is bound through ItemLink, the item that Tag selects, and
// not to the unit itself.
void TfrmKelvoDimmerRestrikeChannel::BindControls() {
  PrepareFlashCheckbox(chkRestrike, ItemLink, "Restrike", "", false, umChange);
}

TfrmKelvoDimmerRestrikeDelay::TfrmKelvoDimmerRestrikeDelay(QWidget* Parent)
    : TfrmHint(Parent), ObjectLink(new TFlashObjectLink(&Links)) {
  setObjectName("frmKelvoDimmerRestrikeDelay");
  setWindowFlags(Qt::Widget);
  resize(500, 110);
  pnlRestrikeChannels = new QWidget(this);
  pnlRestrikeChannels->setObjectName("pnlRestrikeChannels");
  pnlRestrikeChannels->setGeometry(0, 0, 480, 44);
  pnlRestrikeSlider = new QWidget(this);
  pnlRestrikeSlider->setObjectName("pnlRestrikeSlider");
  pnlRestrikeSlider->setGeometry(SliderDesignLeft, 48, 300, 56);
  lblRestrikeDelay = new QLabel("Restrike Delay", pnlRestrikeSlider);
  lblRestrikeDelay->setObjectName("lblRestrikeDelay");
  lblRestrikeDelay->setGeometry(0, 0, 100, 16);
  lblDelay = new QLabel(pnlRestrikeSlider);
  lblDelay->setObjectName("lblDelay");
  lblDelay->setGeometry(240, 24, 50, 16);
  tbRestrikeDelay = new TFlashTrackBar(pnlRestrikeSlider);
  tbRestrikeDelay->setObjectName("tbRestrikeDelay");
  tbRestrikeDelay->setGeometry(0, 18, 230, 30);
  tbRestrikeDelay->UseRawValues = true;
  // Positions are ten-second steps: the bar runs from 1, shown as 00:10, to 255, shown as 42:30. A
  // delay of zero cannot be picked.
  tbRestrikeDelay->SetMinValue(1);
  tbRestrikeDelay->SetMaxValue(255);
  tbRestrikeDelay->SetPosition(1);
  tbRestrikeDelay->SetFrequency(25);
  tbRestrikeDelay->ScaleOffset = 3;
  tbRestrikeDelay->OnChange = [this](QObject*) { tbRestrikeDelayChange(); };
  // The channels in a row above the delay's caption, its bar and the time it
  // shows, each as large as its text needs.
  tbRestrikeDelay->setMinimumSize(230, 30);
  lblDelay->setMinimumWidth(lblDelay->fontMetrics().horizontalAdvance("00:00") + 4);
  auto* channels = new QHBoxLayout(pnlRestrikeChannels);
  channels->setContentsMargins(0, 0, 0, 0);
  channels->setSpacing(2);
  // This stretch has to stay the last item of the row: Init inserts the channel forms in front of
  // it, which keeps them packed to the left.
  channels->addStretch(1);
  auto* slider = new QGridLayout(pnlRestrikeSlider);
  slider->setContentsMargins(0, 0, 0, 0);
  slider->addWidget(lblRestrikeDelay, 0, 0, 1, 2);
  slider->addWidget(tbRestrikeDelay, 1, 0);
  slider->addWidget(lblDelay, 1, 1);
  slider->setColumnStretch(2, 1);
  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(4);
  form->addWidget(pnlRestrikeChannels);
  auto* sliderRow = new QHBoxLayout();
  sliderRow->addSpacing(SliderDesignLeft);
  sliderRow->addWidget(pnlRestrikeSlider, 1);
  form->addLayout(sliderRow);
  form->addStretch(1);
}

TfrmKelvoDimmerRestrikeDelay::~TfrmKelvoDimmerRestrikeDelay() {
  // The callback captures this form, and the unit can outlive it, so the unit must drop the
  // callback first. GetData still needs the link here.
  if (TKelvoDimmerUnit* unit = GetData()) unit->OnAllowRestrikeDelayChange = nullptr;
  ChannelForms.clear();
  // The base class would delete the children only after the Links member is gone. Deleting them
  // here lets the bound controls go while their links still exist.
  for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
  Links.Destroying();
}

void TfrmKelvoDimmerRestrikeDelay::Init(int ChannelCount, bool MarshallingBox) {
  auto* channels = static_cast<QHBoxLayout*>(pnlRestrikeChannels->layout());
  for (int c = 0; c < ChannelCount; ++c) {
    // Index 8 is the ninth channel, which gets no restrike box on a marshalling box. With a
    // ChannelCount of 9 the row then holds Ch 1 to Ch 8.
    if (c == 8 && MarshallingBox) continue;
    auto* form = new TfrmKelvoDimmerRestrikeChannel(pnlRestrikeChannels);
    form->Init(c);
    // One width for all the forms, taken from a two-digit caption, keeps the boxes evenly spaced
    // when the numbers pass 9.
    form->setMinimumWidth(pnlRestrikeChannels->fontMetrics().horizontalAdvance("Ch 88") + 4);
    // The index count() - 1 is that of the trailing stretch, so each form lands after the earlier
    // ones and before the stretch.
    channels->insertWidget(channels->count() - 1, form);
    form->show();
    ChannelForms.push_back(form);
  }
}

TKelvoDimmerUnit* TfrmKelvoDimmerRestrikeDelay::GetData() const {
  return dynamic_cast<TKelvoDimmerUnit*>(ObjectLink->GetFlashObject());
}

void TfrmKelvoDimmerRestrikeDelay::SetData(TKelvoDimmerUnit* Unit) {
  // The earlier unit must lose its callback before the link moves on, since GetData reads the
  // link. Otherwise it would go on switching a bar that now shows another unit.
  if (TKelvoDimmerUnit* previous = GetData(); previous && previous != Unit)
    previous->OnAllowRestrikeDelayChange = nullptr;
  ObjectLink->SetFlashObject(Unit);
  // The bar is bound to the link, not to a particular unit, so binding once is enough; later units
  // arrive through SetFlashObject.
  if (!FBound) {
    FBound = true;
    PrepareFlashTrackBar(tbRestrikeDelay, ObjectLink, "RestrikeDelay", "0", false, umChange);
  }
  for (TfrmKelvoDimmerRestrikeChannel* form : ChannelForms) form->SetData(Unit);
  // Called directly so that the time and the hint are filled in even if the bar reports no change,
  // and for a null Unit too.
  tbRestrikeDelayChange();
  if (!Unit) return;
  Unit->OnAllowRestrikeDelayChange = [this](bool Allow) { RestrikeChanged(Allow); };
  // The callback tells only of later changes, so the present state is applied by hand.
  RestrikeChanged(Unit->AllowRestrikeDelay);
}

void TfrmKelvoDimmerRestrikeDelay::RestrikeChanged(bool Allow) {
  tbRestrikeDelay->setEnabled(Allow);
  tbRestrikeDelay->GutterColor = Allow ? QColor(Qt::black) : GetTextColor(false);
  tbRestrikeDelay->update();
}

// Six steps make a minute. Position 13 gives 13 / 6 = 2 minutes and (13 % 6) * 10 = 10 seconds,
// "02:10"; position 5 stays below a minute and gives "00:50".
std::string TfrmKelvoDimmerRestrikeDelay::FormatTimeShort(int Position) {
  if (Position > 5) return PrintedDelay("%2.2d:%2.2d", Position / 6, (Position % 6) * 10);
  return PrintedDelay("00:%2.2d", 10 * Position);
}

// The same split in words for the hint: 13 gives "2min 10s", 6 gives "1min 0s" and 5 gives "50s".
std::string TfrmKelvoDimmerRestrikeDelay::FormatTimeLong(int Position) {
  if (Position > 5) return PrintedDelay("%dmin %ds", Position / 6, (Position % 6) * 10);
  return PrintedDelay("%ds", 10 * Position);
}

void TfrmKelvoDimmerRestrikeDelay::tbRestrikeDelayChange() {
  const int position = tbRestrikeDelay->GetPosition();
  lblDelay->setText(QString::fromStdString(FormatTimeShort(position)));
  ComponentHint(tbRestrikeDelay, "Restrike selected channels after a delay of " + FormatTimeLong(position));
}
