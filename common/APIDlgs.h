// The small message dialog that needs no form library: the debug-only
// warnings use it. The question goes through the dialog service; the layout
// arithmetic of the dialog is a pure function so the GUI dialog places its
// buttons exactly as the program always has.
#pragma once

#include <string>
#include <vector>

#include "QVA_DialogService.h"

// Icon choices of APIShowMsg.
enum TAPIDlgIcon {
  dliNone,
  dliMainIcon,    // the program's icon ("MAINICON"), the system logo when it has none
  dliDlgIcon,     // the program's "DLGICON"
  dliHand,
  dliExclamation,
  dliAsterisk,
  dliQuestion,
  dliWinLogo,
  dliApplication,
  dliHandle       // any other value: a handle given by the caller
};
TAPIDlgIcon NormalizeIconHandle(int Icon);

// Control numbers of the dialog's buttons: OK 1, Cancel 2, any other kind 201 + kind.
int GetButtonID(TMsgDlgBtn Kind);
TMsgDlgBtn GetButton(int ControlNumber);

constexpr int APIDlgTextMax = 1023;  // characters kept of the caption and the text
constexpr int APIDlgHelpMessage = 0x04F0;  // sent to the owner when Help is pressed

// Shows the dialog owned by the active window, OK as default button, the
// program's icon and no help context.
TMsgDlgBtn QuickShow(const std::string& Caption, const std::string& Text, TMsgDlgButtons Buttons);
// Shows the modal dialog and returns the kind of the button chosen. A help
// context adds Help to the buttons. Owner is opaque here: the GUI dialog
// service knows what it means.
TMsgDlgBtn APIShowMsg(void* Owner, const std::string& Caption, const std::string& Text,
                      TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton, int Icon, int HelpContext);
// Whether a help request of an earlier dialog is still being handled; while
// it is, APIShowMsg answers Help at once.
void SetAPIDlgInHelp(bool Value);

// Layout of the dialog, in pixels.
struct TDlgRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TDlgRect&) const = default;
};

// What the dialog template and the screen give the layout.
struct TShowDlgMetrics {
  int ButtonWidth = 0;    // the OK button's width
  int ButtonTop = 0;      // the OK button's top: the row's top
  int CaptionWidth = 0;   // the caption's text width on the dialog's device context
  int DialogHeight = 0;   // as the template gives it
  TDlgRect TextItem;      // item 102
  TDlgRect IconItem;      // item 103
  bool HasIcon = false;
  int DesktopWidth = 0;
  int DesktopHeight = 0;
};

struct TShowDlgButtonPlace {
  TMsgDlgBtn Kind;
  int Left;
  int Top;
  bool operator==(const TShowDlgButtonPlace&) const = default;
};

struct TShowDlgLayout {
  TMsgDlgButtons Buttons;  // OK added when none, or only Help, was asked for
  std::vector<TShowDlgButtonPlace> ButtonPlaces;  // in kind order
  TDlgRect Dialog;
  TDlgRect Text;
  bool ShowIcon = false;
  TDlgRect Icon;
  TDlgRect GroupBox;
};

// The buttons of a request as the dialog shows them: OK when none, or only
// Help, is present.
TMsgDlgButtons ShowDlgButtons(TMsgDlgButtons Buttons);
TShowDlgLayout ShowDlgLayout(TMsgDlgButtons Buttons, const TShowDlgMetrics& Metrics);
