/** @file Thread.h Threads and locks: the standard ones under the platform's names. */
#pragma once

#include <mutex>
#include <thread>

namespace plat {

using Mutex = std::mutex;
using RecursiveMutex = std::recursive_mutex;
using LockGuard = std::lock_guard<std::mutex>;
using Thread = std::thread;

/** The kernel's id of the calling thread (stable for the thread's life). */
unsigned currentThreadId();

} // namespace plat
