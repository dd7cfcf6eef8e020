// Small helpers the sensor forms build their controls with.
#pragma once

#include <QLabel>

template <class T>
T* Named(T* Widget, const char* Name) {
  Widget->setObjectName(Name);
  return Widget;
}

inline QLabel* FormLabel(QWidget* Parent, const char* Text, int X, int Y, int W = 100) {
  auto* label = new QLabel(Text, Parent);
  label->setGeometry(X, Y, W, 18);
  return label;
}
