/*
 * Steps a world on a second thread, one frame at a time, paced by two self-resetting events. The
 * game thread fills in the frame fields and signals start; the worker runs the sub-steps and
 * signals done. The fields have no lock of their own, so waitDone() must collect one frame before
 * handOver() writes the next.
 */
#include "physics/dynamics/WorldThread.h"

#include "physics/base/PhysicsLog.h"
#include "physics/dynamics/World.h"

#include <exception>
#include <system_error>

namespace Phisics {

void AutoResetEvent::signal() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mSignalled = true;
    }
    mCondition.notify_all();
}

void AutoResetEvent::wait() {
    std::unique_lock<std::mutex> lock(mMutex);
    mCondition.wait(lock, [&] { return mSignalled; });
    mSignalled = false;
}

CoreThread::CoreThread(World* world) : mWorld(world) {}

CoreThread::~CoreThread() { shutdown(); }

bool CoreThread::start() {
    try {
        // Set before the thread exists, so a worker that ends at once cannot have its false
        // overwritten.
        mRunning = true;
        mThread = std::thread([this] { run(); });
        return true;
    } catch (const std::system_error& e) {
        mRunning = false;
        logError(std::string("Phisics::CoreThread::start: cannot start the physics thread (") + e.what() +
                 "); stepping on the game thread");
        return false;
    }
}

void CoreThread::run() {
    try {
        while (!mQuit.load()) {
            mStart.wait();
            const int n = numSubSteps;
            if (n > 0) {
                const float h = frameTime / float(n);
                for (int i = 0; i < n; ++i) mWorld->step(h);
            }
            mDone.signal();
        }
    } catch (const std::exception& e) {
        logError(std::string("Phisics::CoreThread::run: physics step failed (") + e.what() + "); worker stopped");
    }
    {
        // Publish the end under the done event's lock so a waiting game thread cannot miss it.
        std::lock_guard<std::mutex> lock(mDone.mutex());
        mRunning = false;
    }
    mDone.notifyAll();
}

void CoreThread::handOver(float time, int subSteps) {
    frameTime = time;
    numSubSteps = subSteps;
    mStart.signal();
    mBusy = true;
}

bool CoreThread::waitDone() {
    if (!mBusy) return mRunning.load();
    mBusy = false;
    // The done signal is tested before the stop flag, so a frame finished just before the worker
    // ended still counts as done.
    if (mDone.waitUnless([this] { return !mRunning.load(); })) return true;
    return false;
}

void CoreThread::shutdown() {
    if (!mThread.joinable()) return;
    // Collects any outstanding frame first; only then is numSubSteps free to be rewritten below.
    waitDone();
    mQuit = true;
    if (mRunning.load()) {
        numSubSteps = 0;  // the wake-up for shutdown steps nothing
        mStart.signal();
    }
    mThread.join();
}

}  // namespace Phisics
