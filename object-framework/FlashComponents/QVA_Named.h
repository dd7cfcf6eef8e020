// Gives a control the object name its form, its tests and the saved layout
// know it by, where the form builds it, and hands the control back.
#pragma once

#include <QString>
#include <string>

template <class T>
T* Named(T* Control, const QString& Name) {
  Control->setObjectName(Name);
  return Control;
}
template <class T>
T* Named(T* Control, const char* Name) {
  return Named(Control, QString(Name));
}
template <class T>
T* Named(T* Control, const std::string& Name) {
  return Named(Control, QString::fromStdString(Name));
}
