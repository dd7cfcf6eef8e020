// Runs a function when the scope ends, by a return or an exception:
//   TFinally restore{[&] { Form->setEnabled(true); }};
#pragma once

template <class F>
struct TFinally {
  F Fn;
  ~TFinally() { Fn(); }
};
template <class F>
TFinally(F) -> TFinally<F>;
