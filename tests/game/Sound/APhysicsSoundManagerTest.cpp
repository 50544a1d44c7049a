// The physics sound manager on the kit's null output: the sample sound project with two added
// groups, "physics/impacts" (a one-shot "impact") and "physics/slides" (a loop "slide"), and the
// material data the writer makes. Contacts are built by hand between two bodies whose owner
// records give their user-data kinds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/Physics/TPhysicsCollisionInfo.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Sound/TSound.h"
#include "game/Collision/ACollisionCommon.h"
#include "game/Collision/ACollisionInstanceResponder.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Sound/APhysicsSoundManager.h"
#include "platform/sound/SoundKit.h"
#include "platform/sound/SoundKitEvent.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/game/Sound/KitTestSound.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/KitPack.h"
#include "tools/formats/PhysicsSoundWriter.h"
#include "tools/sampledata/SampleSoundProject.h"

using Varen::TVector4;

namespace {

constexpr TINT kPhysicsSoundBlockSize = 32 * 1024 * 1024;
// One test frame. The waits below are counted in it: 12 frames make the 0.4 s impact cooldown and
// 7.5 frames the 0.25 s slide fade.
constexpr TFLOAT kPhysicsSoundFrame = 1.0f / 30.0f;

// What the mover's emitter has been through before a contact is classified. The same contact gives
// a different result for a new emitter, a cooling one and a sliding one.
enum class PhysicsSoundBefore
{
	Nothing,
	ImpactCooling, // a head-on hit just now
	ImpactCooled,  // a head-on hit 0.5 s ago, its sound still playing
	Sliding,       // a grazing contact just now
};

// Runs the real manager against a started sound kit in a temporary folder. SetUp makes the sound
// project and the two bodies, but not the manager: a test calls Make with its material data first,
// then feeds contacts to OnContact and moves time on with Frames.
class PhysicsSoundTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_FALSE(m_oFolder.Path().empty());
		// The file manager is a singleton that may already exist. Remembering who created it lets
		// TearDown destroy it just when this fixture made it.
		m_bOwnFileManager = !Varen::TFileManager::IsSingletonCreated();
		if (m_bOwnFileManager) {
			ASSERT_TRUE(Varen::TFileManager::Create());
		}
		VarenFormats::KitPackProject oProject = SampleData::SoundProject();
		VarenFormats::KitPackEvent oImpact;
		VarenFormats::KitPackEvent oSlide;
		// Picks a loop and a one-shot from the sample project as templates. Each match overwrites
		// the one before, so the last of each sort is kept.
		for (const VarenFormats::KitPackGroup& rGroup : oProject.m_vecGroups)
			for (const VarenFormats::KitPackEvent& rEvent : rGroup.m_vecEvents) (rEvent.m_bLoop ? oSlide : oImpact) = rEvent;
		// Confirms that the templates are of the right sort before they are renamed and added.
		ASSERT_TRUE(oSlide.m_bLoop && !oImpact.m_bLoop);
		oImpact.m_strName = "impact";
		// Impacts overlap in the cooldown test, where a second one starts while the first still
		// plays, so the event must allow more than one playback.
		oImpact.m_iMaxPlaybacks = 40;
		oSlide.m_strName = "slide";
		oSlide.m_iMaxPlaybacks = 10;
		// Without a fade-out the loop ends as soon as it is stopped. The slide test depends on
		// this when it checks the playing state straight after the last frame.
		oSlide.m_uiFadeOutMs = 0;
		// Group and event name are joined in the kit's trace, so this event appears there as
		// "physics/impacts/impact".
		oProject.m_vecGroups.push_back({"physics/impacts", {oImpact}});
		oProject.m_vecGroups.push_back({"physics/slides", {oSlide}});
		// An ofstream does not create missing folders, so they have to exist before the files are
		// written.
		std::filesystem::create_directories("Sound/EN");
		WriteFile("Sound/EN/Plom07.fev", VarenFormats::WriteKitProject(oProject));
		WriteFile(SampleData::SOUND_BANK_PATH, VarenFormats::WriteKitBank(oProject.m_vecBanks[0]));

		// The project and bank files must be on disk by now. The folder is given here with its
		// trailing slash, and Load then takes the bare file name.
		ASSERT_TRUE(m_oKit.Start(kPhysicsSoundBlockSize, (m_oFolder.Path() + "/Sound/EN/").c_str()));
		m_pSound = m_oKit.Get();
		ASSERT_NE(m_oKit.Load("Plom07.fev"), nullptr);

		// The owner pointer serves as an identity: emitters are looked up by the address of the
		// key, not by its value.
		m_aOwners[0] = {ACollisionOwnerKind::TerrainInstance, &m_aOwnerKeys[0]};
		m_aOwners[1] = {ACollisionOwnerKind::TerrainCell, &m_aOwnerKeys[1]};
		// The bodies point at the owner records rather than copying them, so a test can change a
		// record's kind or owner and the next contact reports the change.
		m_oMover.m_pUserData = &m_aOwners[0];
		m_oGround.m_pUserData = &m_aOwners[1];
	}

	void TearDown() override
	{
		// The manager goes first, while the sound system it plays through is still running.
		m_pManager.reset();
		m_oKit.Stop();
		if (m_bOwnFileManager) Varen::TFileManager::Destroy();
	}

	static void WriteFile(const std::string& a_strPath, const std::vector<uint8_t>& a_rvecBytes)
	{
		std::ofstream(a_strPath, std::ios::binary).write(reinterpret_cast<const char*>(a_rvecBytes.data()), std::streamsize(a_rvecBytes.size()));
	}

	// Writes the material file and then builds a manager, whose constructor loads it. The old
	// manager is destroyed beforehand, since assigning the new one directly would have both alive
	// for a moment.
	void Make(const std::vector<uint8_t>& a_rvecFile)
	{
		std::filesystem::create_directories("Data/Sound/PhysicsSoundsData");
		WriteFile("Data/Sound/PhysicsSoundsData/PhysicsSoundsData.vrb", a_rvecFile);
		m_pManager.reset();
		m_pManager = std::make_unique<APhysicsSoundManager>();
	}
	void Make(const VarenFormats::PhysicsSoundSpec& a_rSpec) { Make(VarenFormats::MakePhysicsSoundFile(a_rSpec)); }

	// The mover (self) meets the ground (other) moving at a_rvVelocity, the normal pointing up.
	Varen::TPhysicsCollisionInfo Contact(const TVector4& a_rvVelocity, TFLOAT a_fSpeed, TUINT32 a_uiGroundSurface = 0)
	{
		Varen::TPhysicsCollisionInfo oContact {};
		oContact.m_self = {&m_oMover, a_rvVelocity, nullptr, 0};
		oContact.m_other = {&m_oGround, TVector4(0.0f, 0.0f, 0.0f, 1.0f), nullptr, a_uiGroundSurface};
		// The relative speed is given apart from the velocity and is not derived from it, so a
		// contact can have a zero velocity and still carry a speed of 3.
		oContact.m_fRelativeSpeed = a_fSpeed;
		oContact.m_vPosition = TVector4(1.0f, 0.0f, 2.0f, 1.0f);
		oContact.m_vNormal = TVector4(0.0f, 1.0f, 0.0f, 1.0f);
		return oContact;
	}
	// The velocity points straight against the upward normal, so the whole speed goes into the
	// surface.
	Varen::TPhysicsCollisionInfo HeadOn(TFLOAT a_fSpeed, TUINT32 a_uiGroundSurface = 0)
	{
		return Contact(TVector4(0.0f, -a_fSpeed, 0.0f, 1.0f), a_fSpeed, a_uiGroundSurface);
	}
	// Almost all of the motion runs along the surface: 0.15 down against 3 sideways puts about
	// 0.05 of the direction along the normal.
	Varen::TPhysicsCollisionInfo Grazing() { return Contact(TVector4(3.0f, -0.15f, 0.0f, 1.0f), 3.0f); }

	const void* MoverKey() const { return &m_aOwnerKeys[0]; }

	// Gives -1 when the mover has no impact event, which no real volume can equal. The volume is
	// read back from the kit's event, not from the manager.
	TFLOAT ImpactVolume() const
	{
		const ASoundEvent oEvent = m_pManager->GetImpactEvent(MoverKey());
		float fVolume = -1.0f;
		if (!oEvent.IsNull()) FMOD::Event(oEvent.m_uiHandle).getVolume(&fVolume);
		return fVolume;
	}

	// The slide's volume, or -1 when the mover has none.
	TFLOAT SlideVolume(TUINT32* a_puiState = nullptr) const
	{
		TUINT32 uiState = 0;
		TFLOAT fVolume = 0.0f;
		if (!m_pManager->GetSlide(MoverKey(), uiState, fVolume)) return -1.0f;
		if (a_puiState != nullptr) *a_puiState = uiState;
		return fVolume;
	}

	void Frames(TINT a_iCount)
	{
		for (TINT i = 0; i < a_iCount; i++) m_pManager->Update(kPhysicsSoundFrame);
	}

	// Members are destroyed in reverse order, so the folder, declared first, outlasts the kit and
	// the manager that use files in it.
	VarenTest::TempWorkingFolder m_oFolder;
	TBOOL m_bOwnFileManager = TFALSE;
	VarenTest::KitTestSound m_oKit;
	Varen::TSound* m_pSound = nullptr;
	std::unique_ptr<APhysicsSoundManager> m_pManager;
	int m_aOwnerKeys[2] = {};
	ACollisionOwner m_aOwners[2] = {};
	Varen::TPhysicsObjectContainer m_oMover;
	Varen::TPhysicsObjectContainer m_oGround;
};

// One classification case: the emitter's history, the owner kinds during the tested contact, its
// velocity and speed, and the expected class.
struct PhysicsSoundClassifyRow
{
	const char* m_szName;
	PhysicsSoundBefore m_eBefore;
	ACollisionOwnerKind m_eMoverKind;
	ACollisionOwnerKind m_eGroundKind;
	TVector4 m_vVelocity;
	TFLOAT m_fSpeed;
	APhysicsSoundManager::CLASSIFY m_eResult;
};

// The share of the direction that lies along the normal separates the groups. Straight down gives
// 1 and counts as an impact, the grazing velocity gives about 0.05 and counts as a slide, and (3,
// -1, 0) gives about 0.32, which is neither. Within a group the owner kinds, the speed and the
// emitter's history decide.
const PhysicsSoundClassifyRow kPhysicsSoundClassifyRows[] = {
    {"head-on, new emitter", PhysicsSoundBefore::Nothing, ACollisionOwnerKind::TerrainInstance, ACollisionOwnerKind::TerrainCell,
     TVector4(0.0f, -5.5f, 0.0f, 1.0f), 5.5f, APhysicsSoundManager::CLASSIFY_NewImpact},
    {"head-on, mover not an instance", PhysicsSoundBefore::Nothing, ACollisionOwnerKind::Entity, ACollisionOwnerKind::TerrainCell,
     TVector4(0.0f, -5.5f, 0.0f, 1.0f), 5.5f, APhysicsSoundManager::CLASSIFY_Nothing},
    {"head-on below both minimum speeds", PhysicsSoundBefore::Nothing, ACollisionOwnerKind::TerrainInstance,
     ACollisionOwnerKind::TerrainCell, TVector4(0.0f, -0.5f, 0.0f, 1.0f), 0.5f, APhysicsSoundManager::CLASSIFY_Nothing},
    {"head-on within the cooldown", PhysicsSoundBefore::ImpactCooling, ACollisionOwnerKind::TerrainInstance,
     ACollisionOwnerKind::TerrainCell, TVector4(0.0f, -5.5f, 0.0f, 1.0f), 5.5f, APhysicsSoundManager::CLASSIFY_Nothing},
    {"head-on after the cooldown", PhysicsSoundBefore::ImpactCooled, ACollisionOwnerKind::TerrainInstance,
     ACollisionOwnerKind::TerrainCell, TVector4(0.0f, -5.5f, 0.0f, 1.0f), 5.5f, APhysicsSoundManager::CLASSIFY_Impact},
    {"head-on while sliding", PhysicsSoundBefore::Sliding, ACollisionOwnerKind::TerrainInstance, ACollisionOwnerKind::TerrainCell,
     TVector4(0.0f, -5.5f, 0.0f, 1.0f), 5.5f, APhysicsSoundManager::CLASSIFY_Impact},
    {"grazing a cell, new emitter", PhysicsSoundBefore::Nothing, ACollisionOwnerKind::TerrainInstance,
     ACollisionOwnerKind::TerrainCell, TVector4(3.0f, -0.15f, 0.0f, 1.0f), 3.0f, APhysicsSoundManager::CLASSIFY_NewSlide},
    {"grazing an instance", PhysicsSoundBefore::Nothing, ACollisionOwnerKind::TerrainInstance, ACollisionOwnerKind::TerrainInstance,
     TVector4(3.0f, -0.15f, 0.0f, 1.0f), 3.0f, APhysicsSoundManager::CLASSIFY_Nothing},
    {"grazing after an impact", PhysicsSoundBefore::ImpactCooling, ACollisionOwnerKind::TerrainInstance,
     ACollisionOwnerKind::TerrainCell, TVector4(3.0f, -0.15f, 0.0f, 1.0f), 3.0f, APhysicsSoundManager::CLASSIFY_Slide},
    {"grazing while sliding", PhysicsSoundBefore::Sliding, ACollisionOwnerKind::TerrainInstance, ACollisionOwnerKind::TerrainCell,
     TVector4(3.0f, -0.15f, 0.0f, 1.0f), 3.0f, APhysicsSoundManager::CLASSIFY_RefreshSlides},
    {"between the thresholds", PhysicsSoundBefore::Nothing, ACollisionOwnerKind::TerrainInstance, ACollisionOwnerKind::TerrainCell,
     TVector4(3.0f, -1.0f, 0.0f, 1.0f), 3.0f, APhysicsSoundManager::CLASSIFY_Nothing},
    // Standing still counts as moving along +z, across the upward normal.
    {"still, on a cell", PhysicsSoundBefore::Nothing, ACollisionOwnerKind::TerrainInstance, ACollisionOwnerKind::TerrainCell,
     TVector4(0.0f, 0.0f, 0.0f, 1.0f), 3.0f, APhysicsSoundManager::CLASSIFY_NewSlide},
};

TEST_F(PhysicsSoundTest, ClassifiesContactsByDirectionKindSpeedAndEmitter)
{
	for (const PhysicsSoundClassifyRow& rRow : kPhysicsSoundClassifyRows) {
		SCOPED_TRACE(rRow.m_szName);
		// A new manager for each row starts without emitters, so one row's sounds cannot affect
		// the next.
		Make(VarenFormats::MakeBasicPhysicsSounds());
		// The row before may have left other kinds in the records. The preparing contact needs an
		// instance on a cell, or it would not create the emitter the row asks for.
		m_aOwners[0].m_eKind = ACollisionOwnerKind::TerrainInstance;
		m_aOwners[1].m_eKind = ACollisionOwnerKind::TerrainCell;
		switch (rRow.m_eBefore) {
		case PhysicsSoundBefore::ImpactCooling: m_pManager->OnContact(HeadOn(5.5f)); break;
		case PhysicsSoundBefore::ImpactCooled:
			m_pManager->OnContact(HeadOn(5.5f));
			// 15 frames are 0.5 s, past the 0.4 s cooldown. The emitter must still be there
			// because its sound is playing; if it had been freed, the next hit would be a new
			// impact instead of a plain one.
			Frames(15);
			ASSERT_EQ(1, m_pManager->GetNumActiveEmitters());
			break;
		case PhysicsSoundBefore::Sliding: m_pManager->OnContact(Grazing()); break;
		case PhysicsSoundBefore::Nothing: break;
		}
		// The row's own kinds are set after the history is in place, so they apply to the
		// classified contact alone.
		m_aOwners[0].m_eKind = rRow.m_eMoverKind;
		m_aOwners[1].m_eKind = rRow.m_eGroundKind;
		EXPECT_EQ(rRow.m_eResult, m_pManager->Classify(Contact(rRow.m_vVelocity, rRow.m_fSpeed)));
	}
}

// The manager takes the faster body as the one that makes the sound, whichever side of the contact
// it is on.
TEST_F(PhysicsSoundTest, TheFasterSideIsPrimary)
{
	Make(VarenFormats::MakeBasicPhysicsSounds());
	Varen::TPhysicsCollisionInfo oContact = HeadOn(5.5f);
	// Swaps the two bodies but leaves the normal and the relative speed alone. The moving instance
	// is now the other side and is still chosen.
	std::swap(oContact.m_self, oContact.m_other);
	EXPECT_EQ(APhysicsSoundManager::CLASSIFY_NewImpact, m_pManager->Classify(oContact));
	// At 9 against 5.5 the cell becomes the faster side, and a cell cannot own an emitter.
	oContact.m_self.m_vVelocity = TVector4(0.0f, 9.0f, 0.0f, 1.0f);
	EXPECT_EQ(APhysicsSoundManager::CLASSIFY_Nothing, m_pManager->Classify(oContact)); // the cell is no instance
}

// One loudness case. The two limits replace those of the first material, and the ground surface
// selects which material applies.
struct PhysicsSoundVolumeRow
{
	const char* m_szName;
	TFLOAT m_fMinSpeed;
	TFLOAT m_fFullSpeed;
	TFLOAT m_fSpeed;
	TUINT32 m_uiGroundSurface;
	TFLOAT m_fVolume; // -1: no impact
};

// Between the limits the volume is (speed - minimum) / (full - minimum): 5.5 with limits 1 and 10
// gives 4.5 / 9 = 0.5, and on metal 6 gives (6 - 2) / 8 = 0.5. A speed of 30 is held at 1. With
// equal limits the divisor would be zero, and the expected volume is 1.
const PhysicsSoundVolumeRow kPhysicsSoundVolumeRows[] = {
    {"half way", 1.0f, 10.0f, 5.5f, 0, 0.5f},
    {"at the full-volume speed", 1.0f, 10.0f, 10.0f, 0, 1.0f},
    {"past the full-volume speed, clamped", 1.0f, 10.0f, 30.0f, 0, 1.0f},
    {"limits equal, at them", 3.0f, 3.0f, 3.0f, 0, 1.0f},
    {"limits equal, past them", 3.0f, 3.0f, 4.0f, 0, 1.0f},
    // Below this material's minimum, above the metal's: the impact is classified but silent.
    {"below the chosen material's minimum", 6.0f, 10.0f, 5.5f, 0, -1.0f},
    // Metal's impact wins: its limits are 2 and 10.
    {"the other surface's material wins", 1.0f, 10.0f, 6.0f, ACollisionCommon::SURFACE_Metal, 0.5f},
};

TEST_F(PhysicsSoundTest, ImpactVolumeFollowsSpeedWithinTheMaterialsLimits)
{
	for (const PhysicsSoundVolumeRow& rRow : kPhysicsSoundVolumeRows) {
		SCOPED_TRACE(rRow.m_szName);
		VarenFormats::PhysicsSoundSpec oSpec = VarenFormats::MakeBasicPhysicsSounds();
		// The limits go into the file that Make writes, so they have to be set before it is
		// called.
		oSpec.m_vecMaterials[0].m_fMinImpactSpeed = rRow.m_fMinSpeed;
		oSpec.m_vecMaterials[0].m_fFullVolumeSpeed = rRow.m_fFullSpeed;
		Make(oSpec);
		m_pManager->OnContact(HeadOn(rRow.m_fSpeed, rRow.m_uiGroundSurface));
		EXPECT_NEAR(rRow.m_fVolume, ImpactVolume(), 1e-5f);
		// An update of zero length lets the manager tidy up without running down the cooldown. A
		// silent impact then leaves no emitter behind, while an audible one keeps its emitter.
		m_pManager->Update(0.0f);
		EXPECT_EQ(rRow.m_fVolume < 0.0f ? 0 : 1, m_pManager->GetNumActiveEmitters());
	}
}

// The number of free sounds shows whether a contact started one. The hit after 11 frames is
// refused; two frames later, at 0.433 s, the cooldown of 0.4 s is over and a second sound is
// taken. The first is still playing, so two are in use, both on one emitter.
TEST_F(PhysicsSoundTest, ASecondImpactWaitsForTheCooldown)
{
	Make(VarenFormats::MakeBasicPhysicsSounds());
	m_pManager->OnContact(HeadOn(5.5f));
	EXPECT_EQ(APhysicsSoundManager::MAX_SOUNDS - 1, m_pManager->GetNumFreeSounds());
	Frames(11); // 0.367 s
	m_pManager->OnContact(HeadOn(5.5f));
	EXPECT_EQ(APhysicsSoundManager::MAX_SOUNDS - 1, m_pManager->GetNumFreeSounds());
	Frames(2);
	m_pManager->OnContact(HeadOn(5.5f));
	EXPECT_EQ(APhysicsSoundManager::MAX_SOUNDS - 2, m_pManager->GetNumFreeSounds());
	EXPECT_EQ(1, m_pManager->GetNumActiveEmitters());
}

// Through the physics manager and the instance's own responder: a mover without bounce dropped onto
// the ground hands on the speed it came down with, though the solver of the step that confirms the
// contact has slowed it, so its landing plays one impact at that speed's volume; lying still it
// plays no more.
TEST_F(PhysicsSoundTest, ADeadLandingInThePhysicsWorldPlaysOneImpact)
{
	const VarenFormats::PhysicsSoundSpec oSpec = VarenFormats::MakeBasicPhysicsSounds();
	Make(oSpec);
	Varen::TPhysicsManager oPhysics;
	oPhysics.Create(nullptr);
	ASSERT_TRUE(oPhysics.IsInitialised());
	Varen::TMatrix44 oGroundAt = Varen::TMatrix44::IDENTITY;
	Varen::TMatrix44 oMoverAt = Varen::TMatrix44::IDENTITY;
	// Up is negative y in this scene, as the plane's normal shows. The box reaches 0.5 below its
	// centre, so from -3.5 it has 3 units to fall and comes to rest at -0.5.
	oMoverAt.SetTranslation(TVector4(0.0f, -3.5f, 0.0f, 1.0f));
	Varen::TPhysicsObjectContainer* pGround =
	    oPhysics.CreatePOC(&oGroundAt, &m_aOwners[1], Varen::TPhysicsManager::MotionType_Static, 1);
	Varen::TPhysicsManager::SetPlaneShape(pGround, TVector4(0.0f, -1.0f, 0.0f, 0.0f), TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	Varen::TPhysicsObjectContainer* pMover =
	    oPhysics.CreatePOC(&oMoverAt, &m_aOwners[0], Varen::TPhysicsManager::MotionType_Dynamic, 1);
	Varen::TPhysicsManager::SetBoxShape(pMover, TVector4(0.5f, 0.5f, 0.5f, 1.0f));
	// Without restitution the box does not bounce, so there is a single landing to hear.
	pMover->m_fRestitution = 0.0f;
	ACollisionInstanceResponder oResponder(nullptr);
	for (Varen::TPhysicsObjectContainer* pBody : {pGround, pMover}) {
		oPhysics.SetCollisionLayer(pBody, 1);
		oPhysics.SetCollisionTestFlags(pBody, 1);
		oPhysics.AddBody(pBody);
	}
	// This test does not call OnContact itself; the mover's responder brings the contacts to the
	// sound manager.
	oPhysics.SetResponder(pMover, &oResponder);

	std::vector<FMOD::KitTraceEntry> vecTrace;
	// Takes what the kit has recorded so far, so the loop counts starts from here on.
	m_pSound->GetEventSystem()->takeTrace(&vecTrace);
	TINT iImpacts = 0;
	TFLOAT fVolume = -1.0f;
	TFLOAT fLandingSpeed = 0.0f;
	// 120 steps are 2 s. Falling 3 units takes about 0.78 s, which leaves more than a second of
	// lying still in which a repeated impact would show.
	for (TINT i = 0; i < 120; i++) {
		TVector4 vBefore;
		// The velocity is read before the step, because the step that reports the landing also
		// slows the body.
		oPhysics.GetLinearVelocity(pMover, vBefore);
		oPhysics.Update(1.0f / 60.0f + 1e-6f);
		// Once a volume has been found the first test fails, so the volume and speed of the first
		// impact are kept.
		if (fVolume < 0.0f && (fVolume = ImpactVolume()) >= 0.0f) fLandingSpeed = vBefore.Magnitude();
		m_pManager->Update(1.0f / 60.0f);
		m_pSound->GetEventSystem()->takeTrace(&vecTrace);
		for (const FMOD::KitTraceEntry& rEntry : vecTrace)
			iImpacts += rEntry.m_eOp == FMOD::KitTraceEntry::OP_START && rEntry.m_strEvent == "physics/impacts/impact";
	}
	// The physics manager writes the body's position back into the matrix given to CreatePOC, so
	// oMoverAt must live as long as the body.
	EXPECT_NEAR(oMoverAt.GetTranslation().y, -0.5f, 0.05f) << "the mover lies on the ground";
	EXPECT_EQ(iImpacts, 1);
	// The speed it fell at into the step that met the ground (about 7.7 after 3 units under 9.8),
	// not the one that step's solver left it with.
	EXPECT_GT(fLandingSpeed, 7.0f);
	const VarenFormats::PhysicsMaterialSpec& rMaterial = oSpec.m_vecMaterials[0];
	const TFLOAT fRange = rMaterial.m_fFullVolumeSpeed - rMaterial.m_fMinImpactSpeed;
	EXPECT_NEAR(fVolume, (fLandingSpeed - rMaterial.m_fMinImpactSpeed) / fRange, 1e-4f);
	// The physics world is shut down while the matrices and the responder its bodies refer to are
	// still in scope.
	oPhysics.Destroy();
}

TEST_F(PhysicsSoundTest, TheCooldownOutlivesAnImpactSoundThatEndsFirst)
{
	Make(VarenFormats::MakeBasicPhysicsSounds());
	m_pManager->OnContact(HeadOn(5.5f));
	// Ends the sound at once, well inside the cooldown, so that the two can be told apart.
	FMOD::Event(m_pManager->GetImpactEvent(MoverKey()).m_uiHandle).stop(true);
	Frames(1);
	EXPECT_EQ(APhysicsSoundManager::MAX_SOUNDS, m_pManager->GetNumFreeSounds());
	// A bounce 1/30 s after the landing, its sound already over.
	m_pManager->OnContact(HeadOn(5.5f));
	// The sound has gone back to the pool but the emitter stays to carry the cooldown. If it were
	// freed with its sound, this hit would count as new and play.
	EXPECT_EQ(APhysicsSoundManager::MAX_SOUNDS, m_pManager->GetNumFreeSounds());
	EXPECT_EQ(1, m_pManager->GetNumActiveEmitters());
	Frames(12); // past 0.4 s
	// With 13 frames, 0.433 s, behind it and no sound left, the emitter is released.
	EXPECT_EQ(0, m_pManager->GetNumActiveEmitters());
}

TEST_F(PhysicsSoundTest, ASlideFadesInThenOutAfterItsLastRefresh)
{
	Make(VarenFormats::MakeBasicPhysicsSounds());
	m_pManager->OnContact(Grazing());
	TUINT32 uiState = 0;
	EXPECT_FLOAT_EQ(0.0f, SlideVolume(&uiState));
	EXPECT_EQ(APhysicsSoundManager::SLIDE_FadingIn, uiState);
	Frames(3); // 0.1 s of 0.25
	EXPECT_NEAR(0.4f, SlideVolume(), 1e-4f);
	Frames(5); // past 0.25 s
	EXPECT_FLOAT_EQ(1.0f, SlideVolume(&uiState));
	EXPECT_EQ(APhysicsSoundManager::SLIDE_Full, uiState);
	// The ninth frame changes the state but not yet the volume; the first drop comes a frame
	// later, to (0.25 - 0.0333) / 0.25.
	Frames(1); // no refresh for 0.25 s: the fade-out starts
	EXPECT_FLOAT_EQ(1.0f, SlideVolume(&uiState));
	EXPECT_EQ(APhysicsSoundManager::SLIDE_FadingOut, uiState);
	Frames(1);
	EXPECT_NEAR(0.2167f / 0.25f, SlideVolume(), 1e-3f);

	// A refresh while fading out turns it back towards full volume.
	m_pManager->OnContact(Grazing());
	// The first update after the refresh still lowers the volume by one frame, from 0.2167 to
	// 0.1833 of 0.25, and then turns the state round.
	Frames(1);
	EXPECT_NEAR(0.1833f / 0.25f, SlideVolume(&uiState), 1e-3f);
	EXPECT_EQ(APhysicsSoundManager::SLIDE_FadingIn, uiState);
	// Four frames add 0.133 to the 0.1833 that is left, which passes 0.25 and is held at full.
	Frames(4);
	EXPECT_FLOAT_EQ(1.0f, SlideVolume(&uiState));
	EXPECT_EQ(APhysicsSoundManager::SLIDE_Full, uiState);

	// 0.25 s after the refresh it fades out over 0.25 s, and its loop is stopped.
	Frames(3);
	SlideVolume(&uiState);
	EXPECT_EQ(APhysicsSoundManager::SLIDE_FadingOut, uiState);
	// Seven frames are 0.233 s of the 0.25 s fade, so a little volume remains and the loop still
	// plays.
	Frames(7);
	TFLOAT fVolume = 0.0f;
	ASoundEvent oLoop;
	// The loop's handle is fetched now, because the slide is gone after the next frame and could
	// no longer supply it.
	ASSERT_TRUE(m_pManager->GetSlide(MoverKey(), uiState, fVolume, &oLoop));
	EXPECT_GT(fVolume, 0.0f);
	EXPECT_TRUE(ASoundInterface::IsEventLive(oLoop));
	Frames(1);
	EXPECT_LT(SlideVolume(), 0.0f);
	EXPECT_EQ(0, m_pManager->GetNumActiveEmitters());
	EXPECT_EQ(APhysicsSoundManager::MAX_SOUNDS, m_pManager->GetNumFreeSounds());
	FMOD_EVENT_STATE uiKitState = 0;
	const FMOD_RESULT eState = FMOD::Event(oLoop.m_uiHandle).getState(&uiKitState);
	// The kit may refuse the old handle or report an event that is not playing; either way the
	// loop has stopped.
	EXPECT_TRUE(eState != FMOD_OK || (uiKitState & FMOD_EVENT_STATE_PLAYING) == 0);
}

TEST_F(PhysicsSoundTest, UnknownSurfaceNamesGetNoFlagsAndUnmatchedContactsTakeTheFirstRecord)
{
	VarenFormats::PhysicsSoundSpec oSpec = VarenFormats::MakeBasicPhysicsSounds();
	VarenFormats::PhysicsMaterialSpec oUnknown;
	// The added record becomes the fourth, after default, metal and water, and is read below as
	// pFirst + 3.
	oUnknown.m_strSurface = "no such surface";
	oSpec.m_vecMaterials.push_back(oUnknown);
	VarenTest::AssertCapture oAsserts; // the surface table reports the unknown name
	Make(oSpec);
	const APhysicsSoundManager::Material* pFirst = m_pManager->FindMaterial(0);
	ASSERT_NE(nullptr, pFirst);
	EXPECT_STREQ("default", pFirst->m_pSurfaceName.Get());
	// The bit 0x40000000 belongs to no record, so the first one is used. Combined with the metal
	// flag it does not disturb the match, so one shared flag is enough.
	EXPECT_EQ(pFirst, m_pManager->FindMaterial(0x40000000u));
	EXPECT_STREQ("metal", m_pManager->FindMaterial(ACollisionCommon::SURFACE_Metal | 0x40000000u)->m_pSurfaceName.Get());
	EXPECT_STREQ("water", m_pManager->FindMaterial(ACollisionCommon::SURFACE_Water)->m_pSurfaceName.Get());
	// An unknown name leaves the record in the table with no flags, so no surface can select it by
	// a shared bit.
	EXPECT_EQ(0u, (pFirst + 3)->m_uiSurfaceFlags);
	EXPECT_STREQ("impact", m_pManager->GetSoundName(2));
	// The indexes -1 and 4 lie outside the name table and give null.
	EXPECT_EQ(nullptr, m_pManager->GetSoundName(-1));
	EXPECT_EQ(nullptr, m_pManager->GetSoundName(4));
}

TEST_F(PhysicsSoundTest, WithoutDataContactsDoNothing)
{
	// Make is skipped on purpose: the new working folder holds no material file, so the
	// constructor finds nothing to load. Lookup, contacts and updates must all cope with that.
	m_pManager = std::make_unique<APhysicsSoundManager>();
	EXPECT_FALSE(m_pManager->IsLoaded());
	EXPECT_EQ(nullptr, m_pManager->FindMaterial(0));
	m_pManager->OnContact(HeadOn(5.5f));
	m_pManager->OnContact(Grazing());
	EXPECT_EQ(0, m_pManager->GetNumActiveEmitters());
	m_pManager->Update(kPhysicsSoundFrame);
}

TEST_F(PhysicsSoundTest, MalformedDataIsRefusedWhole)
{
	for (const VarenFormats::PhysicsSoundVariant& rVariant : VarenFormats::MakeMalformedPhysicsSounds()) {
		SCOPED_TRACE(rVariant.m_strName);
		// The capture is made anew for each variant and before Make, so the single expected error
		// is the one from loading this file.
		VarenTest::LogCapture oLog;
		Make(rVariant.m_vecFile);
		EXPECT_FALSE(m_pManager->IsLoaded());
		EXPECT_EQ(1u, oLog.Errors().size());
		// A hit that would normally play shows that no part of the refused file is in use.
		m_pManager->OnContact(HeadOn(5.5f));
		EXPECT_EQ(0, m_pManager->GetNumActiveEmitters());
		m_pManager.reset();
	}
}

TEST_F(PhysicsSoundTest, ClearAllStopsEverySoundAndFreesTheEmitters)
{
	Make(VarenFormats::MakeBasicPhysicsSounds());
	m_pManager->OnContact(HeadOn(5.5f));
	m_pManager->OnContact(Grazing());
	// The impact and the slide share the mover's emitter but take one sound each.
	ASSERT_EQ(APhysicsSoundManager::MAX_SOUNDS - 2, m_pManager->GetNumFreeSounds());
	// The handle is copied before ClearAll, after which the manager no longer gives it out for
	// this mover.
	const ASoundEvent oImpact = m_pManager->GetImpactEvent(MoverKey());
	m_pManager->ClearAll();
	EXPECT_EQ(0, m_pManager->GetNumActiveEmitters());
	EXPECT_EQ(APhysicsSoundManager::MAX_SOUNDS, m_pManager->GetNumFreeSounds());
	FMOD_EVENT_STATE uiState = 0;
	const FMOD_RESULT eState = FMOD::Event(oImpact.m_uiHandle).getState(&uiState);
	EXPECT_TRUE(eState != FMOD_OK || (uiState & FMOD_EVENT_STATE_PLAYING) == 0);

	// A freed emitter forgets its owner: another object's impact gets its own emitter key.
	int iOtherKey = 0;
	// The mover's body still points at this record, so changing the owner here makes the next
	// contact come from a different object.
	m_aOwners[0].m_pOwner = &iOtherKey;
	m_pManager->OnContact(HeadOn(5.5f));
	EXPECT_FALSE(m_pManager->GetImpactEvent(&iOtherKey).IsNull());
	EXPECT_TRUE(m_pManager->GetImpactEvent(MoverKey()).IsNull());
}

} // namespace
