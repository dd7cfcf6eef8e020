// The always visible upper panel of the wireless input unit dialog: a row
// per key of the selected key set (odd keys on the left, even keys on the
// right) with its group or scene, primary or secondary application,
// function and details button; a row per output channel with its group and
// application; the unit's picture and the selected key set's number.
// The dialog's form places it; the keys page drives it.
#pragma once

#include <QLabel>
#include <functional>
#include <string>

class QFrame;
class QGridLayout;
class QToolButton;
class TFlashComboBox;
class TFlashRadioGroup;

// A label that reports a double click.
class TDblClickLabel : public QLabel {
public:
  using QLabel::QLabel;
  std::function<void()> OnDblClick;

protected:
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
};

class TfrmWirelessKeyGroups : public QWidget {
public:
  static constexpr int KeyRows = 8;
  static constexpr int ChannelRows = 4;

  explicit TfrmWirelessKeyGroups(QWidget* Parent = nullptr);

  // Rows from 1; another number raises Exception "form component index error.".
  QLabel* KeyGroupLabel(int N) const;
  TFlashComboBox* KeyGroupCombo(int N) const;
  QWidget* KeyGroupApplicationPanel(int N) const;
  TFlashRadioGroup* KeyGroupApplication(int N) const;
  TFlashComboBox* KeyMacroFunctionCombo(int N) const;
  QToolButton* KeyFunctionExtensionButton(int N) const;
  QLabel* ChannelGroupLabel(int N) const;
  TFlashComboBox* ChannelGroupCombo(int N) const;
  QWidget* ChannelGroupApplicationPanel(int N) const;
  TFlashRadioGroup* ChannelGroupApplication(int N) const;

  // The key-set number in the highlight colour when key sets are on.
  void EnableKeySetNumberLabel(bool Enabled);
  // Moves the channel rows up to follow the rows of keys shown.
  void PlaceChannelRowsAfter(int KeyRowsShown);

  // A details button was pressed, with its row.
  std::function<void(int N)> OnFunctionExtension;
  // The panel finished a resize.
  std::function<void(QObject* Sender, int Width)> OnResizeFinished;

  QFrame* BevelLeft;
  QFrame* BevelRight;
  QLabel* lblChannelGroupsHeader1;
  QLabel* lblChannelGroupsHeader2;
  TDblClickLabel* imgGraphic;
  TDblClickLabel* lblKeySetNo;
  QLabel* lblAQPTopKey;
  QLabel* lblAQPBottomKey;

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  struct TKeyRow {
    QLabel* Label;
    TFlashComboBox* Group;
    QWidget* Panel;
    TFlashRadioGroup* Application;
    TFlashComboBox* Function;
    QToolButton* Details;
  };
  struct TChannelRow {
    QLabel* Label;
    TFlashComboBox* Group;
    QWidget* Panel;
    TFlashRadioGroup* Application;
  };
  const TKeyRow& Key(int N) const;
  const TChannelRow& Channel(int N) const;
  TKeyRow FKeys[KeyRows];
  TChannelRow FChannels[ChannelRows];
  QGridLayout* FGrid = nullptr;
};
