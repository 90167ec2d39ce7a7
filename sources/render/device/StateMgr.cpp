/** @file StateMgr.cpp The effect state manager. */
#include "render/device/StateMgr.h"

namespace rend {

// Answers interface queries by id, deletes the manager when its last reference goes and holds the
// shared texture-bind count.
const InterfaceId IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const InterfaceId IID_ID3DXEffectStateManager = {0x79AAB587, 0x6DBC, 0x4FA7, {0x82, 0xDE, 0x37, 0xFA, 0x17, 0x81, 0xC5, 0xCE}};

long CStateMgr::QueryInterface(const InterfaceId& iid, void** out)
{
    if (!out) return E_NOINTERFACE;
    if (iid == IID_IUnknown || iid == IID_ID3DXEffectStateManager) {
        *out = this;
        // The pointer handed out is a new reference, which the caller gives back with Release.
        AddRef();
        return S_OK_CODE;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

long CStateMgr::Release()
{
    // Kept in a local because refs_ no longer exists once the object is deleted.
    long n = --refs_;
    if (n == 0) delete this;
    return n;
}

int& CStateMgr::textureBinds()
{
    static int count = 0;
    return count;
}

} // namespace rend
