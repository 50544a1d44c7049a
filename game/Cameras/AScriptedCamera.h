#pragma once
// A camera animated by an artist: it owns an animated model whose skeleton holds a camera bone,
// plays the model's named sequences and takes its transform from that bone while one plays. After
// a sequence it keeps its last pose. Without a model (the camera manager's own scripted camera is
// never loaded) nothing plays and every query reports no sequence.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "game/Cameras/ACamera.h"

class AModelInstance2;

namespace Varen {
class TAnimation;
}

class AScriptedCamera : public ACamera
{
	TDECLARE_CLASS(AScriptedCamera, ACamera)

public:
	static constexpr TINT NUM_BONES = 2;
	// Turns a bone's axes into the camera's axes.
	static const Varen::TMatrix44 s_mBoneToCamera;

	AScriptedCamera();
	~AScriptedCamera() override;

	// Replaces any model. A bone not found stays -1. False when the model cannot be created. A
	// model not found is reported in the requester's name (AModel2::Load).
	TBOOL Load(const TCHAR* a_szModel, const TCHAR* a_szCameraBone, const TCHAR* a_szSecondBone = TNULL,
	           const TCHAR* a_szRequester = __builtin_FILE());
	void Unload();

	// False, playing state unchanged, for an unknown sequence, no animation or no model.
	TBOOL PlaySequence(const TCHAR* a_szSequence);
	void StopSequence();
	TBOOL IsSequencePlaying() const;
	// Seconds; 0 without an animation.
	TFLOAT GetSequenceDuration() const;
	TFLOAT GetSequenceTime() const;
	TBOOL IsPlaying() const { return m_bPlaying; }

	// The bone's world matrix turned into camera axes; the identity for a missing bone. Always
	// returns false.
	TBOOL GetBoneMatrix(Varen::TMatrix44& a_rOut, TINT a_iBone) const;
	void SetModelTransform(const Varen::TMatrix44& a_rTransform);
	AModelInstance2* GetModelInstance() const { return m_pModelInstance; }

	// Fractions of the sequence's duration at which the follow camera starts and ends taking the
	// view back.
	void SetBlendOut(TFLOAT a_fStart, TFLOAT a_fEnd)
	{
		m_fBlendOutStart = a_fStart;
		m_fBlendOutEnd = a_fEnd;
	}
	TFLOAT GetBlendOutStart() const { return m_fBlendOutStart; }
	TFLOAT GetBlendOutEnd() const { return m_fBlendOutEnd; }

	void OnUpdate(TFLOAT a_fDeltaTime) override;

private:
	AModelInstance2* m_pModelInstance;
	TBOOL m_bPlaying;
	TINT16 m_aBoneIDs[NUM_BONES];
	TINT16 m_iSequence;
	Varen::TAnimation* m_pAnimation;
	TFLOAT m_fBlendOutStart;
	TFLOAT m_fBlendOutEnd;
};
