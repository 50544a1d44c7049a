#pragma once
// Draws many copies of a few models cheaply: a model is registered once by name and each
// frame its copies (orientation, position, alpha, ambient colour) are queued and drawn through
// one model instance in the scene's instanced-model step. Queues are emptied at the end of the
// frame, so a copy queued while one viewport draws is drawn again by every later viewport of
// that frame. Buffers are made once: no allocation per frame.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"

class AModelInstance2;

class AInstanceRenderer
{
public:
	static constexpr TINT MAX_MODELS = 24;
	static constexpr TINT MAX_NAME_LEN = 64;
	static constexpr TINT NUM_SMALL_SETS = 30;
	static constexpr TINT NUM_LARGE_SETS = 8;
	static constexpr TINT SMALL_SET_SIZE = 8;
	static constexpr TINT LARGE_SET_SIZE = 64;
	// What a refused registration returns; every slot operation ignores it.
	static constexpr TINT8 INVALID_SLOT = -1;

	enum BufferKind : TINT
	{
		BUFFER_Small = 0,
		BUFFER_Large = 1,
	};

	struct BufferSet
	{
		const Varen::TMatrix44** m_ppOrientations;
		const Varen::TVector4** m_ppPositions;
		TFLOAT* m_pfAlphas;
		TINT* m_piAmbientColours;
		TUINT8 m_bInUse;
		TUINT8 m_bLarge;
	};

	struct Slot
	{
		AModelInstance2* m_pModelInstance;
		TINT16 registerCount;
		TUINT8 m_uiCount;
		TUINT8 m_uiCapacity;
		BufferSet* m_pBuffers;
		TCHAR m_szName[MAX_NAME_LEN];
	};

	AInstanceRenderer();
	// Every registration must have been undone (reported otherwise).
	~AInstanceRenderer();

	AInstanceRenderer(const AInstanceRenderer&) = delete;
	AInstanceRenderer& operator=(const AInstanceRenderer&) = delete;

	static AInstanceRenderer* GetInstance() { return ms_Instance; }

	// The slot of the name, shared by every registration of it; INVALID_SLOT (reported) when
	// the name does not fit or every slot is taken. A model not found is reported in the
	// requester's name (AModel2::Load).
	TINT8 RegisterModel(const TCHAR* a_szName, const TCHAR* a_szRequester = __builtin_FILE());
	void UnregisterModel(TINT8 a_Index);
	AModelInstance2* FindModelInstance(const TCHAR* a_szName) const;
	// Queues one copy; the pointers must stay valid until the frame has been drawn. A full
	// queue on a large set (or with no large set free) drops the copy.
	void AddInstance(TINT8 a_GFXIndex, const Varen::TMatrix44* a_pOrientation, const Varen::TVector4* a_pPosition,
	                 TFLOAT a_fAlpha, TINT a_iAmbientColour);
	// Multipass blend type 6 on pass 0 of every world material of the slot's model.
	void SetModelBlendMode(TINT8 a_Index);
	void Render();
	void ResetFrame();

	static void RenderInstances(AModelInstance2* a_pInstance, const BufferSet* a_pSet, TINT a_iCount);

	BufferSet* AcquireBufferSet(TINT a_iKind);
	void ReleaseBufferSet(BufferSet* a_pSet);

	const Slot& GetSlot(TINT a_iIndex) const { return m_Models[a_iIndex]; }
	TINT GetNumUsedSlots() const { return m_uiNumUsed; }

private:
	// A registered slot's index; false (reported unless INVALID_SLOT) otherwise.
	TBOOL IsUsedSlot(TINT8 a_Index) const;
	void GrowQueue(Slot& a_rSlot);

	Slot m_Models[MAX_MODELS];
	TUINT8 m_uiNumUsed;
	BufferSet m_aBufferSets[NUM_SMALL_SETS + NUM_LARGE_SETS];

	static inline AInstanceRenderer* ms_Instance = TNULL;
};
