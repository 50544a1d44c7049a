#pragma once
// The physics body of an entity: its transform, the offset of its shapes from the entity, the
// owner record its user data points at (an entity), an optional contact handler and an optional
// mover. Built from the physics description at the head of the entity type's record, and from a
// placed entity's collision parameter, whose shapes replace the description's.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/AEntityParams.h"

namespace Varen {
class TPhysicsObjectContainer;
class TPhysicsResponder;
class TVRB;
} // namespace Varen

class ABaseEntity;
class AEntityPhysicsMover;

class AEntityPhysicsData
{
public:
	static constexpr TINT NUM_COLLISION_SWITCHES = 8;

	// The start of an entity type's record in the entity data that the physics set-up reads.
	struct Description
	{
		enum MOTIONCODE : TINT32
		{
			MOTIONCODE_Keyframed = 1,
			MOTIONCODE_Dynamic = 2,
		};

		Varen::TPtr32<const TCHAR> m_szClassName;
		Varen::TPtr32<const TCHAR> m_szModelName;
		TFLOAT m_fMass;
		TUINT32 m_uiSurfaceFlags;
		TUINT32 m_uiWord16;
		TUINT32 m_uiWord20;
		TFLOAT m_fLinearDamping;
		TFLOAT m_fAngularDamping;
		// The original kit's; nothing here has a counterpart, so they are not applied (docs/collision.md).
		TFLOAT m_afMotionValues[2];
		// Each non-zero switch adds its layers to the test flags.
		TINT32 m_aiCollisionSwitches[NUM_COLLISION_SWITCHES];
		TINT32 m_iMotionCode;
		// With the keyframed code: a reporting keyframed body.
		TINT32 m_iMotionSubFlag;
		TUINT32 m_uiWord80;
	};

	// One shape of the body: engine type, placement in the body, parameters (sphere: x the
	// radius; box: the half extents; capsule and cylinder: x the height, y the radius).
	struct Shape
	{
		Varen::TShapeBaseClass::ShapeType m_eType;
		Varen::TMatrix44 m_oMatrix;
		Varen::TVector4 m_vParams;
	};

	// A body of a_iCount shapes (at least 1), a trigger body with a_bTrigger.
	static AEntityPhysicsData* Create(ABaseEntity* a_pEntity, const Description& a_rDescription, const Shape* a_pShapes,
	                                  TINT a_iCount, TBOOL a_bTrigger);
	// The record's description with the parameter's surface, words and collision mask, and the
	// parameter's shapes. The record is checked against a_pRecordVRB (null: the container being
	// initialised), the parameter as a whole by the entity loader, its shapes here; null, with
	// one Error line, when either is refused.
	static AEntityPhysicsData* CreateFromData(ABaseEntity* a_pEntity, const Description* a_pRecord,
	                                          const Varen::TVRB* a_pRecordVRB, const AEntityParam::Physics& a_rParam,
	                                          TBOOL a_bTrigger);
	// Unregisters the mover, takes the body out of the world and destroys it with the handler,
	// the mover and the data.
	static void Destroy(AEntityPhysicsData* a_pData);

	// Null for a sound parameter, else the reason it is refused.
	static const TCHAR* CheckParam(const AEntityParam::Physics& a_rParam);
	// The layer of a body of this surface: water and ink 32, force fields 256, else 2.
	static TUINT32 GetCollisionLayer(TUINT32 a_uiSurfaceFlags);
	// The union of the layers of the non-zero switches; 512 alone for a reporting keyframed body.
	static TUINT32 GetTestFlags(const TINT32* a_piSwitches, TINT a_iMotionType);

	Varen::TMatrix44 m_oBodyTransform;
	Varen::TMatrix44 m_oShapeOffset;
	ACollisionOwner m_oOwner;
	Varen::TPhysicsObjectContainer* m_pBody;
	Varen::TPhysicsResponder* m_pCollisionEventHandler;
	AEntityPhysicsMover* m_pPhysicsMover;
};

static_assert(sizeof(AEntityPhysicsData::Description) == 84);
static_assert(offsetof(AEntityPhysicsData::Description, m_fLinearDamping) == 24);
static_assert(offsetof(AEntityPhysicsData::Description, m_aiCollisionSwitches) == 40);
static_assert(offsetof(AEntityPhysicsData::Description, m_iMotionCode) == 72);
