// A renderer whose page is HTML text, loaded into the explorer's viewer.
#pragma once

#include <string>

#include "QVA_TRenderer.h"

class QTextBrowser;

class THTMLRenderer : public TRenderer {
  QVA_CLASS(THTMLRenderer, TRenderer)
public:
  QTextBrowser* Viewer = nullptr;  // not owned; set by the caller

  // Loads GetHTML into Viewer.
  void Render() override;
  virtual std::string GetHTML() { return std::string(); }

protected:
  // The page template Name from the program's data folder, every line
  // ended by CR LF; false when there is no such file. One that is there
  // but cannot be read raises EFOpenError.
  static bool ReadTemplate(const std::string& Name, std::string& Text);
};

// Text as it may stand inside an HTML page: every "&", "<", ">", '"' and "'"
// written as an entity. Whatever a server or a user supplies goes through it.
std::string HTMLEscape(const std::string& Text);
