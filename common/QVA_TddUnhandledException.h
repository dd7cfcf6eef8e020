// The directors of the report form: the exception report and its
// report-a-problem variant. They decide what the form shows and what Send
// and Copy do; the form itself is the dialog service's.
#pragma once

#include <string>

#include "QVA_DialogService.h"
#include "QVA_TBaseObject.h"

// Asked when Send is pressed with no comment.
constexpr int32_t ReportNoCommentsMessage = 13650;

// The report body with the comment put in: "%s" becomes the comment and
// "%%" a single "%"; any other "%" stays as it is, and the comment itself is
// never read for placeholders.
std::string FormatReportBody(const std::string& Body, const std::string& Comment);

class TddUnhandledException : public TObject {
  QVA_CLASS(TddUnhandledException, TObject)
public:
  TddUnhandledException();
  ~TddUnhandledException() override;

  virtual void Direct(const std::string& ErrorMessage, const std::string& Email, const std::string& Attachment,
                      const std::string& Body, const std::string& Subject);

  // The form as it was last shown.
  const TReportDialogRequest& GetForm() const { return FForm; }
  // Whether the last Direct handed the report to the e-mail sender.
  bool GetSent() const { return FSent; }

protected:
  TReportDialogRequest FForm;
  // A report the user started rather than one an exception raised.
  bool FUserReport = false;
  // The comment header, with and without files attached; none set keeps
  // the form's own.
  std::string FCommentHeaderWithFiles;
  std::string FCommentHeaderWithoutFiles;

private:
  bool ConfirmSend(const std::string& Comment);

  std::string FCopyBody;
  std::string FSendBody;
  bool FShowAddress = true;
  bool FSent = false;
};

class TddReportProblem : public TddUnhandledException {
  QVA_CLASS(TddReportProblem, TddUnhandledException)
public:
  TddReportProblem();
};
