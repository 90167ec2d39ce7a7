/** @file CommandBench.cpp Commands started, updated and retired through queues; game timers advanced per sub-step. */
#include "engine/command/AbstractCommand.h"
#include "engine/command/CommandBlocks.h"
#include "engine/command/GameTimer.h"

#include <benchmark/benchmark.h>

namespace {

/** Runs for a few steps, then reports done: the cheapest command that uses the whole protocol. */
class TrivialCommand : public AbstractCommand {
public:
    explicit TrivialCommand(int steps) : left(steps) {}
    int update() override { return --left <= 0; }
    const char* getType() const override { return "TrivialCommand"; }
    int left;
};

// A million commands, each finishing at its first update, through one queue: per command
// one allocation, events 0, 2 and 1, one update. Arguments: total, commands queued at once.
void BM_CommandsThroughAQueue(benchmark::State& state)
{
    const int total = int(state.range(0));
    const int batch = int(state.range(1));
    AbstractCmdQueue queue;
    for (auto _ : state) {
        for (int done = 0; done < total; done += batch) {
            for (int i = 0; i < batch; ++i)
                queue.addCommand(new TrivialCommand(1));
            while (queue.update()) {
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * total);
}
BENCHMARK(BM_CommandsThroughAQueue)->Args({1000000, 1000})->Args({1000000, 1000000})->Unit(benchmark::kMillisecond);

// Many queues (as units have) each running a command that lasts three steps.
void BM_CommandsInManyQueues(benchmark::State& state)
{
    const int queues = int(state.range(0));
    std::vector<AbstractCmdQueue> all(queues);
    for (auto _ : state) {
        for (auto& q : all)
            q.addCommand(new TrivialCommand(3));
        for (int step = 0; step < 3; ++step)
            for (auto& q : all)
                q.update();
    }
    state.SetItemsProcessed(state.iterations() * queues);
}
BENCHMARK(BM_CommandsInManyQueues)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Commands inside serial blocks: two levels of queues per command.
void BM_CommandsInSerialBlocks(benchmark::State& state)
{
    const int blocks = int(state.range(0));
    AbstractCmdQueue queue;
    for (auto _ : state) {
        for (int i = 0; i < blocks; ++i) {
            auto* block = new CommandBlockSerial;
            block->addCommand(new TrivialCommand(1))->addCommand(new TrivialCommand(1));
            queue.addCommand(block);
        }
        while (queue.update()) {
        }
    }
    state.SetItemsProcessed(state.iterations() * blocks * 2);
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
    for (auto _ : state)
        manager.update(step);
    state.SetItemsProcessed(state.iterations() * count);
    state.SetLabel("ns per timer = time / items");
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
    for (auto _ : state) {
        int before = owner.fired;
        manager.update(step);
        for (int i = before; i < owner.fired; ++i)
            manager.addTimer(&owner, &TimerOwner::tick, 1.0f, GTF_REMOVE_WHEN_STOPPED | GTF_RUNNING);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_OneShotTimersChurn)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
