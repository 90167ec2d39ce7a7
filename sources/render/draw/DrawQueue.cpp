/** @file DrawQueue.cpp Sorting, batching, instanced and multi-pass drawing of the frame's draw items. */
#include "render/draw/DrawQueue.h"

#include <algorithm>
#include <cstring>

#include "core/config/CoreCVars.h"
#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "render/draw/BufferPool.h"
#include "render/device/RenderLog.h"
#include "render/effects/Technique.h"

namespace rend {

namespace {

// Gathers draw items in a fixed array and draws them by technique, pass and batch when flushed. A
// flush resolves each item's technique, optionally sorts so that equal state lies together, and
// replays a run of items once per pass. Neighbours sharing geometry, material and technique can be
// merged into one hardware-instanced draw through an effect's "+INSTANCING" variant, whose limits
// are worked out on first use and cached per effect. Parameters go up in layers: globals when a
// technique begins, material values when the material changes, object values for each draw. A
// separate path draws one immediate item without touching the queue.
constexpr unsigned kBeginFlags = gfx::kEffectDoNotSaveState | gfx::kEffectDoNotSaveShaderState |
                                 gfx::kEffectDoNotSaveSamplerState;

/** Per effect index: its "+INSTANCING" variant and the instance limit per (slot, category). */
struct InstancingRecord {
    Effect* variant = nullptr;
    bool unavailable = false;                 ///< the variant could not be loaded: never batch
    // -1 means not worked out yet and 0 means that this slot and category cannot be instanced.
    // Other values are the shortest object array of the variant, in elements.
    std::array<std::array<int8_t, 3>, Effect::kMaxInstances> max;
    InstancingRecord() { for (auto& m : max) m.fill(-1); }
};

std::array<InstancingRecord, Effect::kMaxEffects>& instancing()
{
    static std::array<InstancingRecord, Effect::kMaxEffects> records;
    return records;
}

// Null when the reference, its material or the material's effect is missing; callers treat such an
// item as having no technique.
Effect* effectOf(const DrawItem& it) { return it.ref && it.ref->material ? it.ref->material->effect : nullptr; }

/** The item's technique instance, resolving (and compiling) a complemented permutation. */
Technique* instanceOf(const DrawItem& it)
{
    Effect* e = effectOf(it);
    if (!e) return nullptr;
    // A negative value is a complemented permutation index, such as ~5 = -6. The call to
    // getTechnique turns it into a slot in place, so the next lookup for this reference goes
    // straight to the instance.
    if (it.ref->technique < 0 || (e->instance(it.ref->technique) && !e->instance(it.ref->technique)->compiled())) {
        if (!Effect::getTechnique(e, it.ref->technique, true)) return nullptr;
        // The key is rebuilt from the resolved slot so later sorts group by it.
        it.ref->sortKey = (static_cast<uint32_t>(e->index()) << 24) |
                          ((static_cast<uint32_t>(it.ref->technique) & 0xFFu) << 16);
    }
    return e->instance(it.ref->technique);
}

void uploadValue(gfx::Effect* fx, gfx::EffectHandle h, ParamType type, const ParamValue& v)
{
    if (type == ParamType::Texture) {
        fx->setTexture(h, v.value.texture ? deviceTextureOf(v.value.texture) : nullptr);
    } else if (!v.isArray) {
        fx->setValue(h, v.value.bytes, sizeof v.value.bytes);
    } else if (v.value.array.data) {
        // The length is in floats, so an array of 3 elements with 4 floats each passes 12. An
        // array without data leaves the effect's value as it was.
        fx->setFloatArray(h, v.value.array.data,
                          static_cast<unsigned>(v.value.array.count * EffectParamTable::floatsPerElement(type)));
    }
}

// Closes the pass that flush leaves open between items, then the technique itself. A null argument
// is accepted, so callers need not check whether one is running.
void endTechnique(Technique* t)
{
    if (!t) return;
    if (gfx::Effect* fx = t->effect(t->currentCategory)) {
        fx->endPass();
        fx->end();
    }
    t->currentCategory = kNoCategory;
    t->currentPass = -1;
}

bool beginPass(Technique& t, int category, int pass)
{
    gfx::Effect* fx = t.effect(category);
    if (!fx) return false;
    t.currentPass = pass;
    // Counts passes begun, so a technique with two passes adds 2 each time it runs through both.
    ++DrawQueue::counters().techs;
    return fx->beginPass(static_cast<unsigned>(pass));
}

} // namespace

TextureResolver& textureResolver()
{
    static TextureResolver r = nullptr;
    return r;
}

gfx::Texture* deviceTextureOf(CTexture* texture)
{
    // Null until a resolver is installed, in which case texture parameters are set to none.
    return texture && textureResolver() ? textureResolver()(texture) : nullptr;
}

DrawQueue::DrawQueue() = default;

DrawQueue& DrawQueue::instance()
{
    static DrawQueue q;
    return q;
}

bool& DrawQueue::instancingEnabled()
{
    // The configuration variable's own value, so the console and the config files switch it.
    return cvars::r_instancing->value.b;
}

DrawCounters& DrawQueue::counters()
{
    static DrawCounters c;
    return c;
}

void DrawQueue::resetInstancing()
{
    // Forgets variant pointers and limits, so the next batchLimit call looks them up again,
    // including for effects marked unavailable.
    for (auto& r : instancing()) r = InstancingRecord();
}

Geometry& DrawQueue::immediateGeometry()
{
    static Geometry g;
    return g;
}

bool DrawQueue::append(Geometry* geometry, TechniqueRef* ref)
{
    if (count_ >= kCapacity) {
        // Without a category set by setFlushWhenFull, a full queue refuses the item. Otherwise
        // what is queued is drawn now and the new item starts the next part, so sorting holds only
        // within each part.
        if (fullCategory_ < 0) return false;
        flush(fullCategory_, fullSort_);
        ++fullFlushes();
    }
    items_[static_cast<size_t>(count_++)] = {geometry, ref};
    return true;
}

void DrawQueue::setFlushWhenFull(int category, bool sort)
{
    fullCategory_ = category;
    fullSort_ = sort;
}

int& DrawQueue::fullFlushes()
{
    static int n = 0;
    return n;
}

void DrawQueue::uploadGlobals(Technique& t, int c)
{
    gfx::Effect* fx = t.effect(c);
    for (const ParamBinding& b : t.bindings(c, ParamGroup::Global))
        if (const ParamValue* v = GlobalParams::get(b.paramId))
            uploadValue(fx, b.handle, EffectParamTable::row(b.paramId).type, *v);
}

void DrawQueue::uploadMaterial(Technique& t, int c, EffectMaterial* m)
{
    gfx::Effect* fx = t.effect(c);
    if (m && m->effect) {
        for (const ParamBinding& b : t.bindings(c, ParamGroup::Material)) {
            int s = m->effect->slotOf(ParamGroup::Material, b.paramId);
            if (s < 0 || s >= kMaterialSlots) continue;
            uploadValue(fx, b.handle, EffectParamTable::row(b.paramId).type, m->slots[static_cast<size_t>(s)]);
        }
    }
    // Values set while a pass is open reach the device only after a commit, and flush calls this
    // after beginPass.
    fx->commitChanges();
}

void DrawQueue::drawOne(Technique& t, int pass, int c, const DrawItem& it)
{
    gfx::Effect* fx = t.effect(c);
    gfx::EffectConstantTable* table = t.constants(c, pass);
    Effect* e = effectOf(it);
    {
        PROFILE_SCOPE("inst set params");
        for (const ParamBinding& b : t.bindings(c, ParamGroup::Object)) {
            int s = e ? e->slotOf(ParamGroup::Object, b.paramId) : -1;
            // Skips parameters the effect has no slot for, and those that the shaders of this pass
            // have no constant for.
            if (s < 0 || s >= 4 || !table || !b.constant[static_cast<size_t>(pass)]) continue;
            const ObjectParam& op = it.ref->objectParams[static_cast<size_t>(s)];
            if (!op.data) continue;
            table->setFloatArray(b.constant[static_cast<size_t>(pass)], op.data,
                                 static_cast<unsigned>(op.count * EffectParamTable::floatsPerElement(EffectParamTable::row(b.paramId).type)));
        }
        fx->commitChanges();
    }
    PROFILE_SCOPE("draw geometry");
    it.geometry->bind();
    uint32_t prims = it.geometry->draw();
    if (prims) {
        ++counters().dips;
        counters().tris += static_cast<int>(prims);
    }
}

void DrawQueue::drawBatch(Technique& t, int pass, int c, const DrawItem* first, int n)
{
    DrawDevice* dev = DrawDevice::current();
    gfx::Effect* fx = t.effect(c);
    gfx::EffectConstantTable* table = t.constants(c, pass);
    Effect* e = effectOf(*first);
    Geometry* g = first->geometry;
    // Stream 0, the mesh, is repeated n times, while stream 1 advances by one instance index per
    // instance. The shader uses that index to find its values in the arrays set below.
    dev->setStreamSourceFreq(0, kStreamIndexedData | static_cast<uint32_t>(n));
    dev->setStreamSourceFreq(1, kStreamInstanceData | 1u);
    g->pushStreamForInstancing(VertexPool::instanceIndexRegion());
    {
        PROFILE_SCOPE("inst set params arr");
        for (const ParamBinding& b : t.bindings(c, ParamGroup::Object)) {
            int s = e ? e->slotOf(ParamGroup::Object, b.paramId) : -1;
            if (s < 0 || s >= 4 || !table) continue;
            int fpe = EffectParamTable::floatsPerElement(EffectParamTable::row(b.paramId).type);
            // The first item fixes the space per instance. With 3 elements of 4 floats each
            // instance takes 12 floats, so instance i begins at float 12 * i.
            int perItem = first->ref->objectParams[static_cast<size_t>(s)].count;
            size_t total = static_cast<size_t>(perItem) * static_cast<size_t>(fpe) * static_cast<size_t>(n);
            if (total > scratch_.size()) continue;  // the batch limit keeps this from happening
            float* out = scratch_.data();
            for (int i = 0; i < n; ++i) {
                const ObjectParam& op = first[i].ref->objectParams[static_cast<size_t>(s)];
                size_t want = static_cast<size_t>(perItem * fpe);
                size_t have = op.data ? std::min<size_t>(want, static_cast<size_t>(op.count * fpe)) : 0;
                if (have) std::memcpy(out, op.data, have * sizeof(float));
                // An item with less data is padded with zeros, which keeps the following instances
                // at their proper offsets. With 2 of 3 such elements, 8 floats are copied and 4
                // are zeroed.
                std::fill(out + have, out + want, 0.f);
                out += want;
            }
            if (b.constant[static_cast<size_t>(pass)])
                table->setFloatArray(b.constant[static_cast<size_t>(pass)], scratch_.data(), static_cast<unsigned>(total));
            // Passes the elements per instance, the stride of the concatenated array.
            if (b.sizeConstant[static_cast<size_t>(pass)]) table->setInt(b.sizeConstant[static_cast<size_t>(pass)], perItem);
        }
        fx->commitChanges();
    }
    {
        PROFILE_SCOPE("draw geometry inst");
        // Binding comes after the instance stream was appended, so that declaration and streams
        // include it.
        g->bind();
        uint32_t prims = g->draw();
        if (prims) {
            ++counters().dips;
            counters().tris += static_cast<int>(prims);
        }
    }
    // Stream and frequencies are put back, since the same geometry may be drawn alone next and the
    // frequency settings would otherwise persist on the device.
    g->popStreamAfterInstancing();
    dev->setStreamSourceFreq(0, 1);
    dev->setStreamSourceFreq(1, 1);
}

// Answers how many items like `start` may share one instanced draw in category c; with 0 or 1
// flush draws the item alone. The first request for a slot loads the variant and fills the cached
// limits, later ones only divide the cached value by the item's own element count.
int DrawQueue::batchLimit(const DrawItem& start, int c)
{
    Effect* e = effectOf(start);
    Technique* own = instanceOf(start);
    if (!e || !own || c < 0 || c > 2) return 0;
    int slot = start.ref->technique;
    if (slot < 0 || slot >= Effect::kMaxInstances || e->index() < 0 || e->index() >= Effect::kMaxEffects) return 0;
    InstancingRecord& rec = instancing()[static_cast<size_t>(e->index())];
    if (rec.unavailable) return 0;
    int m = rec.max[static_cast<size_t>(slot)][static_cast<size_t>(c)];
    if (m == -1) {
        if (!rec.variant) {
            rec.variant = Effect::get(e->name() + "+INSTANCING");
            if (!rec.variant) {
                rec.unavailable = true;  // no variant (file, name length or the effect table): draw items alone
                logEntry("WARNING", "DrawQueue: no instancing variant of \"" + e->name() + "\"; its items are drawn one by one");
                return 0;
            }
        }
        // Flush finds the variant's technique by the plain slot number, so the variant's slots are
        // created in the plain effect's order up to the one needed.
        for (int s = rec.variant->instanceCount(); s <= slot; ++s) {
            Technique* plain = e->instance(s);
            bool annotated = false;
            for (int cat = 0; plain && cat < 3; ++cat) {
                bool v = false;
                if (plain->hasCategory(cat) && plain->effect(cat)->getAnnotationBool(plain->techniqueHandle(cat), "instanced", v) && v)
                    annotated = true;
            }
            // Asks for the same permutation in complemented form; after the call `field` holds the
            // variant's slot.
            int32_t field = ~e->record(s).index;
            bool ok = Effect::getTechnique(rec.variant, field, annotated);
            Technique* var = ok ? rec.variant->instance(field) : nullptr;
            for (int cat = 0; cat < 3; ++cat) {
                int8_t& mx = rec.max[static_cast<size_t>(s)][static_cast<size_t>(cat)];
                bool v = false;
                if (!var || !var->hasCategory(cat) ||
                    !var->effect(cat)->getAnnotationBool(var->techniqueHandle(cat), "instanced", v) || !v) {
                    mx = 0;
                    continue;
                }
                // 127 is the largest value an int8_t holds. Each object array then lowers the
                // limit to its own length, so arrays of 60 and 40 elements give 40.
                int lim = 127;
                for (const ParamBinding& b : var->bindings(cat, ParamGroup::Object)) lim = std::min(lim, b.elements);
                mx = static_cast<int8_t>(lim);
            }
        }
        m = rec.max[static_cast<size_t>(slot)][static_cast<size_t>(c)];
        // Still -1 if the variant already had this slot and the loop passed it by; it then counts
        // as not instanced.
        if (m < 0) m = 0;
    }
    int elements = 0;
    for (const ParamBinding& b : own->bindings(c, ParamGroup::Object)) {
        int s = e->slotOf(ParamGroup::Object, b.paramId);
        if (s >= 0 && s < 4) elements = std::max<int>(elements, start.ref->objectParams[static_cast<size_t>(s)].count);
    }
    // Without object values nothing would tell the instances apart, and the division below needs a
    // nonzero count.
    if (elements == 0) return 0;
    // The item with the largest array decides: 40 elements at 3 per instance allow 13 instances.
    int limit = m / elements;
    // The concatenated arrays must fit the constant buffer, and each instance needs an index of the index stream.
    for (const ParamBinding& b : own->bindings(c, ParamGroup::Object)) {
        int s = e->slotOf(ParamGroup::Object, b.paramId);
        if (s < 0 || s >= 4) continue;
        int per = start.ref->objectParams[static_cast<size_t>(s)].count *
                  EffectParamTable::floatsPerElement(EffectParamTable::row(b.paramId).type);
        if (per > 0) limit = std::min(limit, kInstanceFloats / per);
    }
    return std::min(limit, 256);
}

// Draws the queued items in category c and empties the queue. Items from runStart on that share a
// technique form a run; within it batchStart to cursor is the batch being gathered, and p is the
// current pass. The run is walked once per pass before the next one begins.
void DrawQueue::flush(int c, bool sort)
{
    if (count_ == 0) return;
    PROFILE_SCOPE("render flush");
    DrawDevice* dev = DrawDevice::current();
    DrawItem* items = items_.data();
    const int n = count_;
    if (sort) {
        // Resolving first matters because it rewrites the sort keys of items whose technique was
        // still complemented.
        for (int i = 0; i < n; ++i) instanceOf(items[i]);
        // Order is technique, buffers, material, geometry. Comparing the geometry last brings
        // equal items side by side, which batching relies on because it only joins neighbours.
        std::sort(items, items + n, [](const DrawItem& a, const DrawItem& b) {
            if (a.ref->sortKey != b.ref->sortKey) return a.ref->sortKey < b.ref->sortKey;
            uint32_t ka = a.geometry->bufferKey(), kb = b.geometry->bufferKey();
            if (ka != kb) return ka < kb;
            if (a.ref->material != b.ref->material) return std::less<const void*>()(a.ref->material, b.ref->material);
            return std::less<const void*>()(a.geometry, b.geometry);
        });
    }
    const bool batching = instancingEnabled() && dev && dev->instancingSupported();
    Technique* cur = nullptr;
    EffectMaterial* curMat = nullptr;
    int p = 0, runStart = 0, batchStart = 0, cursor = 0, limit = 0;
    while (cursor < n) {
        int next = cursor + 1;
        if (batching) {
            PROFILE_SCOPE("can be batched");
            // The limit belongs to the batch's first item, so it is computed once and kept while
            // the cursor moves on.
            if (cursor == batchStart) limit = batchLimit(items[batchStart], c);
            // Joining only moves the cursor; nothing is drawn until the batch ends. With a limit
            // of 3, the second and third items join and the fourth starts a new batch.
            if (next < n && items[next].geometry == items[batchStart].geometry &&
                items[next].ref->material == items[batchStart].ref->material &&
                instanceOf(items[next]) == instanceOf(items[batchStart]) && cursor - batchStart + 1 < limit) {
                cursor = next;
                continue;
            }
        }
        int size = cursor - batchStart + 1;
        Technique* plain = instanceOf(items[batchStart]);
        Technique* T = plain;
        if (size > 1) {
            Effect* e = effectOf(items[batchStart]);
            Effect* variant = e ? instancing()[static_cast<size_t>(e->index())].variant : nullptr;
            T = variant ? variant->instance(items[batchStart].ref->technique) : nullptr;
        }
        // An item without a technique (its effect failed to load or compile) is skipped, also
        // when it comes first and no technique is running yet.
        if (T != cur || !T) {
            PROFILE_SCOPE("tech change");
            endTechnique(cur);
            if (!T || !T->hasCategory(c)) {
                // Skips the whole batch and resets the pass, so the next item starts a run of its
                // own.
                cur = nullptr;
                p = 0;
                runStart = batchStart = cursor = next;
                continue;
            }
            cur = T;
            // Material values live in the effect, so a new technique needs them uploaded even if
            // the material is unchanged.
            curMat = nullptr;
            gfx::Effect* fx = T->effect(c);
            fx->setTechnique(T->techniqueHandle(c));
            unsigned passes = 0;
            fx->begin(&passes, kBeginFlags);
            T->currentCategory = c;
            uploadGlobals(*T, c);
            // Begins at p, not 0: a run can switch between single and instanced draws during a
            // later pass, and the new technique must carry on in that pass.
            beginPass(*T, c, p);
        }
        if (items[cursor].ref->material != curMat) {
            PROFILE_SCOPE("set mat params");
            uploadMaterial(*cur, c, items[cursor].ref->material);
            curMat = items[cursor].ref->material;
        }
        {
            PROFILE_SCOPE("flush batch");
            if (size == 1) drawOne(*cur, p, c, items[cursor]);
            else drawBatch(*cur, p, c, items + batchStart, size);
        }

        // Compares the plain techniques, so single items and batches of the same technique stay in
        // one run.
        if (next < n && instanceOf(items[next]) == instanceOf(items[cursor])) {
            batchStart = cursor = next;
        } else if (p + 1 < cur->passCount(c)) {
            cur->effect(c)->endPass();
            ++p;
            beginPass(*cur, c, p);
            batchStart = cursor = runStart;
        } else {
            p = 0;
            runStart = batchStart = cursor = next;
        }
    }
    // The last technique is still open here, as the loop closes one only when another replaces it
    // or an item is skipped.
    endTechnique(cur);
    count_ = 0;
}

// Draws the immediate geometry at once in the opaque category, leaving queued items alone. The
// caller sets the geometry's counts beforehand, as the debug lines do for each chunk. If the
// reference yields no technique, nothing is drawn.
void DrawQueue::drawImmediate()
{
    PROFILE_SCOPE("render draw");
    TechniqueRef& ref = immediateRef_;
    Geometry& g = immediateGeometry();
    DrawItem it{&g, &ref};
    Technique* t = instanceOf(it);
    if (!t || !t->hasCategory(kOpaque)) return;
    gfx::Effect* fx = t->effect(kOpaque);
    fx->setTechnique(t->techniqueHandle(kOpaque));
    unsigned passes = 0;
    fx->begin(&passes, kBeginFlags);
    t->currentCategory = kOpaque;
    // Globals and material are uploaded once, before the first pass, and serve all passes.
    uploadGlobals(*t, kOpaque);
    uploadMaterial(*t, kOpaque, ref.material);
    for (int p = 0; p < t->passCount(kOpaque); ++p) {
        beginPass(*t, kOpaque, p);
        drawOne(*t, p, kOpaque, it);
        fx->endPass();
    }
    fx->end();
    t->currentCategory = kNoCategory;
    t->currentPass = -1;
}

} // namespace rend
