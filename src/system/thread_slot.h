// One pointer of the calling thread's own, which the library's callbacks, called without
// a context, find their call's state in. Reserved with the thread or on first use, never
// allocated by a call.
#pragma once

namespace vantrel {

// Keeps value in the thread's slot; false where the system has no slot left to give
// (Windows), and then ThreadSlot gives what it gave before.
bool SetThreadSlot(void* value);

// What the thread's slot holds, nullptr before the thread's first SetThreadSlot.
void* ThreadSlot();

}  // namespace vantrel
