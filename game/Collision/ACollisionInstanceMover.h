#pragma once
// Drives one body of a collision instance once per physics step: a body on an animated bone or
// an animated instance follows it keyframed; a small world object stands static until the hero
// knocks it, tumbles dynamic with the drawn model following it, and then either comes to rest
// again, or sinks into the ground and respawns at its rest place while no camera looks there,
// or is removed for good.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsMotionBase.h"

namespace Varen {
class TModel;
class TPhysicsObjectContainer;
class TVector4;
} // namespace Varen

class ACollisionInstance2;

class ACollisionInstanceMover : public Varen::TPhysicsMotionBase
{
public:
	enum FLAGS : TUINT16
	{
		Flags_RespawnTimer = 0x0001,
		Flags_Hit = 0x0002,
		Flags_RemoveTimer = 0x0004,
		// The keyframe target is the instance's transform, without a bone.
		Flags_FollowInstance = 0x0008,
		Flags_CheckSettle = 0x0010,
		Flags_NoSettle = 0x0020,
		Flags_MotionStateStatic = 0x0040,
		Flags_MotionStateKeyframe = 0x0080,
		Flags_MotionStateDynamic = 0x0100,
		Flags_StateInvisible = 0x0200,
		Flags_StateCollisionDisable = 0x0400,
		Flags_StateRemoved = 0x0800,
		Flags_StateFadingOut = 0x1000,
		Flags_MotionStates = 0x01C0,
		Flags_States = 0x1E00,
	};

	// Layers a tumbling body stops blocking: the hero's and the characters'.
	static constexpr TUINT32 BLOCKING_LAYERS = 0x046;
	// Seconds a knocked body tumbles before it is checked for rest.
	static constexpr TFLOAT SETTLE_TIME = 1.5f;
	// World units and radians within which a body is back at rest.
	static constexpr TFLOAT SETTLE_DISTANCE = 1.0f;
	static constexpr TFLOAT SETTLE_ANGLE = 0.17453292f;
	// Seconds the sinking takes after a timer runs out.
	static constexpr TFLOAT FADE_TIME = 1.0f;

	ACollisionInstanceMover(Varen::TPhysicsObjectContainer* a_pBody, ACollisionInstance2* a_pInstance, TINT16 a_iModelIndex);
	explicit ACollisionInstanceMover(TINT16 a_iModelIndex);

	void OnManagerDestroyed() override {}
	void Update(TFLOAT a_fDeltaTime, Varen::TPhysicsManager* a_pManager) override;
	void GetLinearVelocity(Varen::TVector4& a_rvOut) const;
	// The responder's report of a knock.
	void OnHit();

	void SetBody(Varen::TPhysicsObjectContainer* a_pBody, ACollisionInstance2* a_pInstance);
	void SetMotionState(TUINT16 a_uiFlag);
	void SetState(TUINT16 a_uiFlag);
	void SetRespawnTimer(TBOOL a_bOn, TFLOAT a_fSeconds);
	void SetRemoveTimer(TBOOL a_bOn, TFLOAT a_fSeconds);
	void SetStartDelay(TFLOAT a_fSeconds) { m_fStartDelay = a_fSeconds; }
	void SetBodyOffset(const Varen::TMatrix44& a_rOffset);
	void AddFlags(TUINT16 a_uiFlags) { m_uiFlags |= a_uiFlags; }
	TUINT16 GetFlags() const { return m_uiFlags; }
	const Varen::TMatrix44& GetRestMatrix() const { return m_oRestMatrix; }
	void SetRestMatrix(const Varen::TMatrix44& a_rMatrix) { m_oRestMatrix = a_rMatrix; }
	TFLOAT GetTimer() const { return m_fTimer; }

	// After the owner moved: pushes the body, or in the keyframed state puts it on its target.
	void SyncToOwner();
	// A dynamic mover goes back to its rest place at once, static.
	void Reset();
	// Whether the model's sphere at the rest place lies in a camera's view.
	TBOOL IsRestPositionVisible() const;

private:
	TBOOL IsMotionState(TUINT16 a_uiFlag) const { return (m_uiFlags & a_uiFlag) != 0; }
	const Varen::TModel* GetModel() const;
	// The body offset followed by a_rModel.
	Varen::TMatrix44 BodyTransformFor(const Varen::TMatrix44& a_rModel) const;
	// False when there is neither a bone nor Flags_FollowInstance.
	TBOOL GetKeyframeTarget(Varen::TMatrix44& a_rOut) const;
	void TurnDynamic();
	void SaveFilter();
	void RestoreFilter();
	void SetModelMatrix(const Varen::TMatrix44& a_rMatrix);
	void ShowAtRest();
	void SetTerrainVisible(TBOOL a_bVisible);
	void TakeOffRenderList();
	void UpdateStatic(TFLOAT a_fDeltaTime);
	void UpdateKeyframed();
	void UpdateDynamic(TFLOAT a_fDeltaTime);
	void Sink(TFLOAT a_fEndTime);
	void Respawn();
	void Hide();
	void Remove();
	// True when the body came back to rest (then static).
	TBOOL CheckSettled();

	Varen::TPhysicsObjectContainer* m_pBody;
	ACollisionInstance2* m_pInstance;
	Varen::TMatrix44 m_oRestMatrix;
	Varen::TMatrix44 m_oInvBodyOffset;
	TFLOAT m_fTimer;
	TFLOAT m_fSettleTimer;
	TFLOAT m_fRespawnTime;
	TFLOAT m_fStartDelay;
	TFLOAT m_fRemoveTime;
	TINT16 m_iModelIndex;
	TUINT16 m_uiFlags;
	// Layer in the low 16 bits, test mask in the high 16.
	TUINT32 m_uiSavedFilter;
};
