#include "QVA_THTMLRenderer.h"

#include <QTextBrowser>

#include "QVA_Exception.h"

void THTMLRenderer::Render() {
  TRenderer::Render();
  if (!Viewer) throw Exception("The renderer has no viewer");
  Viewer->setHtml(QString::fromStdString(GetHTML()));
}

std::string HTMLEscape(const std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  for (char c : Text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}
