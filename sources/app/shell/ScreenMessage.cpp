/** @file ScreenMessage.cpp Message areas: adding lines, ageing, the line limit, blinking and drawing. */
#include "app/shell/ScreenMessage.h"

// Keeps named stacks of text lines and ages and draws them on each update. New lines enter at the
// front of an area's list; the area draws from newest to oldest and then drops dead lines from the
// back. Clock readings are first turned into a bounded time step, which is passed with the sink to
// each area. The two default-area pointers only borrow from the owned list, so the functions that
// delete areas also reset them.
ScreenMessage::MessageArea::MessageArea(std::string areaName, float x, float y)
    : anchorX(x), anchorY(y), name(std::move(areaName))
{
    flags = FLAG_SHADOW;
}

void ScreenMessage::MessageArea::update(float dt, ScreenTextSink* out)
{
    int width = 0, height = 0;
    if (out) out->viewportSize(width, height);
    const bool fontThere = out && out->hasFont(fontName);
    int drawn = 0;
    for (const std::unique_ptr<Message>& line : lines) {
        if (drawn == lineLimit) {
            // `drawn` no longer changes once the limit is reached, so every older line is zeroed
            // too. That leaves the surplus contiguous at the back, where the final loop pops it.
            line->life = 0.0f;  // past the limit: dropped below
            continue;
        }
        if (lifetime > 0.0f) line->life -= dt;
        if (!fontThere) continue;  // neither drawn nor counted
        float x = float(width) * anchorX;
        if (hasFlag(FLAG_RIGHT_ALIGNED)) x -= float(out->textWidth(fontName, line->text));
        // With a height of 600, an anchor of 0.9 and 15-pixel lines, the rows start at about 540,
        // 525 and 510.
        const float y = float(height) * anchorY - float(lineHeight * drawn);
        if (hasFlag(FLAG_BLINKING)) {
            line->blinkTimer -= dt;
            if (line->blinkTimer <= 0.0f) {
                line->blinkTimer = blinkPeriod;
                line->setFlag(Message::FLAG_SHOWN, !line->hasFlag(Message::FLAG_SHOWN));
                // The count belongs to the area and drops only when a line reappears, so blinking
                // ends with that line visible. Resetting it to −1 means blinking turned on again
                // later has no limit.
                if (blinkCount > 0 && line->hasFlag(Message::FLAG_SHOWN) && --blinkCount == 0) {
                    removeFlag(FLAG_BLINKING);
                    blinkCount = -1;
                }
            }
        }
        if (line->hasFlag(Message::FLAG_SHOWN)) {
            if (hasFlag(FLAG_SHADOW)) {
                // Four diagonal copies form an outline; they are drawn first so that the text lies
                // on top.
                const float s = float(shadowOffset);
                out->drawText(fontName, x + s, y + s, shadowColour, line->text);
                out->drawText(fontName, x - s, y + s, shadowColour, line->text);
                out->drawText(fontName, x + s, y - s, shadowColour, line->text);
                out->drawText(fontName, x - s, y - s, shadowColour, line->text);
            }
            out->drawText(fontName, x, y, colour, line->text);
        }
        // A line hidden by blinking still takes its row, so the lines above it do not jump.
        ++drawn;
    }
    while (!lines.empty() && lines.back()->life <= 0.0f) lines.pop_back();
}

ScreenMessage::ScreenMessage(ScreenTextSink* textSink) : sink(textSink) { flags = FLAG_VISIBLE; }

ScreenMessage::~ScreenMessage() { clear(true); }

ScreenMessage::MessageArea* ScreenMessage::addMessageArea(const std::string& name, float x, float y)
{
    if (MessageArea* area = findMessageArea(name)) {
        area->anchorX = x;
        area->anchorY = y;
        return area;
    }
    // Areas are held by pointer, so a returned MessageArea* stays valid when the vector grows,
    // until that area is deleted.
    areas.push_back(std::make_unique<MessageArea>(name, x, y));
    return areas.back().get();
}

ScreenMessage::MessageArea* ScreenMessage::findMessageArea(const std::string& name) const
{
    for (const std::unique_ptr<MessageArea>& area : areas)
        if (area->getName() == name) return area.get();
    return nullptr;
}

void ScreenMessage::removeMessageArea(const std::string& name)
{
    for (size_t i = 0; i < areas.size(); ++i) {
        if (areas[i]->getName() != name) continue;
        if (engineDefaultArea == areas[i].get()) engineDefaultArea = nullptr;
        if (scriptDefaultArea == areas[i].get()) scriptDefaultArea = nullptr;
        // Filling the gap with the last area avoids shifting the others but changes the drawing
        // order.
        areas[i] = std::move(areas.back());
        areas.pop_back();
        return;
    }
}

void ScreenMessage::clearMessageArea(const std::string& name)
{
    if (MessageArea* area = findMessageArea(name)) area->clear();
}

void ScreenMessage::addMessage(const std::wstring& text, const std::string& areaName)
{
    MessageArea* area = nullptr;
    if (!areaName.empty())
        area = findMessageArea(areaName);
    else
        area = scriptDefaultArea ? scriptDefaultArea : engineDefaultArea;
    if (!area) return;
    auto line = std::make_unique<Message>();
    line->text = text;
    line->setFlag(Message::FLAG_SHOWN, true);
    // A life of 0 would be dropped at the end of the next update, so lines that do not age get a
    // positive value.
    line->life = area->lifetime == 0.0f ? 1.0f : area->lifetime;
    area->lines.insert(area->lines.begin(), std::move(line));
    if (sink && sink->hasFont(area->fontName)) area->lineHeight = sink->lineHeight(area->fontName);
}

void ScreenMessage::addMessage(const std::string& text, const std::string& areaName)
{
    std::wstring wide;
    wide.reserve(text.size());
    // Going through unsigned char keeps bytes from 128 up positive: 0xE9 becomes character 233.
    for (unsigned char byte : text) wide.push_back(wchar_t(byte));
    addMessage(wide, areaName);
}

void ScreenMessage::clear(bool deleteAll)
{
    scriptDefaultArea = nullptr;
    if (deleteAll) {
        areas.clear();
        engineDefaultArea = nullptr;
        return;
    }
    // The engine's area is moved out before the vector is cleared, so its address, and with it
    // engineDefaultArea, stays valid.
    std::unique_ptr<MessageArea> kept;
    for (std::unique_ptr<MessageArea>& area : areas)
        if (area.get() == engineDefaultArea) kept = std::move(area);
    areas.clear();
    if (kept) areas.push_back(std::move(kept));
}

void ScreenMessage::update(float dt)
{
    if (!hasFlag(FLAG_VISIBLE)) return;
    const float step = hasFlag(FLAG_FROZEN) ? 0.0f : dt;
    for (const std::unique_ptr<MessageArea>& area : areas) area->update(step, sink);
}

void ScreenMessage::updateAt(double nowSeconds)
{
    float dt = 0.0f;
    // The initial −1 marks that there is no earlier reading. Readings of 10.0, 10.1 and 14.0 give
    // steps of 0, 0.1 and 0.25.
    if (lastClockReading >= 0.0 && nowSeconds > lastClockReading) dt = float(nowSeconds - lastClockReading);
    if (dt > kMaxAgeingStep) dt = kMaxAgeingStep;
    // Stored even while the messages are hidden or frozen, so that time is not made up for
    // afterwards.
    lastClockReading = nowSeconds;
    update(dt);
}
