#pragma once
// One background thread that runs tasks in the order they were posted, as an outside service's SDK
// runs its network work and delivers its completions off the main thread. Stop (or the destructor)
// lets the running task finish, drops the tasks not yet started, and joins; so a task must never stop
// or destroy its own worker.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class WorkerThread {
  public:
    explicit WorkerThread(std::string name);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // False once the worker is stopping: the task will never run.
    bool Post(std::function<void()> task);
    void Stop();

    bool IsWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }
    // For a task that waits (a retry delay): sleeps until `deadline`, a Wake() or Stop(). Returns false
    // when the worker is stopping. Call it only from the worker's own tasks.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);
    void Wake();

  private:
    void Run();

    std::string name_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    bool woken_ = false;
    std::thread thread_;
};

}  // namespace engine
