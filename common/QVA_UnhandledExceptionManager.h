// The exception report: every exception left unhandled reaches the tracer,
// which passes dialog exceptions to the error manager as their numbered
// message and every other one to the report: a plain-text report (title,
// the user's comments, system information, message, call stack, registers)
// written to the feedback log and shown in the report form, from which the
// user may e-mail it. The same form serves the command to report a problem.
#pragma once

#include <memory>
#include <string>

#include "QVA_ExceptionTracer.h"
#include "QVA_TBaseObject.h"
#include "QVA_TStringList.h"

class TUnhandledExceptionManager;

class TQVAExcMagicFilter : public IExcMagicFilter {
public:
  explicit TQVAExcMagicFilter(TUnhandledExceptionManager* Owner) : FOwner(Owner) {}
  void ExceptionMessage(const TExceptionInfo& Info, std::string& Buffer, size_t BufferSize,
                        TStringList& CustomInfo) override;
  void LogException(const TExceptionInfo& Info, const std::string& Message) override;
  void ShowException(const TExceptionInfo& Info, const std::string& Message, const std::string& CustomInfo,
                     const std::string& Registers, const std::string& CallStack, const std::string& Title) override;

private:
  TUnhandledExceptionManager* FOwner;
};

class TQVAExcMagicQVADialogRegisteredExceptionFilter : public IExcMagicFilter {
public:
  void ExceptionMessage(const TExceptionInfo&, std::string&, size_t, TStringList&) override {}
  void LogException(const TExceptionInfo&, const std::string&) override {}
  void ShowException(const TExceptionInfo& Info, const std::string& Message, const std::string& CustomInfo,
                     const std::string& Registers, const std::string& CallStack, const std::string& Title) override;
};

class TUnhandledExceptionManager : public TObject {
  QVA_CLASS(TUnhandledExceptionManager, TObject)
public:
  TUnhandledExceptionManager();
  ~TUnhandledExceptionManager() override;
  TUnhandledExceptionManager(const TUnhandledExceptionManager&) = delete;
  TUnhandledExceptionManager& operator=(const TUnhandledExceptionManager&) = delete;

  std::string RegistryKey;
  std::string ProductTitle = "[EXCEPTION REPORT]";
  // Extra name=value lines of every report.
  TStringList CustomInfo;

  void DisableOriginalExcMagicLogFile();
  // The system-information lines; a line whose routine fails, or whose
  // value is empty, is left out.
  void GatherCustomInfo(TStringList& Lines);
  void InvokeDialog(const std::string& Title, const std::string& ErrorMessage, bool IsUserReport,
                    const std::string& CustomInfoText, const std::string& Registers, const std::string& CallStack);
  void InvokeReportDialog();

  // The report body: "%s" where the comment goes, "%%" for a percent sign.
  static std::string BuildReportBody(bool IsUserReport, const std::string& Title, const std::string& CustomInfoText,
                                     const std::string& ErrorMessage, const std::string& CallStack,
                                     const std::string& Registers);

  IExcMagicFilter* GetReportFilter() const { return FReportFilter.get(); }
  IExcMagicFilter* GetDialogFilter() const { return FDialogFilter.get(); }

private:
  std::unique_ptr<TQVAExcMagicFilter> FReportFilter;
  std::unique_ptr<TQVAExcMagicQVADialogRegisteredExceptionFilter> FDialogFilter;
};

// The one exception manager of the program, made on first use.
TUnhandledExceptionManager& UnhandledExceptionManager();
