// A test's steps through a running program: each waits for its condition, checked every
// 100 ms from the message loop, then acts. Message boxes are answered OK, questions Yes.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace uhm::test {

// Steps that each wait for a condition, checked every 100 ms from the message loop.
class Script {
 public:
  struct Step {
    const char* what;
    std::function<bool()> ready;  // nullptr: go on at once
    std::function<void()> act;
  };
  Script(std::vector<Step> steps, int limitMs) : steps_(std::move(steps)), limitMs_(limitMs) {}

  // Arms the steps for the message loop the kit runs; `atEnd` follows the last step or the
  // time limit.
  void start(std::function<void()> atEnd) {
    atEnd_ = std::move(atEnd);
    timer_.start();
    // Boxes of the calibration are answered as a technician would: with OK. (A timer of its
    // own: a step that opened the box is still running inside it.)
    QObject::connect(&boxCloser_, &QTimer::timeout, [] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr) return;
      // A question is answered Yes, as by a technician who means it.
      if (auto* question = qobject_cast<QMessageBox*>(box)) {
        if (QAbstractButton* yes = question->button(QMessageBox::Yes)) {
          yes->click();
          return;
        }
      }
      box->close();
    });
    boxCloser_.start(200);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      if (done_) return;
      if (timer_.elapsed() > limitMs_) {
        failed_ = steps_[next_].what;
        done_ = true;
        atEnd_();
        return;
      }
      while (next_ < steps_.size()) {
        Step& step = steps_[next_];
        if (step.ready && !step.ready()) return;
        ++next_;
        if (step.act) step.act();
      }
      done_ = true;
      atEnd_();
    });
    poll_.start(100);
  }
  // The step that timed out, or nullptr when all ran.
  const char* failed() const { return failed_; }

 private:
  std::vector<Step> steps_;
  int limitMs_;
  std::function<void()> atEnd_;
  QTimer poll_;
  QTimer boxCloser_;
  std::size_t next_ = 0;
  bool done_ = false;
  const char* failed_ = nullptr;
  QElapsedTimer timer_;
};

}  // namespace uhm::test
