/** @file ScreenMessage.h Short lines of text over the game in named areas: hints, system notices, the pause text. */
#pragma once

#include "core/maths/Colour.h"
#include "core/memory/Singleton.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/**
 * What the screen messages draw with: the viewport, the fonts' metrics and immediate text. The
 * game's one draws through the GUI fonts on the device; tests record the calls.
 */
class ScreenTextSink {
public:
    virtual ~ScreenTextSink() = default;
    virtual void viewportSize(int& width, int& height) = 0;
    virtual bool hasFont(const std::string& font) = 0;
    /// The font's current line height in pixels (only asked for fonts that exist).
    virtual int lineHeight(const std::string& font) = 0;
    virtual int textWidth(const std::string& font, const std::wstring& text) = 0;
    virtual void drawText(const std::string& font, float x, float y, uint32_t colour, const std::wstring& text) = 0;
};

/**
 * The on-screen message areas. Each area is a stack of lines anchored at a point given as a
 * fraction of the viewport: the newest line sits at the anchor and older ones are pushed up.
 * Lines age by the time handed to update and disappear; the area keeps at most its line limit.
 *
 * Lines age by wall-clock time (updateAt with a clock reading), so a "5 s" line lasts five
 * seconds whatever the frame rate. Flag word: 2 visible (from the start), 1 frozen (no ageing).
 *
 * Owns: the areas and their lines. Lifetime: made by the engine start-up, deleted by its
 * shut-down. Main thread only.
 */
class ScreenMessage : public OCC::Singleton<ScreenMessage>, public OCC::FlagObject<int> {
public:
    enum : int { FLAG_FROZEN = 1, FLAG_VISIBLE = 2 };

    /// One line of an area.
    class Message : public OCC::FlagObject<int> {
    public:
        enum : int { FLAG_SHOWN = 4 };
        std::wstring text;
        float life = 1.0f;        ///< seconds left
        float blinkTimer = 0.0f;  ///< seconds to the next visibility toggle
    };

    /// A named stack of lines with its own look.
    class MessageArea : public OCC::FlagObject<int> {
    public:
        enum : int { FLAG_RIGHT_ALIGNED = 1, FLAG_SHADOW = 2, FLAG_BLINKING = 4 };
        MessageArea(std::string areaName, float x, float y);

        void clear() { lines.clear(); }
        /// The text colour from channels, each clamped to 0..1 so none spills into its neighbour.
        void setColour(const Colour& c) { colour = c.getAsARGB(); }
        void setShadowColour(const Colour& c) { shadowColour = c.getAsARGB(); }
        const std::string& getName() const { return name; }

        float anchorX = 0.0f;
        float anchorY = 0.0f;
        int lineLimit = 5;
        uint32_t colour = 0xFFFFFFFFu;
        uint32_t shadowColour = 0xFF000000u;
        float lifetime = 1.0f;  ///< given to each new line; 0 or less: lines do not age
        int lineHeight = 15;
        int shadowOffset = 1;
        float blinkPeriod = 1.0f;
        int blinkCount = -1;  ///< shown-again events left before blinking stops; −1 no limit
        std::string fontName = "ArialUnicodeMS10";
        std::vector<std::unique_ptr<Message>> lines;  ///< newest first

    private:
        friend class ScreenMessage;
        void update(float dt, ScreenTextSink* sink);
        std::string name;
    };

    explicit ScreenMessage(ScreenTextSink* sink = nullptr);
    ~ScreenMessage() override;
    ScreenMessage(const ScreenMessage&) = delete;
    ScreenMessage& operator=(const ScreenMessage&) = delete;

    /// Moves an existing area to the anchor, or makes a new one with the defaults.
    MessageArea* addMessageArea(const std::string& name, float x, float y);
    MessageArea* findMessageArea(const std::string& name) const;
    /// Deletes the area; the last area takes its place; a default-area reference to it is cleared.
    void removeMessageArea(const std::string& name);
    void clearMessageArea(const std::string& name);
    /// A new newest line in the named area, or for an empty name in the script's default area,
    /// else the engine's; nothing when there is no such area.
    void addMessage(const std::wstring& text, const std::string& areaName = std::string());
    /// The same for narrow text: each byte becomes the character of that value.
    void addMessage(const std::string& text, const std::string& areaName = std::string());
    /// Deletes every area, or with deleteAll false every area but the engine default one.
    void clear(bool deleteAll);
    /// Ages every area by dt (0 while frozen) and draws them; nothing while not visible.
    void update(float dt);
    /// update with the time since the previous reading of the same clock (seconds). The first
    /// reading ages nothing; a clock that went back ages nothing; a long stall counts as at most
    /// kMaxAgeingStep, so lines shown before a loading pause are still seen after it.
    void updateAt(double nowSeconds);
    static constexpr float kMaxAgeingStep = 0.25f;

    void setEngineDefaultArea(MessageArea* area) { engineDefaultArea = area; }
    void setScriptDefaultArea(MessageArea* area) { scriptDefaultArea = area; }
    MessageArea* getEngineDefaultArea() const { return engineDefaultArea; }
    MessageArea* getScriptDefaultArea() const { return scriptDefaultArea; }
    const std::vector<std::unique_ptr<MessageArea>>& getAreas() const { return areas; }
    void setSink(ScreenTextSink* newSink) { sink = newSink; }

private:
    std::vector<std::unique_ptr<MessageArea>> areas;
    MessageArea* engineDefaultArea = nullptr;
    MessageArea* scriptDefaultArea = nullptr;
    ScreenTextSink* sink = nullptr;  ///< not owned
    double lastClockReading = -1.0;
};
