#pragma once
// The GL driver keeps allocations in its globals and is unloaded when SDL lets the library go;
// the leak checker then finds them unreachable, in an unknown module. In sanitizer builds this
// keeps the driver's modules loaded so those globals stay in view; elsewhere it does nothing.

namespace Win32 {

void KeepGLDriverLoaded();

} // namespace Win32
