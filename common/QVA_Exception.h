// The one exception hierarchy of the program, rooted at Exception.
#pragma once

#include <exception>
#include <string>

#include "QVA_Class.h"

class Exception : public TObject, public std::exception {
  QVA_CLASS(Exception, TObject)
public:
  Exception() = default;
  explicit Exception(std::string AMessage) : Message(std::move(AMessage)) {}
  const char* what() const noexcept override { return Message.c_str(); }

  std::string Message;
  int HelpContext = 0;
};

// Declares an exception class EName deriving from EParent, with the parent's
// constructors.
#define QVA_DECLARE_EXCEPTION(EName, EParent) \
  class EName : public EParent {              \
    QVA_CLASS(EName, EParent)                 \
  public:                                     \
    using EParent::EParent;                   \
  }

QVA_DECLARE_EXCEPTION(EAbort, Exception);
QVA_DECLARE_EXCEPTION(EConvertError, Exception);
QVA_DECLARE_EXCEPTION(EListError, Exception);
QVA_DECLARE_EXCEPTION(EStringListError, EListError);
QVA_DECLARE_EXCEPTION(EInOutError, Exception);
QVA_DECLARE_EXCEPTION(EFileNotFound, EInOutError);

// Raised by QVAAssert; its message carries the text, the source file and the line.
class EAssertionFailed : public Exception {
  QVA_CLASS(EAssertionFailed, Exception)
public:
  EAssertionFailed(const std::string& AText, const char* AFile, int ALine);
  std::string Text;
  std::string FileName;
  int Line = 0;
};

[[noreturn]] void RaiseAssertion(const std::string& Text, const char* File, int Line);

// Programming errors: active in every build.
#define QVAAssert(Condition, Text)                                 \
  do {                                                             \
    if (!(Condition)) ::RaiseAssertion((Text), __FILE__, __LINE__); \
  } while (0)
