#pragma once
// Sounds of physics contacts: a short impact when a moving terrain instance hits a surface
// head-on fast enough, and a faded sliding loop while it moves along a terrain cell. What plays
// depends on the two surfaces' material records ("PhysicsSoundsData.vrb"). Sounds are grouped
// per physics owner in emitters so that one object does not retrigger its impact every frame.
// Emitters, impact and slide slots come from fixed pools made at construction.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"
#include "game/Sound/ASoundInterface.h"

namespace Varen {
class TPhysicsObjectContainer;
class TVRB;
struct TPhysicsCollisionInfo;
} // namespace Varen

class APhysicsSoundManager : public Varen::TSingleton<APhysicsSoundManager>
{
public:
	static constexpr TINT MAX_EMITTERS = 20;
	static constexpr TINT MAX_IMPACTS = 40;
	static constexpr TINT MAX_SLIDES = 10;
	static constexpr TINT MAX_SOUNDS = MAX_IMPACTS + MAX_SLIDES;
	static constexpr const TCHAR* DATA_FILE = "PhysicsSoundsData.vrb";
	static constexpr const TCHAR* SYMBOL = "PhysicsSoundsList";
	// User-data kinds: the primary body must be a terrain instance; slides need a terrain cell.
	static constexpr TINT PRIMARY_KIND = 3;
	static constexpr TINT SLIDE_SURFACE_KIND = 4;
	static constexpr TUINT32 MATERIAL_IMPACT_WINS = 0x10;

	// One surface material's sounds; the file's records have this layout and are used in place.
	struct Material
	{
		Varen::TPtr32<const TCHAR> m_pSurfaceName;
		TUINT32 m_uiSurfaceFlags;   // 0 in the file, filled at load from the name
		TFLOAT m_fSlideTime;        // fade-in, and how long a slide lasts after its last contact
		TFLOAT m_fSlideFadeOut;
		TFLOAT m_fImpactThreshold;  // direction factor above it: impact
		TFLOAT m_fSlideThreshold;   // direction factor below it: slide
		TFLOAT m_fImpactCooldown;
		TFLOAT m_afReserved28[3];
		TFLOAT m_fMinImpactSpeed;
		TFLOAT m_fFullVolumeSpeed;
		TFLOAT m_afReserved48[2];
		TUINT32 m_uiFlags;
		TINT16 m_iImpactEvent;      // name indices; -1: none
		TINT16 m_iSlideEvent;
		TINT16 m_iSlideGroup;
		TINT16 m_iImpactGroup;
	};
	static_assert(sizeof(Material) == 68);

	struct SoundsList
	{
		TINT32 m_iNumMaterials;
		Varen::TPtr32<Material> m_pMaterials;
		TINT32 m_iNumNames;
		Varen::TPtr32<Varen::TPtr32<const TCHAR>> m_pNames;
	};
	static_assert(sizeof(SoundsList) == 16);

	// What a contact does.
	enum CLASSIFY : TINT
	{
		CLASSIFY_NewSlide = 0,       // on a new emitter
		CLASSIFY_Impact = 1,         // on the owner's emitter
		CLASSIFY_Slide = 2,          // on the owner's emitter, which has no slide yet
		CLASSIFY_NewImpact = 3,      // on a new emitter
		CLASSIFY_RefreshSlides = 5,
		CLASSIFY_Nothing = 6,
	};

	enum SLIDE_STATE : TUINT32
	{
		SLIDE_FadingIn = 2,
		SLIDE_Full = 4,
		SLIDE_FadingOut = 8,
	};

	// Builds the pools and loads "Data/Sound/PhysicsSoundsData/PhysicsSoundsData.vrb".
	APhysicsSoundManager();
	// Builds the pools and loads the named file of that folder.
	explicit APhysicsSoundManager(const TCHAR* a_szDataFile);
	~APhysicsSoundManager();

	APhysicsSoundManager(const APhysicsSoundManager&) = delete;
	APhysicsSoundManager& operator=(const APhysicsSoundManager&) = delete;

	// A new contact; nothing without a loaded material list.
	void OnContact(const Varen::TPhysicsCollisionInfo& a_rContact);
	void Update(TFLOAT a_fDeltaTime);
	// End of level: every sound stopped at once, every emitter freed.
	void ClearAll();
	TINT GetNumFreeSounds() const;
	TINT GetNumActiveEmitters() const { return m_oActiveEmitters.Size(); }

	TBOOL IsLoaded() const { return m_pList != TNULL; }
	// The first record whose surface flags share a bit with a_uiSurfaceFlags, else the first
	// record; null without records.
	const Material* FindMaterial(TUINT32 a_uiSurfaceFlags) const;
	// Null without a list or for an index outside the name table.
	const TCHAR* GetSoundName(TINT a_iIndex) const;
	// The result for the contact seen from its primary side (the faster one, self when equal).
	CLASSIFY Classify(const Varen::TPhysicsCollisionInfo& a_rContact) const;

	// A slide's state and volume for tests and the debug view: false when the owner has no slide.
	TBOOL GetSlide(const void* a_pOwner, TUINT32& a_ruiState, TFLOAT& a_rfVolume, ASoundEvent* a_pEvent = TNULL) const;
	// The owner's newest impact event; null when none.
	ASoundEvent GetImpactEvent(const void* a_pOwner) const;

private:
	struct ImpactSlot : public Varen::T2DList<ImpactSlot>::Node
	{
		ASoundEvent m_oEvent;
	};
	struct SlideSlot : public Varen::T2DList<SlideSlot>::Node
	{
		const Material* m_pMaterial = TNULL;
		ASoundEvent m_oEvent;
		TFLOAT m_fRamp = 0.0f;
		TFLOAT m_fRemaining = 0.0f;
		TFLOAT m_fVolume = 0.0f;
		TUINT32 m_uiState = 0;
	};
	struct Emitter : public Varen::T2DList<Emitter>::Node
	{
		Varen::T2DList<ImpactSlot> m_oImpacts;
		Varen::T2DList<SlideSlot> m_oSlides;
		const void* m_pOwnerKey = TNULL;
		const Varen::TPhysicsObjectContainer* m_PhysicsHandle = TNULL;
		TFLOAT m_fImpactCooldown = 0.0f;

		TINT GetNumActiveSounds() const { return m_oImpacts.Size() + m_oSlides.Size(); }
	};
	struct Side;

	void Init();
	void LoadPhysicsSounds(const TCHAR* a_szName);
	CLASSIFY Classify(const Side& a_rPrimary, const Side& a_rOther, const Varen::TPhysicsCollisionInfo& a_rContact,
	                  Emitter*& a_rpEmitter) const;
	Emitter* GetFreeEmitter();
	TBOOL StartImpact(Emitter& a_rEmitter, const Material& a_rMaterial, const Side& a_rPrimary,
	                  const Varen::TPhysicsCollisionInfo& a_rContact);
	TBOOL StartSlide(Emitter& a_rEmitter, const Material& a_rMaterial, const Side& a_rPrimary,
	                 const Varen::TPhysicsCollisionInfo& a_rContact);
	static void RefreshSlides(Emitter& a_rEmitter);
	// The started event of a (group, event) name pair; null on any failure.
	ASoundEvent StartNamedEvent(TINT a_iGroupName, TINT a_iEventName) const;
	void UpdateSlides(Emitter& a_rEmitter, TFLOAT a_fDeltaTime);
	void ReleaseSlide(SlideSlot* a_pSlot, TBOOL a_bImmediate);
	void FreeEmitter(Emitter* a_pEmitter);

	Varen::T2DList<Emitter> m_oActiveEmitters;
	Varen::T2DList<Emitter> m_oFreeEmitters;
	Varen::T2DList<ImpactSlot> m_oFreeImpacts;
	Varen::T2DList<SlideSlot> m_oFreeSlides;
	Emitter m_aEmitters[MAX_EMITTERS];
	ImpactSlot m_aImpacts[MAX_IMPACTS];
	SlideSlot m_aSlides[MAX_SLIDES];
	Varen::TVRB* m_pVRB = TNULL;
	const SoundsList* m_pList = TNULL;
};
