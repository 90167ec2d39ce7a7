/** @file WorldThread.h The worker thread that steps a world one frame behind the game. */
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace Phisics {

class Space;
class World;

/// Builds the broad-phase space a world uses.
std::unique_ptr<Space> makeBroadPhase(World* world);

/** A signal that wakes exactly one wait and then resets itself. */
class AutoResetEvent {
public:
    void signal();
    void wait();
    /// Waits until signalled or until stop() returns true (checked on every wake-up).
    template <class Pred>
    bool waitUnless(Pred stop) {
        std::unique_lock<std::mutex> lock(mMutex);
        mCondition.wait(lock, [&] { return mSignalled || stop(); });
        if (!mSignalled) return false;
        mSignalled = false;
        return true;
    }
    void notifyAll() { mCondition.notify_all(); }
    std::mutex& mutex() { return mMutex; }

private:
    std::mutex mMutex;
    std::condition_variable mCondition;
    bool mSignalled = false;
};

/**
 * Runs the world's sub-steps on its own thread.
 *
 * The protocol keeps the two threads apart without a lock on the data: the
 * game hands over one frame (start event) and the next synchronisation waits
 * for its completion (done event) before touching anything the step uses.
 * A worker that ends early (an exception in a step) still signals, so the
 * game never waits forever; the world then steps inline.
 *
 * Owns: the thread; joined in the destructor.
 */
class CoreThread {
public:
    explicit CoreThread(World* world);
    ~CoreThread();

    /// Starts the thread; false (logged) when the system refuses it.
    bool start();
    /// Gives the worker one frame to step.
    void handOver(float frameTime, int numSubSteps);
    /// Waits for the frame handed over last, if any. Returns false when the worker has stopped.
    bool waitDone();
    /// Asks the worker to end and waits for it.
    void shutdown();
    bool isRunning() const { return mRunning.load(); }

    float frameTime = 0.0f;
    int numSubSteps = 0;

private:
    void run();

    World* mWorld;
    AutoResetEvent mStart;
    AutoResetEvent mDone;
    std::atomic<bool> mQuit{false};
    std::atomic<bool> mRunning{false};
    bool mBusy = false;
    std::thread mThread;
};

}  // namespace Phisics
