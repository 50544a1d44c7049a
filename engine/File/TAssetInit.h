#pragma once
// Runs the per-type handlers over the records of a loaded asset container. A record's type is
// the first four characters of its symbol's name ("ttex", "tmat" ...); the types are handled
// one after another in a fixed order, every record of one type before the next type.
//
// The handler table lists every type in its order from the start; the subsystem that owns a
// type installs its handlers with SetHandlers. Records of a type without a handler are left
// as they are.

#include "engine/Core/TTypes.h"

namespace Varen {

class TVRB;

class TAssetInit
{
public:
	// Takes the record's address inside its section.
	typedef void (*t_Handler)(void* a_pRecord);

	// Entries of the full initialisation list, in its order; deinitialisation runs in reverse.
	static constexpr TINT NUM_TYPES = 12;
	// Entries of the reduced list: textures, effects, materials, keyframe libraries, models.
	static constexpr TINT NUM_REDUCED_TYPES = 5;

	// Sets the handlers of a listed type (null clears one); the initialise handler also serves
	// the reduced list when the type is in it. False for a type not in the table.
	static TBOOL SetHandlers(TUINT32 a_uiTag, t_Handler a_fnInit, t_Handler a_fnDeinit);
	// The reduced list's own handler for one of its types (materials there resolve against
	// materials already registered).
	static TBOOL SetReducedInitHandler(TUINT32 a_uiTag, t_Handler a_fnInit);

	// Makes the container the initialising one, runs the chosen list, then frees every section
	// flagged TVRB::SECFLAG_FREEAFTERINIT. a_uiUnused has no effect. a_szRequester, the class
	// that asked for the container (the caller's file by default), is the one the handlers name
	// when a record's lookup misses (TMissingAssets).
	static void InitAssets(TVRB* a_pVRB, TBOOL a_bFullList, TUINT8 a_uiUnused, const TCHAR* a_szRequester = __builtin_FILE());
	// Runs the deinitialise handlers in reverse type order.
	static void DeinitAssets(TVRB* a_pVRB);
	// Calls the handler (when not null) for each record of the type, in symbol-table order. A
	// name shorter than four characters matches no type; a record not aligned to 4 bytes is
	// reported and not handled, and so, during InitAssets, is a record of a type with a
	// deinitialise handler that lies in a section freed after the initialisation.
	static void InitAssetsOfType(TVRB* a_pVRB, TUINT32 a_uiTag, t_Handler a_fnHandler);

	// The container being initialised; null outside InitAssets.
	static TVRB* GetInitialisingVRB() { return ms_pInitialisingVRB; }
	// The requester of the InitAssets running on this thread; null outside one.
	static const TCHAR* GetInitialisingRequester() { return ms_szInitialisingRequester; }

	// Bytes a record's handler relies on once the record is initialised.
	struct Claim
	{
		enum Kind
		{
			// Written at run time and the record's alone: the record itself (its links), its
			// description.
			KIND_OWNED,
			// Written at run time with a value found by name (resolved texture pointers):
			// records may share such bytes exactly.
			KIND_SHARED,
			// Read after other records were initialised: names, arrays of settings.
			KIND_READ,
		};

		const void* m_pData;
		TUINT32 m_uiSize;
		Kind m_eKind;
	};

	// Records of one container must not lie where another record's handler writes: false when
	// a claim meets an earlier claim of the initialisation, or another of a_pClaims, unless both
	// are read or both are the same shared bytes, or when it lies in a section freed after the
	// initialisation. Otherwise the claims are kept until InitAssets (or the innermost claim
	// scope) ends. Outside both there is nothing to meet: true.
	static TBOOL ClaimRecord(const Claim* a_pClaims, TINT a_iCount);

	// For readers that write into a loaded container's records outside InitAssets: while the
	// scope lives, the claims made on its thread meet each other (and no claim made outside
	// it), as the claims of one initialisation do.
	class ClaimScope
	{
	public:
		explicit ClaimScope(const TVRB* a_pVRB);
		~ClaimScope();
		ClaimScope(const ClaimScope&) = delete;
		ClaimScope& operator=(const ClaimScope&) = delete;

	private:
		struct Spans;
		const TVRB* m_pVRB;
		Spans* m_pSpans;
		ClaimScope* m_pOuter;

		friend class TAssetInit;
	};

private:
	struct TypeEntry
	{
		TUINT32 m_uiTag;
		t_Handler m_fnInit;
		t_Handler m_fnDeinit;
	};

	struct ReducedEntry
	{
		TUINT32 m_uiTag;
		t_Handler m_fnInit;
	};

	static TBOOL HasDeinitHandler(TUINT32 a_uiTag);

	static TypeEntry ms_aTypes[NUM_TYPES];
	static ReducedEntry ms_aReducedTypes[NUM_REDUCED_TYPES];
	static inline TVRB* ms_pInitialisingVRB = TNULL;
	static inline thread_local const TCHAR* ms_szInitialisingRequester = TNULL;
};

} // namespace Varen
