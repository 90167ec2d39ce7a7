/** @file FakeCommand.h A scripted command for driving queues in tests, writing what happens to it into a trace. */
#pragma once

#include "engine/command/AbstractCommand.h"

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

/** Events and calls seen by fake commands, in order: "A+" added, "A>" started, "Au" updated, "A-" removing. */
struct Trace {
    std::vector<std::string> items;
    void add(const std::string& item) { items.push_back(item); }
    std::string take()
    {
        std::string out;
        for (const std::string& item : items)
            out += (out.empty() ? "" : " ") + item;
        items.clear();
        return out;
    }
};

/**
 * A command following a script of tokens, consumed one per event or update:
 * "a4" answers event 0 with 4; "s3"/"s4"/"s5" answer event 2; "u0", "u1", "u2"
 * answer an update; "/7" after a token sets exitCode to 7 at that step. When
 * the script has no token left for a call, events answer 3 and updates 0.
 */
class FakeCommand : public AbstractCommand {
public:
    FakeCommand(std::string commandName, Trace& commandTrace, const std::string& script)
        : name(std::move(commandName)), trace(commandTrace)
    {
        std::istringstream words(script);
        std::string word;
        while (words >> word)
            steps.push_back(word);
    }
    ~FakeCommand() override { trace.add(name + "~"); }

    int onEvent(int event) override
    {
        static const char* marks[] = {"+", "-", ">"};
        trace.add(name + marks[event]);
        if (event == CmdEventStarted && onStart)
            onStart(*this);
        if (event == CmdEventRemoving)
            return CmdResultRunning;
        return next(event == CmdEventAdded ? 'a' : 's', CmdResultRunning);
    }
    int update() override
    {
        trace.add(name + "u");
        if (onUpdate)
            onUpdate(*this);
        return next('u', 0);
    }
    const char* getType() const override { return typeName.c_str(); }

    std::string name;
    std::string typeName = "FakeCommand";
    Trace& trace;
    std::function<void(FakeCommand&)> onStart;
    std::function<void(FakeCommand&)> onUpdate;

private:
    int next(char kind, int fallback)
    {
        // Tokens of another kind wait for their own call.
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps[i][0] != kind)
                continue;
            std::string token = steps[i];
            steps.erase(steps.begin() + long(i));
            std::size_t slash = token.find('/');
            if (slash != std::string::npos)
                exitCode = std::atoi(token.c_str() + slash + 1);
            return std::atoi(token.c_str() + 1);
        }
        return fallback;
    }
    std::vector<std::string> steps;
};

/** A new block of type `Block` holding `children` in their order. */
template <class Block>
Block* block(std::initializer_list<AbstractCommand*> children)
{
    auto* b = new Block;
    for (AbstractCommand* child : children)
        b->addCommand(child);
    return b;
}
