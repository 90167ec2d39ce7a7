/** @file InputTestSupport.h A keyboard and mouse driven by injected records and a hand-set clock, recording every event. */
#pragma once

#include "app/input/CDirectInput8.h"
#include "platform/input/InputSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/// The input as the shell starts it, with a clock the test moves and every event kept.
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        input.setHooks({[this] { return clock; }, [this] { return localPlayer; }, [this] { return levelType; },
                        [this] { return modal; }, [this](const Vector3& p) { cursorAt = p; }});
        ASSERT_EQ(input.createDirectInput(nullptr), 0);
        ASSERT_EQ(input.createKeyboard(nullptr, [this](input_events::KeyEvent& e) { keys.push_back(e); }), 0);
        ASSERT_EQ(input.createMouse(nullptr, 300,
                                    [this](input_events::MouseEvent& e) {
                                        if (e.id == input_events::MOUSE_WHEEL) e.consumed = consumeWheel;
                                        mice.push_back(e);
                                    }),
                  0);
        input.acquire();
    }

    plat::input::InputSystem& devices() { return *input.getInputSystem(); }
    void key(uint8_t code, bool down) { devices().injectKey(code, down, clock); }

    /// One frame: the clock moves on, then the input is polled.
    void frame(uint32_t ms = 33)
    {
        clock += ms;
        input.update();
    }

    /// The key events as "id:code" words, and forgets them.
    std::string takeKeys()
    {
        std::vector<std::string> words;
        for (const auto& e : keys) words.push_back(std::to_string(e.id) + ":" + std::to_string(e.keyCode));
        keys.clear();
        return join(words, " ");
    }
    /// The mouse events as "id/button/clicks" words, and forgets them.
    std::string takeMice()
    {
        std::vector<std::string> words;
        for (const auto& e : mice)
            words.push_back(std::to_string(e.id) + "/" + std::to_string(e.button) + "/" + std::to_string(e.clickCount));
        mice.clear();
        return join(words, " ");
    }

    static std::string join(const std::vector<std::string>& words, const char* separator)
    {
        std::string s;
        for (const std::string& w : words) {
            if (!s.empty()) s.append(separator);
            s.append(w);
        }
        return s;
    }

    CDirectInput8 input;
    uint32_t clock = 1000;
    int32_t localPlayer = 0;
    int32_t levelType = 0;
    bool modal = false;
    bool consumeWheel = false;
    Vector3 cursorAt;
    std::vector<input_events::KeyEvent> keys;
    std::vector<input_events::MouseEvent> mice;
};
