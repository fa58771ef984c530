/*
 * Runs app_context on a pthread, whose stack size can be set, and hands its context or error back
 * through a Job on the caller's stack. The join keeps that Job alive until the thread has finished
 * with it.
 */
#include "desktop/window/context_thread.hpp"

#include <cstring>

#include <pthread.h>

namespace tessel {
namespace {

struct Job {
  PageResources resources;
  ContextThreadResult result;
};

void* build(void* data) {
  auto* job = static_cast<Job*>(data);
  auto context = app_context(job->resources);
  if (context)
    job->result.context = std::move(context).value();
  else
    job->result.error = context.error();
  return nullptr;
}

}  // namespace

ContextThreadResult run_context_thread(PageResources resources) {
  Job job{resources, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextThreadStack);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, build, &job);
  pthread_attr_destroy(&attr);
  // pthread_create returns its error code instead of setting errno.
  if (rc != 0) {
    job.result.thread_failed = true;
    job.result.error = std::strerror(rc);
    return job.result;
  }
  pthread_join(thread, nullptr);
  return std::move(job.result);
}

}  // namespace tessel
