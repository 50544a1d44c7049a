#pragma once
// Animated texture coordinates of one material pass: an offset driven by a periodic function
// per axis, or a sprite sheet stepped frame by frame. Records come from fixed pools; the
// material manager takes one per animated pass and advances it on its clock.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"

class AUVAnimationPool;

class AUVAnimation : public Varen::T2DList<AUVAnimation>::Node
{
public:
	enum TYPE : TINT32
	{
		TYPE_UVOFFSET = 0,
		TYPE_SPRITE = 1,
		TYPE_NONE = 3,
	};

	// Function kinds of an offset axis.
	enum : TINT32
	{
		KIND_RAMP = 1,
		KIND_SINE = 2,
		KIND_TRIANGLE = 3,
		KIND_SQUARE = 4,
	};

	AUVAnimation() = default;

	AUVAnimation(const AUVAnimation&) = delete;
	AUVAnimation& operator=(const AUVAnimation&) = delete;

	// The stored tick stays as it is.
	void InitUVOffset();
	void InitSprite(TBOOL a_bRandom);

	// Offsets: A and B are the U and V kinds, P / Q the U rate and amplitude, R / S the V rate
	// and amplitude. Sprites: A columns, B rows, P frames per second. The caller sets U and V
	// to 0 first; an axis without a value leaves them as they are. a_fTime in seconds.
	void Update(TINT a_iA, TINT a_iB, TFLOAT a_fP, TFLOAT a_fQ, TFLOAT a_fR, TFLOAT a_fS, TFLOAT& a_rfUOffset,
	            TFLOAT& a_rfVOffset, TFLOAT a_fTime, TUINT32 a_uiTick, TBOOL a_bReuse);

	// The value of one offset axis; false for a kind without one. A rate of 0 gives 0.
	static TBOOL FunctionValue(TINT a_iKind, TFLOAT a_fRate, TFLOAT a_fAmplitude, TFLOAT a_fTime, TFLOAT& a_rfValue);

	TYPE GetType() const { return m_eType; }
	TINT32 GetFrame() const { return m_iFrame; }
	TUINT32 GetTick() const { return m_uiTick; }
	AUVAnimationPool* GetOwnerPool() const { return m_pOwnerPool; }

private:
	friend class AUVAnimationPool;

	void UpdateOffset(TINT a_iKindU, TINT a_iKindV, TFLOAT a_fRateU, TFLOAT a_fAmplitudeU, TFLOAT a_fRateV,
	                  TFLOAT a_fAmplitudeV, TFLOAT& a_rfUOffset, TFLOAT& a_rfVOffset, TFLOAT a_fTime, TUINT32 a_uiTick,
	                  TBOOL a_bReuse);
	void UpdateSprite(TINT a_iColumns, TINT a_iRows, TFLOAT a_fFramesPerSecond, TFLOAT& a_rfUOffset,
	                  TFLOAT& a_rfVOffset, TFLOAT a_fTime, TUINT32 a_uiTick);
	// The frame after the current one: the next in order, or a random other one.
	TINT32 NextFrame(TINT32 a_iTotalFrames) const;

	AUVAnimationPool* m_pOwnerPool = TNULL;
	TFLOAT m_fUOffset = 0.0f;
	TFLOAT m_fVOffset = 0.0f;
	TBOOL m_bRandom = TFALSE;
	// Seconds on the caller's clock of the last frame step.
	TFLOAT m_fStepTime = 0.0f;
	TINT32 m_iFrame = 0;
	TYPE m_eType = TYPE_NONE;
	TUINT32 m_uiTick = 0;
};

class AUVAnimationPool
{
public:
	// a_szName is kept, not copied.
	AUVAnimationPool(TINT a_iSize, const TCHAR* a_szName);
	~AUVAnimationPool();

	AUVAnimationPool(const AUVAnimationPool&) = delete;
	AUVAnimationPool& operator=(const AUVAnimationPool&) = delete;

	// The first free record, moved to the used list; null, reported, when none is free.
	AUVAnimation* Allocate();
	// Back to its owner's free list; a record not in its owner's used list is reported and left.
	static void Free(AUVAnimation* a_pUVAnim);

	TBOOL IsUsedEmpty() const { return m_lUsed.IsEmpty(); }
	TINT GetSize() const { return m_iSize; }
	const TCHAR* GetName() const { return m_szName; }

private:
	const TCHAR* m_szName;
	TINT m_iSize;
	AUVAnimation* m_pRecords;
	Varen::T2DList<AUVAnimation> m_lUsed;
	Varen::T2DList<AUVAnimation> m_lFree;
};
