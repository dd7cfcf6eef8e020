#include "QVA_Exception.h"

EAssertionFailed::EAssertionFailed(const std::string& AText, const char* AFile, int ALine)
    : Exception(AText + " (" + AFile + ", line " + std::to_string(ALine) + ")"),
      Text(AText),
      FileName(AFile),
      Line(ALine) {}

void RaiseAssertion(const std::string& Text, const char* File, int Line) {
  throw EAssertionFailed(Text, File, Line);
}
