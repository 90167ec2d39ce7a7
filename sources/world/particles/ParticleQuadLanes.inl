// The quad writer for one vector width, TARNVALE_QUAD_LANES particles a group (4, 8 or 16). ParticleQuads.cpp
// includes it once per level, each time in a namespace of its own and under that level's instruction set, so
// nothing here may be shared between levels: a function of one width compiled for another would either break the
// calling convention or run instructions the processor lacks. Every lane does exactly the float operations of
// one particle drawn alone, so all widths give the same bytes.

constexpr int kLanes = TARNVALE_QUAD_LANES;

typedef float Floats __attribute__((vector_size(4 * kLanes)));
typedef uint32_t Bits __attribute__((vector_size(4 * kLanes)));
typedef int32_t Ints __attribute__((vector_size(4 * kLanes)));

/// One 4 x 4 step of a transpose within every 16-byte block (see blockPick).
template <int kPattern, size_t... I>
inline Bits blockShuffle(Bits a, Bits b, std::index_sequence<I...>)
{
    return __builtin_shufflevector(a, b, blockPick(kLanes, kPattern, int(I))...);
}

/**
 * Rows a, b, c, d into columns within each 16-byte block g: block g of out[k] is {a, b, c, d} at lane 4g + k.
 * On a wide vector every block is its own 4 x 4 transpose, which the in-lane shuffles do in one instruction each.
 */
inline void transposeBlocks(Bits a, Bits b, Bits c, Bits d, Bits (&out)[4])
{
    constexpr auto lanes = std::make_index_sequence<kLanes>{};
    const Bits ab01 = blockShuffle<0>(a, b, lanes), ab23 = blockShuffle<1>(a, b, lanes);
    const Bits cd01 = blockShuffle<0>(c, d, lanes), cd23 = blockShuffle<1>(c, d, lanes);
    out[0] = blockShuffle<2>(ab01, cd01, lanes);
    out[1] = blockShuffle<3>(ab01, cd01, lanes);
    out[2] = blockShuffle<2>(ab23, cd23, lanes);
    out[3] = blockShuffle<3>(ab23, cd23, lanes);
}

/// The 16 bytes at `offset` in a record.
inline QuadLaneBits recordRow(const uint8_t* record, size_t offset)
{
    QuadLaneBits row;
    std::memcpy(&row, record + offset, 16);
    return row;
}

/**
 * Input j of the block transposes that turn records into fields: the rows at `offset` of particles j, j + 4, ...
 * side by side, loaded straight into the vector so that no row passes through memory on the way.
 */
inline Bits joinedRows(const uint8_t* const* records, int j, size_t offset)
{
#if TARNVALE_QUAD_LANES == 4
    return recordRow(records[j], offset);
#elif TARNVALE_QUAD_LANES == 8
    return __builtin_shufflevector(recordRow(records[j], offset), recordRow(records[j + 4], offset), 0, 1, 2, 3, 4, 5,
                                   6, 7);
#else
    typedef uint32_t Half __attribute__((vector_size(32)));
    const Half low = __builtin_shufflevector(recordRow(records[j], offset), recordRow(records[j + 4], offset), 0, 1, 2,
                                             3, 4, 5, 6, 7);
    const Half high = __builtin_shufflevector(recordRow(records[j + 8], offset), recordRow(records[j + 12], offset), 0,
                                              1, 2, 3, 4, 5, 6, 7);
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
#endif
}

/// The 16-byte block g of a vector.
template <int G> inline QuadLaneBits block(Bits v)
{
    return __builtin_shufflevector(v, v, 4 * G, 4 * G + 1, 4 * G + 2, 4 * G + 3);
}

// The builtin, not std::bit_cast: a library template would be compiled outside this level's instruction set.
inline Floats asFloats(Bits v) { return __builtin_bit_cast(Floats, v); }
inline Bits asBits(Floats v) { return __builtin_bit_cast(Bits, v); }

/** The fields a quad needs of a group of particles, one particle per lane, read from their records. */
struct Fields {
    Floats size, life, lifeTotal, x, y, z, angle, aspect;
    Bits serial;

    /**
     * Three 16-byte loads a record (size to rotation speed, position and velocity.x, angle to serial),
     * transposed block by block. Lanes from `count` on repeat the last particle.
     */
    Fields(AdvParticle* const* ps, int count)
    {
        const uint8_t* records[kLanes];
        for (int k = 0; k < kLanes; ++k) records[k] = reinterpret_cast<const uint8_t*>(ps[k < count ? k : count - 1]);
        // Particle k's row goes to block k / 4 of input k % 4: the block transposes then leave its fields in lane k.
        Bits columns[3][4];
        const size_t offsets[3] = {kRowSize, kRowPosition, kRowAngle};
        for (int r = 0; r < 3; ++r)
            transposeBlocks(joinedRows(records, 0, offsets[r]), joinedRows(records, 1, offsets[r]),
                            joinedRows(records, 2, offsets[r]), joinedRows(records, 3, offsets[r]), columns[r]);
        size = asFloats(columns[0][0]), life = asFloats(columns[0][1]), lifeTotal = asFloats(columns[0][2]);
        x = asFloats(columns[1][0]), y = asFloats(columns[1][1]), z = asFloats(columns[1][2]);
        angle = asFloats(columns[2][0]), aspect = asFloats(columns[2][1]);
        serial = columns[2][3];
    }
};

/// A table of one or two keys at every lane's age: KeyLookup::Line::at, lane by lane.
inline Floats lineAt(const KeyLookup::Line& l, Floats t)
{
    return t < l.key0 ? l.value0 : (t < l.key1 ? l.value0 + l.valueSpan * ((t - l.key0) / l.keySpan) : l.value1);
}

/// ParticleAttributeRun::heldChannel, lane by lane.
inline Floats heldChannel(Floats c) { return c > 0 ? (c < 1 ? c : 1.0f) : 0.0f; }

/**
 * Sines and cosines of the lanes' turns to within 1e-3, a fraction of a texel at any drawn size:
 * the library's pair costs more than the rest of a particle's quad. No turn: sine 0, cosine 1.
 */
inline void sinCos(Floats angle, Floats& s, Floats& c)
{
    constexpr float kTwoPi = 6.2831853f, kInvTwoPi = 0.15915494f, kPi = 3.14159265f;
    const Bits kNoSign = Bits{} | 0x7FFFFFFFu;
    auto magnitude = [&](Floats v) { return asFloats(asBits(v) & kNoSign); };
    // Turns to the nearest whole number, ties to even: adding and taking away 1.5 x 2^23 rounds
    // exactly that way below 2^22 and needs no library call; larger turns take the library's.
    const Floats turns = angle * kInvTwoPi;
    constexpr float kRoundBias = 12582912.0f;
    Floats whole = (turns + kRoundBias) - kRoundBias;
    const auto small = magnitude(turns) < 4194304.0f;
    bool allSmall = true;
    for (int k = 0; k < kLanes; ++k) allSmall = allSmall && small[k];
    if (!allSmall)
        for (int k = 0; k < kLanes; ++k)
            if (!small[k]) whole[k] = std::nearbyint(turns[k]);
    const Floats x = angle - kTwoPi * whole;  // into [-pi, pi]
    // cos(x) = sin(x + pi/2), folded back into [-pi, pi].
    const Floats shifted = x + kPi / 2;
    const Floats y = shifted > kPi ? shifted - kTwoPi : shifted;
    // Parabola with one correction step (Bhaskara-style), error below 1e-3.
    constexpr float B = 4 / kPi, C = -4 / (kPi * kPi);
    auto sine = [&](Floats v) {
        const Floats first = B * v + C * v * magnitude(v);
        return 0.225f * (first * magnitude(first) - first) + first;
    };
    const auto turned = angle != 0;
    s = turned ? sine(x) : 0.0f;
    c = turned ? sine(y) : 1.0f;
}

/** Colour, half size, aspect and turn of a group of particles of one sub-system, one per lane. */
struct Looks {
    Bits colour;
    Floats half, aspect, s, c;

    Looks(const Fields& f, ParticleAttributeRun& attributes)
    {
        const Floats t = f.lifeTotal != 0 ? 1.0f - f.life / f.lifeTotal : 1.0f;
        auto lookUp = [&](const KeyLookup& keys) {
            if (!keys.searches()) return lineAt(keys.line(), t);
            Floats v;
            for (int k = 0; k < kLanes; ++k) v[k] = keys(t[k]);
            return v;
        };
        colour = Bits{} | 0xFFFFFFFFu;
        if (attributes.hasAlpha()) {
            Floats a = Floats{} + attributes.alpha();
            if (!attributes.alphaKeys().empty()) {
                a = lookUp(attributes.alphaKeys());
                // The last lane is the group's last particle, or repeats it.
                attributes.setAlpha(a[kLanes - 1]);
            }
            const Floats bytes = heldChannel(a) * 255 + 0.5f;
            // The bytes lie in [0.5, 255.5]: the signed conversion truncates them as the unsigned one would, with
            // one instruction instead of the unsigned one's dozen.
            colour = __builtin_bit_cast(Bits, __builtin_convertvector(bytes, Ints)) << 24 | attributes.rgb();
        }
        Floats size = f.size;
        if (!attributes.scaleKeys().empty()) size = size * lookUp(attributes.scaleKeys());
        half = size / 2;
        aspect = f.aspect;
        sinCos(f.angle, s, c);
    }
};

/// The atlas cell (with the blend flag) of every lane's serial, as ParticleQuadRun::cellIndex picks it.
inline Bits cells(const ParticleQuadRun& run, Bits serial)
{
    const Bits index = run.textures == 3 ? serial % 3u : serial & run.mask;
    const Bits c0 = Bits{} + run.cells[0], c1 = Bits{} + run.cells[1], c2 = Bits{} + run.cells[2];
    const Bits c3 = Bits{} + run.cells[3];
    return (index == 0u ? c0 : (index == 1u ? c1 : (index == 2u ? c2 : c3))) | run.blendFlag;
}

/// Stores the rows of the particles of block G that are in the group, then those of the blocks after it.
template <bool kAligned, int G> inline void storeBlocks(uint8_t* out, const Bits (&rows)[5][4], int count)
{
    for (int k = 0; k < 4; ++k) {
        const int particle = 4 * G + k;
        if (particle >= count) break;
        uint8_t* at = out + size_t(particle) * kParticleQuadBytes;
        for (int row = 0; row < 5; ++row) storeQuadRow<kAligned>(at + 16 * row, block<G>(rows[row][k]));
    }
    if constexpr (4 * (G + 1) < kLanes) storeBlocks<kAligned, G + 1>(out, rows, count);
}

#if TARNVALE_QUAD_LANES == 16
// A full group of sixteen quads is 1280 bytes, twenty whole cache lines when it starts on one: each line is then
// written by one 64-byte store instead of four 16-byte ones. Row R of the group (particle R / 5, its row R % 5) is
// block (R / 5) / 4 of rows[R % 5][(R / 5) % 4].
constexpr int rowVector(int R) { return (R % 5) * 4 + (R / 5) % 4; }
constexpr int rowLane(int R) { return (R / 5) / 4 * 4; }

/// Rows A and B of the group in the first two blocks (the other two are not used).
template <int A, int B> inline Bits rowPair(const Bits* flat)
{
    constexpr int a = rowLane(A), b = kLanes + rowLane(B);
    return __builtin_shufflevector(flat[rowVector(A)], flat[rowVector(B)], a, a + 1, a + 2, a + 3, b, b + 1, b + 2,
                                   b + 3, a, a, a, a, a, a, a, a);
}

template <int L> inline void storeLines(uint8_t* out, const Bits* flat)
{
    const Bits low = rowPair<4 * L, 4 * L + 1>(flat), high = rowPair<4 * L + 2, 4 * L + 3>(flat);
    const Bits line = __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
    _mm512_stream_si512(reinterpret_cast<__m512i*>(out + 64 * L), __builtin_bit_cast(__m512i, line));
    if constexpr (L + 1 < 20) storeLines<L + 1>(out, flat);
}
#endif

/// Quads before the first that starts a cache line: a group that ends there lets the full groups after it use whole lines.
inline int quadsBeforeLine(const uint8_t* out)
{
#if TARNVALE_QUAD_LANES == 16
    // 80 bytes a quad: each quad moves the start 16 bytes further round a 64-byte line.
    return int((64 - reinterpret_cast<uintptr_t>(out) % 64) / 16 % 4);
#else
    (void)out;
    return 0;
#endif
}

/**
 * The quads of a group of camera-facing particles: axis by axis the float operations of the tracers' one-particle
 * loop, then the 20 floats of each particle's four vertices come out of five transposes as its five 16-byte rows.
 */
template <bool kAligned>
inline void writeFacing(const Fields& f, int count, const Looks& looks, const ParticleQuadRun& run,
                        const ParticleQuadView& view, uint8_t* out)
{
    const Floats c = looks.c, s = looks.s, half = looks.half, tall = looks.half * looks.aspect;
    const float up[3] = {view.U.x, view.U.y, view.U.z}, right[3] = {view.R.x, view.R.y, view.R.z};
    const Floats position[3] = {f.x, f.y, f.z};
    Bits corner[4][3];
    for (int axis = 0; axis < 3; ++axis) {
        const Floats H1 = (up[axis] * c + right[axis] * s) * tall;
        const Floats H2 = (right[axis] * c - up[axis] * s) * half;
        const Floats at = position[axis];
        corner[0][axis] = asBits(at + H2 - H1);
        corner[1][axis] = asBits(at + H1 + H2);
        corner[2][axis] = asBits(at + H1 - H2);
        corner[3][axis] = asBits(at - H1 - H2);
    }
    const Bits colour = looks.colour, cell = cells(run, f.serial);
    Bits rows[5][4];
    transposeBlocks(corner[0][0], corner[0][1], corner[0][2], colour, rows[0]);  // x0 y0 z0 colour
    transposeBlocks(cell, corner[1][0], corner[1][1], corner[1][2], rows[1]);    // cell x1 y1 z1
    transposeBlocks(colour, cell, corner[2][0], corner[2][1], rows[2]);          // colour cell x2 y2
    transposeBlocks(corner[2][2], colour, cell, corner[3][0], rows[3]);          // z2 colour cell x3
    transposeBlocks(corner[3][1], corner[3][2], colour, cell, rows[4]);          // y3 z3 colour cell
#if TARNVALE_QUAD_LANES == 16
    if (kAligned && count == kLanes && reinterpret_cast<uintptr_t>(out) % 64 == 0) {
        storeLines<0>(out, &rows[0][0]);
        return;
    }
#endif
    storeBlocks<kAligned, 0>(out, rows, count);
}

/// Tracers: each quad on its own velocity, one particle at a time, with the group's colour, size and turn.
template <bool kAligned>
inline void writeTracers(AdvParticle* const* ps, int count, const Looks& looks, const ParticleQuadRun& run,
                         const ParticleQuadView& view, uint8_t* out)
{
    for (int k = 0; k < count; ++k, out += kParticleQuadBytes) {
        const AdvParticle& p = *ps[k];
        const uint32_t cell = run.cells[run.cellIndex(p.serial)] | run.blendFlag;
        Vector3 across = p.velocity.crossProduct(view.dir);
        across.normalize();
        const QuadLanes A1 = quadLanes(across), A2 = quadLanes(p.velocity);
        const float c = looks.c[k], s = looks.s[k], h = looks.half[k];
        const QuadLanes H1 = (A1 * c + A2 * s) * (h * looks.aspect[k]);
        const QuadLanes H2 = (A2 * c - A1 * s) * h;
        const QuadLanes at = quadLanes(p.position);
        const QuadLanes corners[4] = {at + H2 - H1, at + H1 + H2, at + H1 - H2, at - H1 - H2};
        storeQuad<kAligned>(out, corners, looks.colour[k], cell);
    }
}

template <bool kAligned>
void writeQuads(AdvParticle* const* from, AdvParticle* const* to, const ParticleQuadRun& run,
                ParticleAttributeRun& attributes, const ParticleQuadView& view, uint8_t* out)
{
    int head = kAligned ? quadsBeforeLine(out) : 0;
    while (from != to) {
        int count = int(std::min<std::ptrdiff_t>(to - from, kLanes));
        if (head) {
            count = std::min(count, head);
            head = 0;
        }
        // The particles two groups on are asked for now: their records are cold by the time the draw comes to them.
        if (to - from > 3 * kLanes)
            for (int k = 2 * kLanes; k < 3 * kLanes; ++k) __builtin_prefetch(from[k]);
        const Fields fields(from, count);
        const Looks looks(fields, attributes);
        if (run.tracer)
            writeTracers<kAligned>(from, count, looks, run, view, out);
        else
            writeFacing<kAligned>(fields, count, looks, run, view, out);
        out += size_t(count) * kParticleQuadBytes;
        from += count;
    }
}

void write(AdvParticle* const* from, AdvParticle* const* to, const ParticleQuadRun& run,
           ParticleAttributeRun& attributes, const ParticleQuadView& view, uint8_t* out)
{
    if (reinterpret_cast<uintptr_t>(out) % 16 == 0)
        writeQuads<true>(from, to, run, attributes, view, out);
    else
        writeQuads<false>(from, to, run, attributes, view, out);
}
