/*
 * Holds the program's one set of label-explorer hooks, created empty on first use, and shows the
 * message for a hook that is not installed.
 */
#include "QVA_LabelExplorerSeams.h"

#include "QVA_DialogService.h"
#include "QVA_TApplicationManager.h"

TLabelExplorerSeams& LabelExplorerSeams() {
  static TLabelExplorerSeams seams;
  return seams;
}

void ShowLabelExplorerMissing() {
  TMessageBoxRequest request;
  request.Caption = SkerryProductName;
  request.Text = "The label explorer is not available in this version of the program. The labels were left as "
                 "they are.";
  request.Buttons = {mbOK};
  DialogService().MessageBox(request);
}
