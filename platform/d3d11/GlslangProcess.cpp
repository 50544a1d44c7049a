// Debian's glslang package leaves out the small library that sets the compiler up per process
// and per thread, while its front end still calls into it. The process step it needs is the
// thread-local index of the pool allocator; threads need no set-up of their own.

namespace glslang {

bool InitializePoolIndex();
bool InitProcess();
bool InitThread();

bool InitProcess()
{
	static const bool s_bReady = InitializePoolIndex();
	return s_bReady;
}

bool InitThread()
{
	return true;
}

} // namespace glslang
