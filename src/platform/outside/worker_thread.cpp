#include "platform/outside/worker_thread.h"

#include <exception>

#include "platform/engine/objects/log.h"

namespace engine {

WorkerThread::WorkerThread(std::string name) : name_(std::move(name)) {
    // Started in the body, when the mutex, queue and flags that Run uses already exist.
    thread_ = std::thread([this] { Run(); });
}

WorkerThread::~WorkerThread() {
    Stop();
}

bool WorkerThread::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        tasks_.push_back(std::move(task));
    }
    changed_.notify_all();
    return true;
}

void WorkerThread::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    changed_.notify_all();
    // The joinable test lets the destructor call Stop again after an explicit one.
    if (thread_.joinable()) thread_.join();
}

bool WorkerThread::WaitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    // A Wake() sent before the wait is remembered in woken_ and ends it at once; clearing the flag
    // uses it up.
    changed_.wait_until(lock, deadline, [&] { return stopping_ || woken_; });
    woken_ = false;
    return !stopping_;
}

void WorkerThread::Wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    changed_.notify_all();
}

void WorkerThread::Run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
            if (stopping_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // A task that throws must not take the thread (and every later completion) with it.
        try {
            // Runs unlocked, so a task may itself call Post.
            task();
        } catch (const std::exception& e) {
            Log::Error(name_ + ": " + e.what());
        } catch (...) {
            Log::Error(name_ + ": a task failed");
        }
    }
}

}  // namespace engine
