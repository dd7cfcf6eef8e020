/*
 * Builds message box requests for the dialog service and waits for the answer; anything other than
 * Yes, such as a closed box, counts as a refusal to remove.
 */
#include "QVA_UserQuestions.h"

#include "QVA_DialogService.h"

void ShowNotice(const std::string& Caption, const std::string& Text) {
  TMessageBoxRequest request;
  request.Caption = Caption;
  request.Text = Text;
  request.Buttons = {mbOK};
  DialogService().MessageBox(request);
}

bool AskBeforeRemoving(const std::string& Caption, const std::string& Text) {
  TMessageBoxRequest request;
  request.Caption = Caption;
  request.Text = Text;
  request.Buttons = {mbYes, mbNo};
  request.DefaultButton = mbNo;
  return DialogService().MessageBox(request) == mbYes;
}
