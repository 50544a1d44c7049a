#pragma once
// The one report of a lookup by name that found nothing and goes on with a stand-in (the
// invalid texture, no model, no scene, no effect, an empty text, no sound, the default font,
// particles not drawn, an unbound skeleton, the mix as it was): a Warning line
// "<Requester>: <kind> '<name>' not found; <stand-in>", written the first time a name of a kind
// misses, so that a name looked up again during play is named once.
//
// The requester is the class that asked. Lookups take it as a last argument that defaults to
// the caller's source file (__builtin_FILE() evaluated at the call), whose name names the
// class; wrappers that look up for others take and pass on the same argument. A null requester
// is a caller's probe: it reports nothing, and the caller reports a miss itself if it falls back.

#include "engine/Core/TTypes.h"

namespace Varen {

class TMissingAssets
{
public:
	enum KIND : TINT
	{
		KIND_TEXTURE,
		KIND_MODEL,
		KIND_SCENE,
		KIND_PARTICLE_EFFECT,
		KIND_STRING,
		KIND_SOUND_EVENT,
		KIND_SOUND_GROUP,
		KIND_FONT,
		KIND_PARTICLE_MATERIAL,
		KIND_ANIMATION_LIBRARY,
		KIND_MUSIC_SNAPSHOT,
		KIND_STREAMED_SOUND,
		NUM_KINDS,
	};

	// Names remembered as reported; past this many, misses are reported every time.
	static constexpr TINT MAX_REMEMBERED = 4096;
	// Characters of a requester's class name, terminator included.
	static constexpr TINT CLASS_NAME_SIZE = 64;

	// Writes the line unless a_szRequester is null or the name (in any letter case) was reported
	// for the kind before; true when it wrote. Safe from any thread.
	static TBOOL Report(KIND a_eKind, const TCHAR* a_szName, const TCHAR* a_szRequester, const TCHAR* a_szStandIn);
	// The same for a numbered name (a string id).
	static TBOOL Report(KIND a_eKind, TINT a_iId, const TCHAR* a_szRequester, const TCHAR* a_szStandIn);
	// Every name is reported again at its next miss. The engine's start calls it, so a second
	// boot in one process names its misses again; the test harness calls it before every case.
	static void Forget();

	// The class a requester names: its text after the last folder separator and before the last
	// dot (a source file's name without folders and extension). Cut to fit a_szBuffer.
	static const TCHAR* GetClassName(const TCHAR* a_szRequester, TCHAR (&a_szBuffer)[CLASS_NAME_SIZE]);
	static const TCHAR* GetKindName(KIND a_eKind);
};

} // namespace Varen
