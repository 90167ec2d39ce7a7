/** @file CommandBench.cpp Commands started, updated and retired through queues; game timers advanced per sub-step. */
#include "engine/command/AbstractCommand.h"
#include "engine/command/CommandBlocks.h"
#include "engine/command/GameTimer.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "SideBySide.h"

namespace {

/** Runs for a few steps, then reports done: the cheapest command that uses the whole protocol. */
class TrivialCommand : public AbstractCommand {
public:
    explicit TrivialCommand(int steps) : left(steps) {}
    int update() override { return --left <= 0; }
    const char* getType() const override { return "TrivialCommand"; }
    int left;
};

/** The reference's task: the same few steps behind one virtual call, owned by a std::deque. */
struct PlainTask {
    explicit PlainTask(int steps) : left(steps) {}
    virtual ~PlainTask() = default;
    virtual int update() { return --left <= 0; }
    int left;
};
using PlainQueue = std::deque<std::unique_ptr<PlainTask>>;

/// Updates the front task and drops it when done; false when the queue is empty.
bool plainUpdate(PlainQueue& q)
{
    if (q.empty()) return false;
    if (q.front()->update()) q.pop_front();
    return !q.empty();
}

/** Two tasks in turn, the serial block of the reference. */
struct PlainSerial : PlainTask {
    PlainSerial() : PlainTask(0)
    {
        inner.push_back(std::make_unique<PlainTask>(1));
        inner.push_back(std::make_unique<PlainTask>(1));
    }
    int update() override { return !plainUpdate(inner); }
    PlainQueue inner;
};

// A million commands, each finishing at its first update, through one queue: per command
// one allocation, events 0, 2 and 1, one update. Arguments: total, commands queued at once.
void BM_CommandsThroughAQueue(benchmark::State& state)
{
    const int total = int(state.range(0));
    const int batch = int(state.range(1));
    AbstractCmdQueue queue;
    PlainQueue plain;
    bench::sideBySide(
        state,
        [&] {
            for (int done = 0; done < total; done += batch) {
                for (int i = 0; i < batch; ++i)
                    queue.addCommand(new TrivialCommand(1));
                while (queue.update()) {
                }
            }
        },
        [&] {
            for (int done = 0; done < total; done += batch) {
                for (int i = 0; i < batch; ++i) plain.push_back(std::make_unique<PlainTask>(1));
                while (plainUpdate(plain)) {
                }
            }
        },
        total);
    state.SetItemsProcessed(state.iterations() * total);
    state.SetLabel(std::to_string(total) + " one-step commands, " + std::to_string(batch) +
                   " queued at once, against virtual tasks in a std::deque");
}
BENCHMARK(BM_CommandsThroughAQueue)->Args({1000000, 1000})->Args({1000000, 1000000})->Unit(benchmark::kMillisecond);

// Many queues (as units have) each running a command that lasts three steps.
void BM_CommandsInManyQueues(benchmark::State& state)
{
    const int queues = int(state.range(0));
    std::vector<AbstractCmdQueue> all(queues);
    std::vector<PlainQueue> plain(static_cast<size_t>(queues));
    bench::sideBySide(
        state,
        [&] {
            for (auto& q : all)
                q.addCommand(new TrivialCommand(3));
            for (int step = 0; step < 3; ++step)
                for (auto& q : all)
                    q.update();
        },
        [&] {
            for (auto& q : plain) q.push_back(std::make_unique<PlainTask>(3));
            for (int step = 0; step < 3; ++step)
                for (auto& q : plain) plainUpdate(q);
        },
        queues);
    state.SetItemsProcessed(state.iterations() * queues);
    state.SetLabel(std::to_string(queues) + " queues of a three-step command, against as many std::deque of virtual tasks");
}
BENCHMARK(BM_CommandsInManyQueues)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Commands inside serial blocks: two levels of queues per command.
void BM_CommandsInSerialBlocks(benchmark::State& state)
{
    const int blocks = int(state.range(0));
    AbstractCmdQueue queue;
    PlainQueue plain;
    bench::sideBySide(
        state,
        [&] {
            for (int i = 0; i < blocks; ++i) {
                auto* block = new CommandBlockSerial;
                block->addCommand(new TrivialCommand(1))->addCommand(new TrivialCommand(1));
                queue.addCommand(block);
            }
            while (queue.update()) {
            }
        },
        [&] {
            for (int i = 0; i < blocks; ++i) plain.push_back(std::make_unique<PlainSerial>());
            while (plainUpdate(plain)) {
            }
        },
        blocks * 2.0);
    state.SetItemsProcessed(state.iterations() * blocks * 2);
    state.SetLabel(std::to_string(blocks) + " serial blocks of two commands, against a std::deque of two tasks each");
}
BENCHMARK(BM_CommandsInSerialBlocks)->Arg(100000)->Unit(benchmark::kMillisecond);

struct TimerOwner {
    int fired = 0;
    void tick() { ++fired; }
};

// 10,000 live periodic timers advanced by one logic sub-step each iteration.
void BM_TimersPerSubStep(benchmark::State& state)
{
    const int count = int(state.range(0));
    GameTimerManager manager;
    std::vector<TimerOwner> owners(count);
    for (int i = 0; i < count; ++i)
        manager.addTimer(&owners[i], &TimerOwner::tick, 0.5f + float(i % 30) / 30.0f, GTF_REPEAT | GTF_RUNNING);
    const float step = 1.0f / 30.0f;
    // The reference: a plain array of periods counted down, the owner called when one runs out.
    struct Plain {
        float period, left;
        TimerOwner* owner;
    };
    std::vector<Plain> plain;
    std::vector<TimerOwner> plainOwners(count);
    for (int i = 0; i < count; ++i) {
        const float period = 0.5f + float(i % 30) / 30.0f;
        plain.push_back({period, period, &plainOwners[i]});
    }
    bench::sideBySide(
        state, [&] { manager.update(step); },
        [&] {
            for (Plain& t : plain)
                if ((t.left -= step) <= 0.0f) {
                    t.left += t.period;
                    t.owner->tick();
                }
        },
        count);
    state.SetItemsProcessed(state.iterations() * count);
    state.SetLabel(std::to_string(count) + " periodic timers of 0.5-1.5 s, one sub-step, per timer, against a plain array counted down");
}
BENCHMARK(BM_TimersPerSubStep)->Arg(10000);

// One-shot timers created and destroyed continuously, 10,000 live.
void BM_OneShotTimersChurn(benchmark::State& state)
{
    const int count = int(state.range(0));
    GameTimerManager manager;
    TimerOwner owner;
    for (int i = 0; i < count; ++i)
        manager.addTimer(&owner, &TimerOwner::tick, float(i % 30 + 1) / 30.0f, GTF_REMOVE_WHEN_STOPPED | GTF_RUNNING);
    const float step = 1.0f / 30.0f;
    // The reference: a plain array of times left, a fired one swapped out and a new one appended.
    std::vector<float> left;
    TimerOwner plainOwner;
    for (int i = 0; i < count; ++i) left.push_back(float(i % 30 + 1) / 30.0f);
    bench::sideBySide(
        state,
        [&] {
            int before = owner.fired;
            manager.update(step);
            for (int i = before; i < owner.fired; ++i)
                manager.addTimer(&owner, &TimerOwner::tick, 1.0f, GTF_REMOVE_WHEN_STOPPED | GTF_RUNNING);
        },
        [&] {
            int fired = 0;
            for (size_t i = 0; i < left.size();)
                if ((left[i] -= step) <= 0.0f) {
                    plainOwner.tick();
                    left[i] = left.back();
                    left.pop_back();
                    ++fired;
                } else {
                    ++i;
                }
            for (int i = 0; i < fired; ++i) left.push_back(1.0f);
        },
        count);
    state.SetItemsProcessed(state.iterations() * count);
    state.SetLabel(std::to_string(count) + " live one-shot timers, the fired ones replaced, against a plain array of times left");
}
BENCHMARK(BM_OneShotTimersChurn)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
