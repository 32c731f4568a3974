// The numbered messages that display nodes send each other, and the argument type that carries a
// pointer or an integer through them.
#pragma once
#include <cstdint>

using MsgArg = intptr_t;

template <typename T>
MsgArg ToArg(T* pointer) {
  return reinterpret_cast<MsgArg>(pointer);
}
template <typename T>
T* ArgPtr(MsgArg arg) {
  return reinterpret_cast<T*>(arg);
}

struct Msg {
  enum : uint32_t {
    CountNodes = 0,              // a: int* counter, raised once per node
    Attached = 1,                // to a child just added
    Detached = 2,                // to a node about to leave its parent
    RunHook = 0x4001,            // runs a transform node's update hook
    GetParentState = 0x4002,     // a: Matrix4** out, b: TransformState* out
    GetWorldTransform = 0x4003,  // a: Matrix4* in/out, b: TransformState* in/out
    HitTest = 0x4004,            // a: Point* in the receiver's parent coordinates, b: Node** result
    CollectDirty = 0x4065,       // a: the Screen, b: DirtyRectList*
    CommitDirty = 0x4066,        // after a presented frame
    Invalidate = 0x4067,         // a: change bits (1 moved, 16 appearance)
    AddDirtyRect = 0x4068,       // a: Rect* in screen coordinates
    RepaintRect = 0x4069,        // a: Rect* in screen coordinates, b: Presenter* to paint
  };
};

// Change bits of Invalidate and of a sprite's pending changes.
constexpr uint32_t kChangeMoved = 1;
constexpr uint32_t kChangeContent = 8;
constexpr uint32_t kChangeAppearance = 16;
