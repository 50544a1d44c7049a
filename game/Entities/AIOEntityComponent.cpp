/*
 * Turns a component record into a live component by switching on its type number, then lets the
 * new object read its own data block through the virtual Create. The type check is an assertion
 * shared by the derived classes.
 */
#include "game/Entities/AIOEntityComponent.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AIOCollisionComponent.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/AIOEnemyComponent.h"
#include "game/Entities/AIOKeyframeComponent.h"
#include "game/Entities/AIOMeshComponent.h"
#include "game/Entities/AIOMovieComponent.h"
#include "game/Entities/AIOPopupComponent.h"
#include "game/Sound/ASoundComponent.h"

AIOEntityComponent* AIOEntityComponent::CreateFromRecord(const AIOComponentData* a_pRecord, AIOEntity* a_pOwner,
                                                         Varen::TVRB* a_pContainer)
{
	AIOEntityComponent* pComponent = TNULL;
	switch (a_pRecord->componentType) {
	case AIOComponentData::SOUND_COMPONENT: pComponent = new ASoundComponent(a_pOwner); break;
	case AIOComponentData::ENEMY_COMPONENT: pComponent = new AIOEnemyComponent(a_pOwner); break;
	case AIOComponentData::POPUP_COMPONENT: pComponent = new AIOPopupComponent(a_pOwner); break;
	case AIOComponentData::MOVIE_COMPONENT: pComponent = new AIOMovieComponent(a_pOwner); break;
	case AIOComponentData::MESH_COMPONENT: pComponent = new AIOMeshComponent(a_pOwner); break;
	case AIOComponentData::COLLISION_COMPONENT: pComponent = new AIOCollisionComponent(a_pOwner); break;
	case AIOComponentData::KEYFRAME_COMPONENT: pComponent = new AIOKeyframeComponent(a_pOwner); break;
	// Leaving here with null keeps the Create call below from running without an object.
	default:
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "IO component of unknown kind %d skipped", a_pRecord->componentType);
		return TNULL;
	}
	// Called after construction has finished, because a virtual call made inside the base
	// constructor would not reach the derived class's Create.
	pComponent->Create(a_pRecord, a_pContainer);
	return pComponent;
}

void AIOEntityComponent::CheckType(TBOOL a_bCorrectType)
{
	TASSERT_SITE(a_bCorrectType, "TTRUE == bCorrectType", "TASSERT");
}
