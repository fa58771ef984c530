/*
 * Runs a queue on one thread: post and request_stop change the shared state under mutex_ and wake
 * loop, which takes one job per turn until told to stop.
 */
#include "desktop/bridge/ordered_worker.hpp"

namespace tessel {

// thread_ is declared last, so the mutex, queue and flags exist before loop uses them.
OrderedWorker::OrderedWorker(std::function<void()> on_finished)
    : on_finished_(std::move(on_finished)), thread_([this] { loop(); }) {}

OrderedWorker::~OrderedWorker() { stop(); }

void OrderedWorker::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void OrderedWorker::request_stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_one();
}

bool OrderedWorker::finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

void OrderedWorker::stop() {
  request_stop();
  if (thread_.joinable()) thread_.join();
}

void OrderedWorker::loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) {
        finished_ = true;
        break;
      }
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs unlocked, so a job can itself post and posters don't wait for it.
    job();
  }
  if (on_finished_) on_finished_();
}

}  // namespace tessel
