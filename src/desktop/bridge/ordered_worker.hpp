#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tessel {

// One thread that runs posted jobs one at a time, in the order they were posted, so the
// core's commands keep their order while the window stays responsive.
class OrderedWorker {
 public:
  // `on_finished` runs on the worker's thread as it ends.
  explicit OrderedWorker(std::function<void()> on_finished = {});
  ~OrderedWorker();
  OrderedWorker(const OrderedWorker&) = delete;
  OrderedWorker& operator=(const OrderedWorker&) = delete;

  void post(std::function<void()> job);
  // Lets the job under way finish and drops those not started; does not wait.
  void request_stop();
  bool finished() const;
  // request_stop, then joins the thread.
  void stop();

 private:
  void loop();
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  bool finished_ = false;
  std::function<void()> on_finished_;
  std::thread thread_;
};

}  // namespace tessel
