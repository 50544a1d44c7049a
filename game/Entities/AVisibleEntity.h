#pragma once
// Base of every drawn entity. It owns the entity's model, animation and state components, an
// optional ground shadow and optional physics data, and keeps them in step with the entity's
// flags and level of detail: the model shows only at high detail (or with
// FLAG_KeepModelVisibility), and the entity takes part in physics only while visible, enabled
// and above low detail. A despawn hides it and hands it to the factory until OnReset.

#include "engine/Core/TTypes.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityPhysicsData.h"

namespace Varen {
class TParticleEffect;
class TPhysicsResponder;
} // namespace Varen

class ACollisionInstance2;
class AEntityPhysicsMover;
class AFXBreakpointComponent;
class AShadow;

class AVisibleEntity : public ABaseEntity
{
	TDECLARE_CLASS(AVisibleEntity, ABaseEntity)

public:
	static constexpr TFLOAT DEFAULT_AMBIENT_SCALE = 0.5f;

	AVisibleEntity();
	~AVisibleEntity() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiNewLOD) override;
	void UpdatePhysicsTransform() override;
	void OnCreate() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void SetVisible(TBOOL a_bVisible) override;
	AEntityModelComponent* GetModelComponent() override { return m_pModelComponent; }
	AEntityPoseController* GetPoseController() override { return m_pPoseController; }
	AEntityStateComponent* GetStateComponent() override { return m_pStateComponent; }
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnRender() override;
	void AddToSimulation() override;
	void RemoveFromSimulation() override;
	void SetPhysicsEnabled(TBOOL a_bEnabled) override;
	void OnReset(ABaseEntity* a_pCaller) override;

	// The effect played where this entity hits the hero; none here.
	virtual Varen::TParticleEffect* GetAttackEffect() { return TNULL; }
	virtual void Despawn(TBOOL a_bPlayEffect);
	virtual Varen::TParticleEffect* GetDespawnEffect() { return TNULL; }
	virtual const TCHAR* GetModelName() = 0;

	// Null for GetModelName.
	void CreateModelComponent(const TCHAR* a_szModelName = TNULL);
	// Without a pose set: the visible entity's pose maps use variants only.
	void CreatePoseController();
	void CreateStateComponent();
	// None when the model has no break points.
	void CreateFXBreakpointComponent(const TCHAR* a_szModelName);
	AFXBreakpointComponent* GetFXBreakpointComponent() const { return m_pFXBreakpointComponent; }
	// Builds the body from a description and its shapes; no body (reported) without a shape.
	void CreatePhysicsData(const AEntityPhysicsData::Description& a_rDescription, const AEntityPhysicsData::Shape* a_pShapes,
	                       TINT a_iCount, TBOOL a_bTrigger);
	// The entity type's whole physics description in the entity data, and in a_rpVRB the container
	// holding it; null when the type has none, logged as "<a_szWhat> <id>: ..." when entity data
	// exists.
	const AEntityPhysicsData::Description* FindPhysicsDescription(const TCHAR* a_szWhat, const Varen::TVRB*& a_rpVRB) const;
	// The type's record with a placed entity's collision parameter; no body (one Error line) for
	// a record or parameter that is refused.
	void CreatePhysicsFromData(const AEntityPhysicsData::Description* a_pRecord, const Varen::TVRB* a_pRecordVRB,
	                           const AEntityParam::Physics& a_rParam, TBOOL a_bTrigger);
	void DestroyPhysicsData();
	// Takes ownership.
	void SetPhysicsMover(AEntityPhysicsMover* a_pMover);
	void SetCollisionEventHandler(Varen::TPhysicsResponder* a_pHandler);
	void CreateShadow(TFLOAT a_fSize, TFLOAT a_fAlpha);
	void ApplyModelVisibility(TBOOL a_bVisible);

	// The bodies of the model's own collision, when something attached them; null otherwise.
	ACollisionInstance2* GetCollisionInstance() const;
	AShadow* GetShadow() const { return m_pShadow; }
	AEntityPhysicsData* GetPhysicsData() const { return m_pPhysicsData; }
	TFLOAT GetAmbientScale() const { return m_fAmbientScale; }

protected:
	AEntityModelComponent* m_pModelComponent;
	AShadow* m_pShadow;
	TFLOAT m_fAmbientScale;
	AEntityPoseController* m_pPoseController;
	AEntityStateComponent* m_pStateComponent;
	// Made from the model's break points, switched with the entity's visibility.
	AFXBreakpointComponent* m_pFXBreakpointComponent;
	AEntityPhysicsData* m_pPhysicsData;

private:
	void ShowShadow(TBOOL a_bShown);
	void SetModelShown(TBOOL a_bShown);
};
