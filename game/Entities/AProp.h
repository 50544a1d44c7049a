#pragma once
// Base of every placed interactive object: a visible entity with a link list, a model named by
// "Mesh", a light collision object, and optional paint: a "Paintable" prop takes the colour of
// the hero that touches it until ink, a reset or the level's restart. Subclasses use the helpers
// to play and stop the model's animations, test and clear the paint, and give the model physics
// bodies of its collision meshes.
//
// A subclass may make its model component before ReadParams runs ("Mesh" is then not read) or
// later through SetMesh. One that overrides OnCreate, ReadParams, OnLevelLoaded, OnMessage,
// OnReset, SetTransform or SetBoundingExtents calls this class's version.

#include "engine/Core/TTypes.h"
#include "game/Entities/ATriggerUtil.h"
#include "game/Entities/AVisibleEntity.h"

namespace Varen {
class TAnimation;
}

class ACollisionObject;
class AModelInstance2;

class AProp : public AVisibleEntity, public ATriggerUtil
{
	TDECLARE_CLASS(AProp, AVisibleEntity)

public:
	enum PROPFLAG : TUINT8
	{
		PROPFLAG_Paintable = 0x1,
	};

	static constexpr TFLOAT DEFAULT_BLEND_OUT = 0.15f;
	// The ambient colour of an unpainted prop: white with alpha 0.
	static constexpr TUINT32 DEFAULT_AMBIENT_COLOUR = 0x00FFFFFF;
	// The friction and restitution of a shell body (SetUpShellBodies).
	static constexpr TFLOAT SHELL_FRICTION = 0.0f;
	static constexpr TFLOAT SHELL_RESTITUTION = 0.2f;

	AProp();
	~AProp() override;

	void OnCreate() override;
	void OnLevelLoaded() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void SetTransform(const Varen::TMatrix44& a_rTransform) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	ACollisionObject* GetCollisionObject() override { return m_pCollisionObject; }
	void SetBoundingExtents(Varen::TVector4 a_vHalfExtents) override;
	void OnReset(ABaseEntity* a_pCaller) override;
	// Props name their model through "Mesh".
	const TCHAR* GetModelName() override { return TNULL; }

	// The hero touched a paintable prop: its model takes the hero's colour.
	virtual void OnPainted(ABaseEntity* a_pPlom, AModelInstance2* a_pInstance);

	// Model and break points of a non-empty name, then the collision object when a model exists.
	void SetMesh(const TCHAR* a_szModelName);
	// Made once; every call makes the entity's collision group 32.
	void CreateCollisionObject();
	// Bodies of the model's collision meshes, attached to the model instance. Nothing without a
	// model.
	void CreateCollisionInstance(TBOOL a_bUseShapes);
	// The same for another model instance the prop owns (its bodies owned by the prop).
	void CreateCollisionInstance(AModelInstance2* a_pInstance, TBOOL a_bUseShapes);
	// Bodies of primitive shapes for the model's collision meshes, body i of the shape type
	// a_piShapeTypes[i] (a box past the list), attached to the model instance.
	void CreateShapedCollisionInstance(TINT32 a_iShapeTypeCount, const TINT32* a_piShapeTypes);
	// Every body of the model's collision instance takes the hard shell of armoured props: off
	// collision layer 0x10 (a body on the render layer is reported), the glass surface, no
	// friction and a restitution of 0.2.
	void SetUpShellBodies();

	// -1 without a model or for a name the skeleton lacks.
	TINT GetSequenceID(const TCHAR* a_szName) const;
	// Stops every animation (blending out over DEFAULT_BLEND_OUT), then starts the sequence at
	// the start time; -1 starts it at its end. Null without a model or when nothing starts.
	Varen::TAnimation* PlayAnimation(TINT16 a_iSeqID, TFLOAT a_fStartTime, TFLOAT a_fBlendInTime, TFLOAT a_fWeight,
	                                 TFLOAT a_fSpeed);
	// -1 blends out over DEFAULT_BLEND_OUT.
	void StopAllAnimations(TFLOAT a_fBlendOutTime);
	// True, and stopped, when the sequence plays and has reached its end.
	TBOOL StopAnimationIfFinished(TINT16 a_iSeqID);
	// The sequence last started while it runs strictly inside its duration; null otherwise.
	Varen::TAnimation* GetCurrentAnimation() const;
	// Whether the sequence plays (blending out included).
	TBOOL IsAnimationPlaying(TINT16 a_iSeqID) const;
	// True when the sequence does not play or has reached its end.
	TBOOL HasAnimationFinished(TINT16 a_iSeqID) const;
	TBOOL IsPainted() const;
	static void ClearPaint(AModelInstance2* a_pInstance);

	TBOOL IsPaintable() const { return (m_uiPropFlags & PROPFLAG_Paintable) != 0; }
	TINT16 GetCurrentSequence() const { return m_iCurrentSequence; }

protected:
	// Null without a model component or when its model did not load.
	AModelInstance2* GetModelInstance() const;

private:
	void CreateCollisionInstance(AModelInstance2* a_pInstance, TBOOL a_bUseShapes, TINT32 a_iShapeTypeCount,
	                             const TINT32* a_piShapeTypes);

protected:

	ACollisionObject* m_pCollisionObject;
	TINT16 m_iCurrentSequence;
	TUINT8 m_uiPropFlags;
};
