#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <glib.h>

#include "desktop/window/main_thread.hpp"

namespace tessel {
namespace {

// Answers carried to the main loop touch the window: they must never run on the thread that
// sends them, not even while no loop runs yet and the main context is free for that thread.
TEST(RunOnMain, RunsOnTheThreadThatTurnsTheLoopNeverOnTheSender) {
  std::atomic<bool> ran{false};
  std::thread::id ran_on;
  std::thread sender([&] {
    run_on_main([&] {
      ran_on = std::this_thread::get_id();
      ran = true;
    });
  });
  sender.join();
  EXPECT_FALSE(ran.load());
  while (!ran.load()) g_main_context_iteration(nullptr, TRUE);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

}  // namespace
}  // namespace tessel
