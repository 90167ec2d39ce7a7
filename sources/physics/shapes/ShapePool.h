/** @file ShapePool.h Per-kind block pools: shapes never move and creating one during play allocates nothing. */
#pragma once

#include "physics/base/PhysicsLog.h"
#include "physics/shapes/Shape.h"

#include <memory>
#include <new>
#include <vector>

namespace Phisics {

/** The interface the space keeps in its table of pools, one per shape kind. */
class BaseShapePool {
public:
    virtual Shape* allocate() = 0;
    virtual void free(Shape* shape) = 0;
    virtual ~BaseShapePool() = default;
};

/**
 * Fixed-size blocks of shapes of one kind with a last-in-first-out free stack.
 *
 * A block is reserved whole when the pool grows but its elements are built
 * only when first handed out, highest index first, exactly the order a stack
 * filled in index order would give. A pool that reserves 10000 boxes at
 * start-up therefore costs address space, not memory or time, until the
 * game uses them. Elements keep their addresses until the pool is destroyed.
 *
 * Owns: every block and the shapes built in it (their arrays, a transform's child).
 */
template <class T>
class ShapePool : public BaseShapePool {
public:
    explicit ShapePool(int growBy) : mGrowBy(growBy > 0 ? growBy : 1) { grow(mGrowBy); }
    ShapePool(const ShapePool&) = delete;
    ShapePool& operator=(const ShapePool&) = delete;

    ~ShapePool() override {
        for (Block& b : mBlocks) {
            for (int i = b.untouched; i < b.count; ++i) b.at(i)->~T();
            ::operator delete(b.storage, std::align_val_t(alignof(T)));
        }
    }

    Shape* allocate() override { return allocateShape(); }

    T* allocateShape() {
        T* shape;
        if (!mFree.empty()) {
            shape = mFree.back();
            mFree.pop_back();
        } else {
            if (mBlocks.empty() || mBlocks.back().untouched == 0) grow(mGrowBy);
            Block& b = mBlocks.back();
            --b.untouched;
            shape = new (b.at(b.untouched)) T();
        }
        shape->inPool = false;
        return shape;
    }

    /// Returns a shape; a shape that is already free is refused (logged), so it is never handed out twice.
    void free(Shape* shape) override {
        if (shape == nullptr) return;
        if (shape->inPool) {
            logError("Phisics::ShapePool::free: shape already returned to its pool; ignored");
            return;
        }
        shape->inPool = true;
        mFree.push_back(static_cast<T*>(shape));
    }

    int growBy() const { return mGrowBy; }
    std::size_t blockCount() const { return mBlocks.size(); }
    /// Shapes available without growing: freed ones plus the unbuilt rest of the newest block.
    std::size_t available() const { return mFree.size() + (mBlocks.empty() ? 0 : mBlocks.back().untouched); }

private:
    /// Reserves a new block of count shapes; only called when nothing is left to hand out.
    void grow(int count) {
        Block b;
        b.count = count;
        b.untouched = count;
        b.storage = ::operator new(sizeof(T) * static_cast<std::size_t>(count), std::align_val_t(alignof(T)));
        mBlocks.push_back(b);
    }

    struct Block {
        void* storage = nullptr;
        int count = 0;
        int untouched = 0;  ///< elements [0, untouched) not yet built
        T* at(int i) const { return static_cast<T*>(storage) + i; }
    };

    int mGrowBy;
    std::vector<Block> mBlocks;
    std::vector<T*> mFree;
};

}  // namespace Phisics
