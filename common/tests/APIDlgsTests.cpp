/*
 * Checks the message dialog helpers without opening a window. The show tests install a scripted
 * dialog service for their scope, call the helpers and then inspect the boxes it recorded. The
 * layout test feeds fixed metrics to a pure calculation and compares rectangles. The remaining
 * tests check the mappings of button and icon numbers.
 */
#include <gtest/gtest.h>

#include "APIDlgs.h"

TEST(APIDlgsButtons, ControlNumbersRoundTrip) {
  EXPECT_EQ(GetButtonID(mbOK), 1);
  EXPECT_EQ(GetButtonID(mbCancel), 2);
  EXPECT_EQ(GetButtonID(mbYes), 201);
  EXPECT_EQ(GetButtonID(mbHelp), 211);
  for (int k = 0; k < MsgDlgBtnCount; ++k) EXPECT_EQ(GetButton(GetButtonID(TMsgDlgBtn(k))), TMsgDlgBtn(k));
}

TEST(APIDlgsShow, QuickShowAsksThroughTheDialogServiceWithOKAsFallback) {
  TScriptedDialogService dialogs;
  // Declared after dialogs, so the scope ends before the service it refers to is destroyed.
  TDialogServiceScope scope(dialogs);
  // No answer is scripted here, so the default button comes back.
  EXPECT_EQ(QuickShow("Cap", "Body", {}), mbOK);
  dialogs.AnswerNext(mbNo);
  EXPECT_EQ(QuickShow("Cap", "Question?", {mbYes, mbNo}), mbNo);
  const auto boxes = dialogs.MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].Buttons, (TMsgDlgButtons{mbOK}));  // an empty set shows OK
  EXPECT_EQ(boxes[0].DefaultButton, mbOK);
  EXPECT_EQ(boxes[0].Icon, 1);
  EXPECT_EQ(boxes[0].HelpContext, 0);
  EXPECT_EQ(boxes[1].Caption, "Cap");
  EXPECT_EQ(boxes[1].Text, "Question?");
}

TEST(APIDlgsShow, HelpContextAddsHelpAndLongTextsAreCut) {
  TScriptedDialogService dialogs;
  TDialogServiceScope scope(dialogs);
  // "é" is two bytes; the cut must not leave half of it.
  const std::string longText = std::string(1022, 'x') + "\xC3\xA9" + "tail";
  // The two bytes of the accented letter are the 1023rd and 1024th, so the expected 1022
  // characters show that it was dropped whole.
  APIShowMsg(nullptr, "C", longText, {mbYes}, mbYes, 0, 77);
  const auto box = dialogs.MessageBoxes().at(0);
  EXPECT_EQ(box.Buttons, (TMsgDlgButtons{mbYes, mbHelp}));
  EXPECT_EQ(box.HelpContext, 77);
  EXPECT_EQ(box.Text, std::string(1022, 'x'));
}

TEST(APIDlgsShow, WhileAHelpRequestIsHandledTheAnswerIsHelpAtOnce) {
  TScriptedDialogService dialogs;
  TDialogServiceScope scope(dialogs);
  // This flag outlives the call, so it must be reset below or later dialogs would also answer
  // mbHelp.
  SetAPIDlgInHelp(true);
  EXPECT_EQ(QuickShow("C", "T", {mbOK}), mbHelp);
  SetAPIDlgInHelp(false);
  EXPECT_TRUE(dialogs.MessageBoxes().empty());
}

TEST(APIDlgsLayout, ButtonRowIsCentredAndSizesFollowTheOKButton) {
  TShowDlgMetrics m;
  m.ButtonWidth = 75;  // gap 7, minimum width 171
  m.ButtonTop = 150;
  m.CaptionWidth = 40;
  m.DialogHeight = 190;
  m.TextItem = {23, 20, 233, 104};
  m.IconItem = {275, 25, 35, 41};
  m.DesktopWidth = 1920;
  m.DesktopHeight = 1080;

  // Three buttons: row 3*82-7 = 239; W = max(40, 239+21, 171) = 260.
  TShowDlgLayout l = ShowDlgLayout({mbCancel, mbYes, mbNo}, m);
  // Centred on the desktop: (1920-260)/2 = 830 and (1080-190)/2 = 445.
  EXPECT_EQ(l.Dialog, (TDlgRect{830, 445, 260, 190}));
  ASSERT_EQ(l.ButtonPlaces.size(), 3u);
  // x starts at (260-239-7) div 2 = 7, buttons in kind order.
  EXPECT_EQ(l.ButtonPlaces[0], (TShowDlgButtonPlace{mbYes, 7, 150}));
  // Each button starts 82 after the one before, its width of 75 plus the gap of 7: 7, 89, 171.
  EXPECT_EQ(l.ButtonPlaces[1], (TShowDlgButtonPlace{mbNo, 89, 150}));
  EXPECT_EQ(l.ButtonPlaces[2], (TShowDlgButtonPlace{mbCancel, 171, 150}));
  EXPECT_EQ(l.Text, (TDlgRect{7, 20, 239, 104}));
  // The frame surrounds the text: 3 further left, 12 higher, 6 wider and 18 taller.
  EXPECT_EQ(l.GroupBox, (TDlgRect{4, 8, 245, 122}));
  EXPECT_FALSE(l.ShowIcon);

  // Only Help: OK is added. A wide caption sets the width; the icon takes its room.
  m.CaptionWidth = 400;
  // The metrics carry over from case to case, so HasIcon also holds for the last layout below.
  m.HasIcon = true;
  l = ShowDlgLayout({mbHelp}, m);
  EXPECT_EQ(l.Buttons, (TMsgDlgButtons{mbOK, mbHelp}));
  EXPECT_EQ(l.Dialog.Width, 400);
  // row 157; x = (400-157-7) div 2 = 118
  EXPECT_EQ(l.ButtonPlaces[0], (TShowDlgButtonPlace{mbOK, 118, 150}));
  EXPECT_EQ(l.ButtonPlaces[1], (TShowDlgButtonPlace{mbHelp, 200, 150}));
  // text 400-21-(35+7) = 337; icon at 2*7+337
  EXPECT_EQ(l.Text.Width, 337);
  EXPECT_TRUE(l.ShowIcon);
  EXPECT_EQ(l.Icon, (TDlgRect{351, 25, 35, 41}));

  // Nothing asked for: one OK; the minimum width holds.
  m.CaptionWidth = 0;
  l = ShowDlgLayout({}, m);
  EXPECT_EQ(l.Dialog.Width, 171);
  ASSERT_EQ(l.ButtonPlaces.size(), 1u);
  // The integer division rounds 89/2 down to 44.
  EXPECT_EQ(l.ButtonPlaces[0].Left, (171 - 75 - 7) / 2);
}

TEST(APIDlgsIcons, IconChoices) {
  EXPECT_EQ(NormalizeIconHandle(0), dliNone);
  EXPECT_EQ(NormalizeIconHandle(1), dliMainIcon);
  EXPECT_EQ(NormalizeIconHandle(2), dliDlgIcon);
  EXPECT_EQ(NormalizeIconHandle(3), dliHand);
  EXPECT_EQ(NormalizeIconHandle(8), dliApplication);
  // A number that is none of the known choices is taken as an icon handle itself.
  EXPECT_EQ(NormalizeIconHandle(4711), dliHandle);
}
