#pragma once
// One command record of an FX composition's script, used in place in the FX container: a
// start time, a kind and its parameters. Execute applies the command to the instance playing
// the composition and tells whether it is done.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"

class AFXCompositionInstance;

class AFXCompositionCommand
{
public:
	enum KIND : TINT16
	{
		FXCOMMAND_SHOW = 0,
		FXCOMMAND_HIDE = 1,
		FXCOMMAND_SCALE = 2,
		FXCOMMAND_SCALE_X = 3,
		FXCOMMAND_SCALE_Y = 4,
		FXCOMMAND_SCALE_Z = 5,
		FXCOMMAND_TRANSLATE = 6,
		FXCOMMAND_TRANSLATE_X = 7,
		FXCOMMAND_TRANSLATE_Y = 8,
		FXCOMMAND_TRANSLATE_Z = 9,
		FXCOMMAND_ROTATE_X = 10,
		FXCOMMAND_ROTATE_Y = 11,
		FXCOMMAND_ROTATE_Z = 12,
		FXCOMMAND_ALPHA = 13,
		FXCOMMAND_TRIGGER_PARTICLE = 14,
		FXCOMMAND_TRIGGER_PARTICLE_BONE = 15,
		FXCOMMAND_TRIGGER_PARTICLE_END = 16,
		FXCOMMAND_TRIGGER_PARTICLE_BONE_END = 17,
		FXCOMMAND_INIT_TRANSFORM = 18,
		FXCOMMAND_START_LOOP = 19,
		FXCOMMAND_END_LOOP = 20,
		FXCOMMAND_SPIN_X = 21,
		FXCOMMAND_SPIN_Y = 22,
		FXCOMMAND_SPIN_Z = 23,
		FXCOMMAND_TRIGGER_PARTICLE_LOOP = 24,
		FXCOMMAND_TRIGGER_PARTICLE_BONE_LOOP = 25,
		FXCOMMAND_STOP_PARTICLE_LOOP = 26,
		FXCOMMAND_SCALE_NON_UNIFORM = 27,
		FXCOMMAND_SET_ROTATION_X = 28,
		FXCOMMAND_SET_ROTATION_Y = 29,
		FXCOMMAND_SET_ROTATION_Z = 30,
		FXCOMMAND_NUMOF = 31,
	};

	enum : TUINT8
	{
		// Cosine ease of interpolated values.
		FLAG_Smooth = 0x1,
	};

	static constexpr TUINT32 HEADER_SIZE = 8;

	struct ModelParams
	{
		TINT32 m_iModel;
	};
	// Scale, one translation axis, rotation and alpha: a value from, to, over a duration.
	struct InterpParams
	{
		TINT32 m_iModel;
		TFLOAT m_fFrom;
		TFLOAT m_fTo;
		TFLOAT m_fDuration;
	};
	struct VectorParams
	{
		TINT32 m_iModel;
		TFLOAT m_afFrom[3];
		TFLOAT m_afTo[3];
		TFLOAT m_fDuration;
	};
	struct TriggerParticleParams
	{
		TINT32 m_iParticle;
	};
	struct TriggerParticleBoneParams
	{
		TINT32 m_iModel;
		Varen::TPtr32<const TCHAR> m_szBone;
		TINT32 m_iParticle;
	};
	struct TriggerParticleEndParams
	{
		TINT32 m_iParticle;
		TFLOAT m_fDuration;
	};
	struct TriggerParticleBoneEndParams
	{
		TINT32 m_iModel;
		Varen::TPtr32<const TCHAR> m_szBone;
		TINT32 m_iParticle;
		TFLOAT m_fDuration;
	};
	struct InitTransformParams
	{
		TINT32 m_iModel;
		TFLOAT m_fDuration;
	};
	struct SpinParams
	{
		TINT32 m_iModel;
		// Revolutions per second.
		TFLOAT m_fSpeed;
	};
	struct SetRotationParams
	{
		TINT32 m_iModel;
		TFLOAT m_fMinimum;
		TFLOAT m_fMaximum;
	};

	// True when the command has finished.
	TBOOL Execute(TFLOAT a_fTime, TFLOAT a_fDeltaTime, AFXCompositionInstance& a_rInstance) const;
	TFLOAT Ease(TFLOAT a_fPercent) const;
	// Spins and bone-attached loops never keep a composition busy.
	TBOOL IsContinuous() const;
	// The particle slot of kinds 14 to 17; -1 for the others.
	TINT GetParticleIndex() const;
	// The bone name of the bone-attached kinds; null for the others.
	const TCHAR* GetBoneName() const;
	// Bytes of a record of the kind, header included; a kind outside 0..30 has only the header.
	static TUINT32 GetRecordSize(TINT a_iKind);

	TFLOAT m_fStartTime;
	TINT16 m_iKind;
	TUINT8 m_uiFlags;
	TUINT8 m_uiReserved;
	union
	{
		ModelParams m_oShowParams;
		ModelParams m_oHideParams;
		InterpParams m_oScaleParams;
		VectorParams m_oTranslateParams;
		InterpParams m_oTranslateAxisParams;
		InterpParams m_oRotateParams;
		InterpParams m_oAlphaParams;
		TriggerParticleParams m_oTriggerParticleParams;
		TriggerParticleBoneParams m_oTriggerParticleBoneParams;
		TriggerParticleEndParams m_oTriggerParticleEndParams;
		TriggerParticleBoneEndParams m_oTriggerParticleBoneEndParams;
		InitTransformParams m_oInitTransformParams;
		SpinParams m_oSpinParams;
		TriggerParticleParams m_oStopParticleLoopParams;
		VectorParams m_oScaleNonUniformParams;
		SetRotationParams m_oSetRotationsParams;
	};

private:
	// The interpolated value at a_fTime and whether the command is over.
	TFLOAT Interpolate(TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fDuration, TFLOAT a_fTime, TBOOL& a_rbDone) const;
	TBOOL ExecuteModel(TFLOAT a_fTime, TFLOAT a_fDeltaTime, AFXCompositionInstance& a_rInstance) const;
	TBOOL ExecuteParticle(TFLOAT a_fTime, AFXCompositionInstance& a_rInstance) const;
	TBOOL ExecuteLoop(AFXCompositionInstance& a_rInstance) const;
};

static_assert(offsetof(AFXCompositionCommand, m_iKind) == 4 && offsetof(AFXCompositionCommand, m_uiFlags) == 6);
static_assert(offsetof(AFXCompositionCommand, m_oShowParams) == 8);
static_assert(offsetof(AFXCompositionCommand, m_oTranslateParams.m_fDuration) == 36);
static_assert(offsetof(AFXCompositionCommand, m_oTriggerParticleBoneParams.m_iParticle) == 16);
static_assert(sizeof(AFXCompositionCommand) == 40);
