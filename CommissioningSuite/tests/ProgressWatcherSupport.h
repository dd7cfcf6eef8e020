// Watching the progress window of a long action as a user does (shell and
// import tests).
#pragma once

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TfrmProgressBar.h"

// The progress window of a long action as a user watches it, polled every
// 5 ms while it runs: every text it shows, in order; OnPoll runs with the
// window and its text on each poll.
class TProgressWatcher {
public:
  explicit TProgressWatcher(std::function<void(TfrmProgressBar*, const std::string&)> OnPoll = nullptr)
      : FOnPoll(std::move(OnPoll)) {
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      auto* progress = qobject_cast<TfrmProgressBar*>(QApplication::activeModalWidget());
      if (!progress) return;
      ++Polls;
      const std::string text = progress->lblDelay->text().toStdString();
      if (Shown.empty() || Shown.back() != text) Shown.push_back(text);
      if (FOnPoll) FOnPoll(progress, text);
    });
    FTimer.start();
  }
  void Stop() { FTimer.stop(); }
  bool Saw(const std::string& Text) const { return std::find(Shown.begin(), Shown.end(), Text) != Shown.end(); }

  std::vector<std::string> Shown;
  int Polls = 0;

private:
  std::function<void(TfrmProgressBar*, const std::string&)> FOnPoll;
  QTimer FTimer;
};
