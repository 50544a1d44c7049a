// Revolutionaries made by class name from entity data with timed states, on a model factory
// whose models are not loaded (the instances keep their flags and mesh settings), beside fake
// challenges whose flags, types and manager answers the test sets.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Math/TVector4.h"
#include "game/ARevolutionary/ARevolutionary.h"
#include "game/ARevolutionary/ARevolutionaryNeighbours.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModel2.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Render/ModelLoading/AModelLoader.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/game/Shaders/SkinShaderTestSupport.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/SkinModelWriter.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/EntityDataBuilder.h"

namespace {

using Varen::TVector4;

// Seconds per frame: a power of two, so that state times add up exactly.
constexpr float kRevFrame = 0.25f;
// With frames of 0.25 s the three times last 4, 8 and 2 updates, so a test can stop exactly one
// frame before a state ends.
constexpr float kRevRiseTime = 1.0f;
constexpr float kRevUpTime = 2.0f;
constexpr float kRevDownTime = 0.5f;
// The fourth value is the w that GetBoundingExtents is expected to return, so the class test can
// compare the whole vector.
const std::vector<float> kRevHalfExtents = {1.0f, 2.0f, 3.0f, 0.0f};

// Both the entity types and the timed state records are built from this list, so a class added
// here gets both.
const char* const kRevClasses[] = {"ARevolutionary", "ARevolutionaryCombat", "ARevolutionaryLandmark", "ARevolutionaryRace"};

// Challenges are tokens; the test sets what each one answers.
class FakeChallenges : public ARevolutionaryNeighbours
{
public:
	// Install hands back the neighbours it replaces; they are kept and put back by the destructor,
	// so fakes that overlap must end in the reverse order of their creation.
	FakeChallenges() : m_pPrevious(Install(this)) {}
	~FakeChallenges() override { Install(m_pPrevious); }

	// Turns the address of one byte into a challenge pointer. It serves as a map key and for
	// comparison, and must not be dereferenced, as no AChallenge lies behind it. The index must be
	// 0 to 7.
	AChallenge* Token(int a_iIndex) { return reinterpret_cast<AChallenge*>(&m_acTokens[a_iIndex]); }

	// A challenge the test has said nothing about answers -1 here and for its null colour, and 0
	// for both sets of flags, so it counts as not available.
	TINT GetChallengeType(const AChallenge* a_pChallenge) override { return Find(m_mapType, a_pChallenge, -1); }
	TUINT32 GetChallengeFlags(const AChallenge* a_pChallenge) override { return Find(m_mapFlags, a_pChallenge, 0u); }
	TUINT32 GetChallengeDataFlags(const AChallenge* a_pChallenge) override { return Find(m_mapData, a_pChallenge, 0u); }
	TINT GetNullChallengeColour(const AChallenge* a_pChallenge) override { return Find(m_mapNullColour, a_pChallenge, -1); }
	// Counts the calls whatever challenge is passed, so a test can check that a completed
	// challenge asks for exactly one refresh.
	void RefreshLinkedChallenges(AChallenge*) override { m_iRefreshes++; }
	AChallenge* GetCurrentChallenge() override { return m_pCurrent; }
	TBOOL IsBriefingActive() override { return m_bBriefing; }
	AChallenge* GetPendingChallenge() override { return m_pPending; }

	// Entries stay for the whole test, so a test that loops over cases with one token must
	// overwrite its values in each round.
	std::map<const AChallenge*, TINT> m_mapType;
	std::map<const AChallenge*, TUINT32> m_mapFlags;
	std::map<const AChallenge*, TUINT32> m_mapData;
	std::map<const AChallenge*, TINT> m_mapNullColour;
	AChallenge* m_pCurrent = nullptr;
	AChallenge* m_pPending = nullptr;
	bool m_bBriefing = false;
	int m_iRefreshes = 0;

private:
	// T is deduced from the map and from the default together, so both must have the same type:
	// that is why the flag lookups pass 0u and not 0. Using find keeps the map unchanged when the
	// key is absent.
	template <typename T>
	static T Find(const std::map<const AChallenge*, T>& a_rMap, const AChallenge* a_pKey, T a_Default)
	{
		auto it = a_rMap.find(a_pKey);
		return it != a_rMap.end() ? it->second : a_Default;
	}

	ARevolutionaryNeighbours* m_pPrevious;
	// One byte for each token is enough, since it is the distinct addresses that tell the
	// challenges apart.
	char m_acTokens[8] = {};
};

// Builds one entity type for each class, all on the same model. The model name decides whether a
// test gets bare instances or, once a container holding that model is loaded, real meshes.
VarenFormats::RecordImage RevolutionaryData(const char* a_szModel = "revolutionary.txs")
{
	VarenFormats::EntityDataBuilder oData;
	for (const char* szClass : kRevClasses) {
		// The head, then the word that points to the half extents.
		VarenFormats::EntityDataBuilder::Type oType{szClass, szClass, a_szModel, {0}};
		// The float array is stored apart from the record and reached through the word at this
		// offset, which is the zero word given in the type above.
		oType.m_vecFloatPointers = {{ARevolutionary::RECORD_HalfExtents, kRevHalfExtents}};
		oData.m_vecTypes.push_back(oType);
	}
	return oData.Build();
}

VarenFormats::RecordImage RevolutionaryStates()
{
	// The vector is indexed by state number and sized by the highest state that is given a time:
	// ChallengeOver is 8, so there are nine entries. States not set below keep a time of 0.
	std::vector<float> vecDurations(ARevolutionary::STATE_ChallengeOver + 1, 0.0f);
	vecDurations[ARevolutionary::STATE_Rising] = kRevRiseTime;
	vecDurations[ARevolutionary::STATE_Up] = kRevUpTime;
	vecDurations[ARevolutionary::STATE_GoingDown] = kRevDownTime;
	vecDurations[ARevolutionary::STATE_ChallengeOver] = kRevDownTime;
	VarenFormats::RecordImage oImage;
	// All four classes get the same durations, so the tests can use the same frame counts for
	// each.
	for (const char* szClass : kRevClasses) VarenFormats::WriteTimedStates(oImage, szClass, vecDurations);
	return oImage;
}

// The entity data of the four classes on the model, an entity factory and a model factory.
class RevolutionaryEntities
{
public:
	// The files must be added before Load reads them, and the data must be loaded before the
	// factories are used to make entities.
	explicit RevolutionaryEntities(const char* a_szModel)
	{
		GameTest::AddEntityDataFiles(m_oFiles, RevolutionaryData(a_szModel));
		m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE_StateData), RevolutionaryStates());
		// The pointer is not kept: the destructor gets the object back through GetSingleton and
		// deletes it. EXPECT is used because a fatal gtest assertion cannot stand in a
		// constructor.
		EXPECT_TRUE((new AEntityData)->Load());
		m_pModels = new AModelFactory;
		m_pEntities = new AEntityFactory;
	}
	// Takes things down in the reverse order of their making: entities go while both factories and
	// the data still exist, and the data is unloaded last.
	~RevolutionaryEntities()
	{
		m_pEntities->DestroyAllEntities();
		delete m_pEntities;
		delete m_pModels;
		AEntityData* pData = AEntityData::GetSingleton();
		pData->Unload();
		delete pData;
	}
	// The object owns its factories through raw pointers, so a copy would delete them twice.
	RevolutionaryEntities(const RevolutionaryEntities&) = delete;
	RevolutionaryEntities& operator=(const RevolutionaryEntities&) = delete;

	// The entity stays with the factory and goes with DestroyAllEntities, so callers must not
	// delete it. The result is null if the entity is not an ARevolutionary.
	ARevolutionary* Make(const char* a_szClass)
	{
		return Varen::TObject::DynamicCast<ARevolutionary>(m_pEntities->CreateEntity(a_szClass));
	}

private:
	// As a member it is destroyed after the destructor's body has run, so the files outlive the
	// unloading of the data.
	GameTest::ContainerFiles m_oFiles;
	AModelFactory* m_pModels;
	AEntityFactory* m_pEntities;
};

class ARevolutionaryTest : public testing::Test
{
protected:
	// Token 0 is the challenge that Make uses by default: an available combat challenge, which
	// lets its marker show.
	void SetUp() override
	{
		m_oChallenges.m_mapType[m_oChallenges.Token(0)] = ARevolutionary::CHALLENGE_Combat;
		m_oChallenges.m_mapFlags[m_oChallenges.Token(0)] = ARevolutionary::CHALLENGEFLAG_Available;
	}

	// The entity is created first and given its challenge afterwards. SetChallenge picks the
	// alternative mesh from the challenge's data flags, so a test of that choice must set them
	// before calling this.
	ARevolutionary& Make(const char* a_szClass = "ARevolutionary", int a_iChallenge = 0)
	{
		ARevolutionary* pRevolutionary = m_oEntities.Make(a_szClass);
		EXPECT_NE(pRevolutionary, nullptr);
		pRevolutionary->SetChallenge(m_oChallenges.Token(a_iChallenge));
		return *pRevolutionary;
	}

	// Runs as many updates as it takes to cover the time: 0.75 s gives three, 0.5 s gives two and
	// 0 gives none. A time that is not a multiple of the frame is rounded up.
	static void Frames(ARevolutionary& a_rRevolutionary, float a_fSeconds)
	{
		for (float fTime = 0.0f; fTime < a_fSeconds; fTime += kRevFrame) a_rRevolutionary.OnUpdate(kRevFrame);
	}

	static bool MarkerShown(const ARevolutionary& a_rRevolutionary)
	{
		return (a_rRevolutionary.GetMarker()->GetFlags() & AModelInstance2::FLAG_Visible) != 0;
	}

	static const AModelInstance2::MeshSetting& Mesh(ARevolutionary& a_rRevolutionary, TUINT8 a_uiMesh)
	{
		return a_rRevolutionary.GetModelComponent()->GetModelInstance()->GetMeshSetting(a_uiMesh);
	}

	// Declared before the entities, so the fake is installed before any revolutionary is made and
	// is still there when the last one is destroyed.
	FakeChallenges m_oChallenges;
	RevolutionaryEntities m_oEntities{"revolutionary.txs"};
};

} // namespace

TEST_F(ARevolutionaryTest, EachClassIsMadeByNameWaitingWithItsMeshesAndAHiddenMarker)
{
	// The mesh numbers are in the order body, A, B. The plain and race classes have their body in
	// mesh 1 and A in mesh 0; the other two have these swapped, and B is mesh 2 throughout.
	const struct
	{
		const char* m_szClass;
		TUINT8 m_auiMeshes[3];
	} aCases[] = {
	    {"ARevolutionary", {1, 0, 2}},
	    {"ARevolutionaryCombat", {0, 1, 2}},
	    {"ARevolutionaryLandmark", {0, 1, 2}},
	    {"ARevolutionaryRace", {1, 0, 2}},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szClass);
		ARevolutionary& rRevolutionary = Make(rCase.m_szClass);
		EXPECT_STREQ(rRevolutionary.GetClass()->GetName(), rCase.m_szClass);
		EXPECT_EQ(rRevolutionary.GetBodyMesh(), rCase.m_auiMeshes[0]);
		EXPECT_EQ(rRevolutionary.GetMeshA(), rCase.m_auiMeshes[1]);
		EXPECT_EQ(rRevolutionary.GetMeshB(), rCase.m_auiMeshes[2]);
		EXPECT_TRUE(rRevolutionary.IsWaiting());
		EXPECT_TRUE(rRevolutionary.GetBoundingExtents() == TVector4(1.0f, 2.0f, 3.0f, 0.0f));
		// Fatal, because the checks that follow dereference the marker.
		ASSERT_NE(rRevolutionary.GetMarker(), nullptr);
		EXPECT_FALSE(MarkerShown(rRevolutionary));
		EXPECT_EQ(rRevolutionary.GetMarker()->GetFlags() & AModelInstance2::FLAG_EnvironmentTint, 0);
		// Below the street the body is not drawn, but keeps its override colour.
		EXPECT_EQ(Mesh(rRevolutionary, rCase.m_auiMeshes[0]).m_uiFlags, AModelInstance2::MESHFLAG_Coloured);
	}
}

// The challenge's events and the end of each timed state walk the table: rising (1) and up (3)
// move on when their time is over, the two ways down (7, 8) end waiting (0).
TEST_F(ARevolutionaryTest, TheStatesFollowTheTableAsEachOneFinishes)
{
	// One revolutionary goes through all the rows, so each row starts from the state the row
	// before left, and rows cannot be moved or removed on their own.
	ARevolutionary& rRevolutionary = Make();
	// Each row fires its event, if it has one, then lets its time pass and checks the state. For
	// example, the briefing starts the rise, three updates bring it to 0.75 s and it is still
	// rising, and the fourth reaches 1.0 s and moves it to up.
	const struct
	{
		const char* m_szStep;
		void (*m_fnEvent)(ARevolutionary&);
		float m_fSeconds;
		TINT m_iState;
	} aSteps[] = {
	    {"briefing", [](ARevolutionary& r) { r.OnBriefing(); }, 0.0f, ARevolutionary::STATE_Rising},
	    {"still rising", nullptr, kRevRiseTime - kRevFrame, ARevolutionary::STATE_Rising},
	    {"risen", nullptr, kRevFrame, ARevolutionary::STATE_Up},
	    {"still up", nullptr, kRevUpTime - kRevFrame, ARevolutionary::STATE_Up},
	    {"up over", nullptr, kRevFrame, ARevolutionary::STATE_ChallengeRunning},
	    {"timer only", [](ARevolutionary& r) { r.OnChallengeTimerStarted(); }, kRevUpTime, ARevolutionary::STATE_ChallengeRunning},
	    {"ended", [](ARevolutionary& r) { r.OnChallengeEnded(); }, kRevDownTime - kRevFrame, ARevolutionary::STATE_ChallengeOver},
	    {"down", nullptr, kRevFrame, ARevolutionary::STATE_Waiting},
	    {"failed while waiting", [](ARevolutionary& r) { r.OnChallengeFailed(); }, 0.0f, ARevolutionary::STATE_Waiting},
	    {"accepted", [](ARevolutionary& r) { r.OnChallengeAccepted(); }, 0.0f, ARevolutionary::STATE_Up},
	    {"started", [](ARevolutionary& r) { r.OnChallengeStarted(); }, 0.0f, ARevolutionary::STATE_ChallengeRunning},
	    {"failed", [](ARevolutionary& r) { r.OnChallengeFailed(); }, 0.0f, ARevolutionary::STATE_ChallengeOver},
	    {"failed again keeps its time", [](ARevolutionary& r) { r.OnChallengeFailed(); }, kRevDownTime,
	     ARevolutionary::STATE_Waiting},
	    {"going down", [](ARevolutionary& r) { r.SetState(ARevolutionary::STATE_GoingDown); }, kRevDownTime,
	     ARevolutionary::STATE_Waiting},
	};
	for (const auto& rStep : aSteps) {
		SCOPED_TRACE(rStep.m_szStep);
		if (rStep.m_fnEvent != nullptr) rStep.m_fnEvent(rRevolutionary);
		Frames(rRevolutionary, rStep.m_fSeconds);
		EXPECT_EQ(rRevolutionary.GetState(), rStep.m_iState);
		// Rising and a running challenge do not count as up, although the revolutionary has left
		// its waiting state in both.
		EXPECT_EQ(rRevolutionary.IsUp(), rStep.m_iState == ARevolutionary::STATE_Up);
	}
	// Up out of the street the body is drawn.
	rRevolutionary.OnBriefing();
	// The last row ended in waiting, so the briefing starts a new rise. No update runs before this
	// check: the drawn flag must be set on entering the state.
	EXPECT_EQ(Mesh(rRevolutionary, rRevolutionary.GetBodyMesh()).m_uiFlags,
	          AModelInstance2::MESHFLAG_Coloured | AModelInstance2::MESHFLAG_Drawn);
}

TEST_F(ARevolutionaryTest, ACompletedChallengeRefreshesItsLinksAndHidesTheMarker)
{
	ARevolutionary& rRevolutionary = Make();
	rRevolutionary.RefreshMarker();
	// Token 0 is available, so the refresh shows the marker. Without this check the later test for
	// a hidden marker could pass on one that had not been shown at all.
	ASSERT_TRUE(MarkerShown(rRevolutionary));
	rRevolutionary.OnChallengeStarted();
	rRevolutionary.OnChallengeCompleted();
	EXPECT_EQ(m_oChallenges.m_iRefreshes, 1);
	EXPECT_FALSE(MarkerShown(rRevolutionary));
	EXPECT_EQ(rRevolutionary.GetState(), ARevolutionary::STATE_ChallengeOver);
}

// After a level reset the marker shows on the next update only for an available challenge of
// its own that is neither completed nor a sub-challenge of an uber challenge.
TEST_F(ARevolutionaryTest, TheMarkerStaysHiddenAfterAResetForSubAndCompletedChallenges)
{
	// The last two rows have the same flags and differ in whether the challenge is the current
	// one: being current is enough to show the marker without the available flag.
	const struct
	{
		const char* m_szName;
		TUINT32 m_uiFlags;
		TUINT32 m_uiData;
		bool m_bCurrent;
		bool m_bShown;
	} aCases[] = {
	    {"available", ARevolutionary::CHALLENGEFLAG_Available, 0, false, true},
	    {"completed", ARevolutionary::CHALLENGEFLAG_Available | ARevolutionary::CHALLENGEFLAG_Completed, 0, false, false},
	    {"sub-challenge", ARevolutionary::CHALLENGEFLAG_Available, ARevolutionary::DATA_SubChallenge, false, false},
	    {"not available", 0, 0, false, false},
	    {"not available but running", 0, 0, true, true},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		ARevolutionary& rRevolutionary = Make("ARevolutionary", 1);
		rRevolutionary.RefreshMarker();
		// Set after RefreshMarker, so the marker may start either way, depending on what the
		// previous case left in the maps. The result must come from the update after the reset.
		m_oChallenges.m_mapFlags[m_oChallenges.Token(1)] = rCase.m_uiFlags;
		m_oChallenges.m_mapData[m_oChallenges.Token(1)] = rCase.m_uiData;
		m_oChallenges.m_pCurrent = rCase.m_bCurrent ? m_oChallenges.Token(1) : nullptr;
		// Moves the revolutionary out of waiting, so that finding it waiting below shows that the
		// reset put it back.
		rRevolutionary.OnBriefing();
		rRevolutionary.OnReset(nullptr);
		EXPECT_TRUE(rRevolutionary.IsWaiting());
		rRevolutionary.OnUpdate(kRevFrame);
		EXPECT_EQ(MarkerShown(rRevolutionary), rCase.m_bShown);
		// A second update catches a marker that is decided correctly once and then changes on the
		// following frame.
		rRevolutionary.OnUpdate(kRevFrame);
		EXPECT_EQ(MarkerShown(rRevolutionary), rCase.m_bShown) << "and stays so";
		m_oChallenges.m_pCurrent = nullptr;
	}
}

TEST_F(ARevolutionaryTest, TheRunningChallengesRevolutionaryKeepsItsMarkerHiddenWhenItGoesDown)
{
	ARevolutionary& rRevolutionary = Make();
	// Makes the revolutionary's own challenge the current one before it goes down, which is the
	// condition that keeps the marker hidden.
	m_oChallenges.m_pCurrent = m_oChallenges.Token(0);
	rRevolutionary.OnChallengeStarted();
	rRevolutionary.OnChallengeEnded();
	// Two updates use up the 0.5 s of going down, and the extra frame gives the waiting state an
	// update of its own before the marker is checked.
	Frames(rRevolutionary, kRevDownTime + kRevFrame);
	EXPECT_TRUE(rRevolutionary.IsWaiting());
	EXPECT_FALSE(MarkerShown(rRevolutionary));
	// Once another challenge runs, the next way down shows it again.
	m_oChallenges.m_pCurrent = nullptr;
	// The same start and end as before, now with no current challenge. As token 0 is still
	// available, the marker comes back when the revolutionary is down.
	rRevolutionary.OnChallengeStarted();
	rRevolutionary.OnChallengeEnded();
	Frames(rRevolutionary, kRevDownTime + kRevFrame);
	EXPECT_TRUE(MarkerShown(rRevolutionary));
}

TEST_F(ARevolutionaryTest, TheMarkerTakesTheColourOfItsChallengeKind)
{
	using R = ARevolutionary;
	// For most kinds the type alone gives the colour and the null colour is left at -1. A null
	// challenge borrows by number: 0 gives the race colour, 1 that of paint, 2 that of landmark
	// and 3 that of combat. Other numbers give 0, as do the Z jump and uber kinds.
	const struct
	{
		TINT m_iType;
		TINT m_iNullColour;
		TUINT32 m_uiColour;
	} aCases[] = {
	    {R::CHALLENGE_Paint, -1, 0xFF668527},    {R::CHALLENGE_Civilian, -1, 0xFF668527}, {R::CHALLENGE_Car, -1, 0xFF668527},
	    {R::CHALLENGE_Landmark, -1, 0xFF706741}, {R::CHALLENGE_Combat, -1, 0xFFF38701},   {R::CHALLENGE_Race, -1, 0xFF0E697B},
	    {R::CHALLENGE_ZJump, -1, 0},             {R::CHALLENGE_Uber, -1, 0},              {R::CHALLENGE_Null, 0, 0xFF0E697B},
	    {R::CHALLENGE_Null, 1, 0xFF668527},      {R::CHALLENGE_Null, 2, 0xFF706741},      {R::CHALLENGE_Null, 3, 0xFFF38701},
	    {R::CHALLENGE_Null, 4, 0},               {R::CHALLENGE_Null, -1, 0},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << "type " << rCase.m_iType << " colour " << rCase.m_iNullColour);
		m_oChallenges.m_mapType[m_oChallenges.Token(2)] = rCase.m_iType;
		m_oChallenges.m_mapNullColour[m_oChallenges.Token(2)] = rCase.m_iNullColour;
		m_oChallenges.m_mapFlags[m_oChallenges.Token(2)] = R::CHALLENGEFLAG_Available;
		ARevolutionary& rRevolutionary = Make("ARevolutionary", 2);
		rRevolutionary.SetPosition(TVector4(4.0f, 10.0f, -6.0f, 1.0f));
		rRevolutionary.RefreshMarker();
		const AModelInstance2& rMarker = *rRevolutionary.GetMarker();
		EXPECT_EQ(rMarker.GetAmbientColour(), rCase.m_uiColour);
		EXPECT_EQ(rMarker.GetLightColour(), 0u);
		// Both flags must be set even where the colour is 0, so that the marker takes its own two
		// colours in every case, with the light colour at 0.
		EXPECT_EQ(rMarker.GetFlags() & (AModelInstance2::FLAG_UseAmbientColour | AModelInstance2::FLAG_UseLightColour),
		          AModelInstance2::FLAG_UseAmbientColour | AModelInstance2::FLAG_UseLightColour);
	}
}

TEST_F(ARevolutionaryTest, TheChallengeDataChoosesWhichAlternativeMeshShows)
{
	for (const bool bAlt : {false, true}) {
		for (const char* szClass : kRevClasses) {
			SCOPED_TRACE(std::string(szClass) + (bAlt ? " alternative" : " first"));
			// Must come before Make, since nothing after it applies the choice again before the
			// meshes are checked.
			m_oChallenges.m_mapData[m_oChallenges.Token(3)] = bAlt ? ARevolutionary::DATA_AltMarkerMesh : 0;
			ARevolutionary& rRevolutionary = Make(szClass, 3);
			const AModelInstance2& rBody = *rRevolutionary.GetModelComponent()->GetModelInstance();
			EXPECT_TRUE(rBody.GetFlags() & AModelInstance2::FLAG_UseMeshSettings);
			const TUINT uiColoured = AModelInstance2::MESHFLAG_Coloured;
			const TUINT uiShown = uiColoured | AModelInstance2::MESHFLAG_Drawn;
			// Exactly one of the two meshes has the drawn flag. Both keep the coloured flag, so
			// the hidden one holds on to its colour setting.
			EXPECT_EQ(rBody.GetMeshSetting(rRevolutionary.GetMeshA()).m_uiFlags, bAlt ? uiColoured : uiShown);
			EXPECT_EQ(rBody.GetMeshSetting(rRevolutionary.GetMeshB()).m_uiFlags, bAlt ? uiShown : uiColoured);
		}
	}
}

// While the briefing of a pending challenge is open, a revolutionary out of the street turns to
// the current camera, in the horizontal plane; otherwise (without heroes) it keeps its facing.
TEST_F(ARevolutionaryTest, OutOfTheStreetItFacesTheCameraDuringTheBriefing)
{
	ACameraManager oCameras;
	ACamera* pCamera = oCameras.GetCameraInSlot(0);
	ASSERT_NE(pCamera, nullptr);
	oCameras.SetCurrentCamera(pCamera, TTRUE);
	// The cameras stand above and below the revolutionary to show that height is ignored: seen
	// from the origin, a camera at (10, 5, 0) loses its y and is normalised to (1, 0, 0). The last
	// two rows each lack one of the two conditions and expect the starting direction.
	const struct
	{
		const char* m_szName;
		bool m_bBriefing;
		bool m_bPending;
		TVector4 m_vCamera;
		TVector4 m_vFacing;
	} aCases[] = {
	    {"camera east", true, true, TVector4(10.0f, 5.0f, 0.0f, 1.0f), TVector4(1.0f, 0.0f, 0.0f, 0.0f)},
	    {"camera south", true, true, TVector4(0.0f, -3.0f, -10.0f, 1.0f), TVector4(0.0f, 0.0f, -1.0f, 0.0f)},
	    {"no briefing", false, true, TVector4(10.0f, 5.0f, 0.0f, 1.0f), TVector4(0.0f, 0.0f, 1.0f, 0.0f)},
	    {"nothing pending", true, false, TVector4(10.0f, 5.0f, 0.0f, 1.0f), TVector4(0.0f, 0.0f, 1.0f, 0.0f)},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// A new revolutionary for each case starts facing +z, so a turn from the case before
		// cannot carry over.
		ARevolutionary& rRevolutionary = Make();
		m_oChallenges.m_bBriefing = rCase.m_bBriefing;
		m_oChallenges.m_pPending = rCase.m_bPending ? m_oChallenges.Token(0) : nullptr;
		pCamera->GetMatrix().m_mTransform.SetTranslation(rCase.m_vCamera);
		rRevolutionary.OnUpdate(kRevFrame);
		// While waiting it must not turn at all, even with the briefing open and a challenge
		// pending, hence the exact comparison.
		EXPECT_TRUE(rRevolutionary.GetTransform().AsBasisVector4(2) == TVector4(0.0f, 0.0f, 1.0f, 0.0f)) << "waiting";
		rRevolutionary.OnBriefing();
		// A single update has to complete the turn: there is no gradual rotation during the
		// briefing.
		rRevolutionary.OnUpdate(kRevFrame);
		const TVector4& rFacing = rRevolutionary.GetTransform().AsBasisVector4(2);
		EXPECT_NEAR(rFacing.x, rCase.m_vFacing.x, 1e-5f);
		EXPECT_NEAR(rFacing.y, rCase.m_vFacing.y, 1e-5f);
		EXPECT_NEAR(rFacing.z, rCase.m_vFacing.z, 1e-5f);
	}
}

TEST(ARevolutionaryWrapTest, MoveTowardsWrappedTakesTheShorterWayRound)
{
	const struct
	{
		float m_fStart;
		float m_fDestination;
		float m_fStep;
		float m_fResult;
	} aCases[] = {
	    {350.0f, 10.0f, 30.0f, 10.0f},  // across the wrap, within a step
	    {350.0f, 40.0f, 30.0f, 20.0f},  // across the wrap, a whole step
	    {10.0f, 340.0f, 30.0f, 340.0f}, // backwards across the wrap
	    {10.0f, 100.0f, 30.0f, 40.0f},  // the direct way
	    {100.0f, 90.0f, 30.0f, 90.0f},  // reached directly
	    {180.0f, 0.0f, 10.0f, 190.0f},  // a tie goes across the wrap
	    {355.0f, 300.0f, 30.0f, 325.0f},
	};
	// The way across the wrap is measured against the direct one. From 350 to 40 it is 50 across
	// and 310 directly, so a step of 30 goes to 380, which wraps to 20. From 355 to 300 the direct
	// 55 is shorter and gives 325. From 10 to 340 the 30 across equals the step, so the value
	// lands on its destination.
	for (const auto& rCase : aCases) {
		float fValue = rCase.m_fStart;
		ARevolutionary::MoveTowardsWrapped(fValue, rCase.m_fDestination, 0.0f, 360.0f, rCase.m_fStep);
		EXPECT_FLOAT_EQ(fValue, rCase.m_fResult) << rCase.m_fStart << " to " << rCase.m_fDestination;
	}
	// A start outside the range is reported and taken from the nearer end.
	float fValue = 400.0f;
	VarenTest::AssertCapture oCapture;
	ARevolutionary::MoveTowardsWrapped(fValue, 300.0f, 0.0f, 360.0f, 30.0f);
	EXPECT_TRUE(oCapture.Saw("a_rfStart >= a_fMin && a_rfStart <= a_fMax"));
	// 400 is first brought to 360, and the step of 30 towards 300 then gives 330. A step from the
	// unclamped value would have given 370.
	EXPECT_FLOAT_EQ(fValue, 330.0f);
}

namespace {

// A character of two levels of detail, the first of six meshes: skins of three characters, a
// manhole lid, a plain cloth and one mesh past the five that an instance keeps settings for.
class ARevolutionaryModelTest : public SkinTest::SkinDeviceTest
{
protected:
	// The position in this array is the mesh number in the first level of detail, and the expected
	// rim and colour of each mesh in the test below depend on it. Changing a name or the order
	// means changing that table too.
	static constexpr const char* kRevMeshMaterials[6] = {"rev_skin_old", "rev_skin_b", "manhole_lid",
	                                                     "rev_cloth",    "rev_skin_d", "rev_extra"};

	void SetUp() override
	{
		SkinDeviceTest::SetUp();
		m_pMaterials = new AMaterialManager;
		m_pLoader = new AModelLoader;
		m_pContainers = std::make_unique<GameRenderTest::MemoryContainers>();
		VarenFormats::SkinModelWriter oPack;
		oPack.AddTexture(VarenFormats::SkinModelWriter::Solid("rev_grey", 0xFF808080));
		// The rim texture is part of the pack so that it can be found by name when the
		// revolutionaries set up their materials.
		oPack.AddTexture(VarenFormats::SkinModelWriter::Solid(ARevolutionary::RIM_TEXTURE, 0xFFFFFFFF));
		for (const char* szMaterial : kRevMeshMaterials) {
			VarenFormats::SkinModelWriter::Material oMaterial;
			oMaterial.m_strName = szMaterial;
			oMaterial.m_vecTextures = {"rev_grey"};
			// Each material starts with one pass and one texture, so a second texture found on it
			// later was added by the revolutionary.
			oMaterial.m_vecPasses = {VarenFormats::SkinModelWriter::Pass{}};
			oMaterial.m_vecPasses[0].m_strTexture = "rev_grey";
			oPack.AddMaterial(oMaterial);
		}
		VarenFormats::ModelWriter& rModels = oPack.Models();
		// This name must match the one given to RevolutionaryEntities below, as that is how the
		// entity data refers to the model.
		rModels.SetModelName("revskin.txs");
		rModels.SetLibraryName("revskin.txs");
		VarenFormats::ModelWriter::LODDesc oNear;
		for (const char* szMaterial : kRevMeshMaterials) oNear.m_vecMeshes.push_back(VarenFormats::ModelWriter::Cube(1.0f, szMaterial));
		VarenFormats::ModelWriter::LODDesc oFar;
		oFar.m_vecMeshes = {VarenFormats::ModelWriter::Cube(1.0f, "rev_cloth")};
		rModels.Model({oNear, oFar});
		// The models must be loaded before any entity asks for one. If this fails, gtest skips the
		// test body but still runs TearDown, which copes with an empty entities pointer.
		ASSERT_NE(m_pContainers->LoadAndInit(oPack.Finish()), nullptr);
		m_pEntities = std::make_unique<RevolutionaryEntities>("revskin.txs");
	}
	void TearDown() override
	{
		// The entities go first, as their instances use the model, then the containers that hold
		// it, and then the loader and material manager. The device is shut down last.
		m_pEntities.reset();
		m_pContainers.reset();
		delete m_pLoader;
		delete m_pMaterials;
		SkinDeviceTest::TearDown();
	}

	// Reaches the material through the loaded model and not through the instance, so
	// revolutionaries of one model give the same material here. The cast is unchecked and relies
	// on the model having been written with skin materials.
	static ASkinMaterialHAL* MaterialOf(ARevolutionary& a_rRevolutionary, TINT a_iMesh)
	{
		AModelInstance2* pInstance = a_rRevolutionary.GetModelComponent()->GetModelInstance();
		Varen::TModel* pModel = pInstance->GetModel()->GetModelPtr().Get();
		return static_cast<ASkinMaterialHAL*>(pModel->GetLOD(0).GetMesh(a_iMesh)->GetMaterial());
	}

	AMaterialManager* m_pMaterials = nullptr;
	AModelLoader* m_pLoader = nullptr;
	std::unique_ptr<GameRenderTest::MemoryContainers> m_pContainers;
	std::unique_ptr<RevolutionaryEntities> m_pEntities;
};

} // namespace

// Two revolutionaries of a model of two levels of detail: the model is reported once, as is the
// sixth mesh, and the first level's five meshes are set up all the same.
TEST_F(ARevolutionaryModelTest, AModelOfTwoLevelsIsReportedOnceAndItsFirstFiveMeshesSetUp)
{
	// Must exist before the first revolutionary is made, because the assertions are raised during
	// creation.
	VarenTest::AssertCapture oCapture;
	ARevolutionary* pFirst = m_pEntities->Make("ARevolutionary");
	// A class with another body mesh on the same model: the materials and colours expected below
	// go by mesh number and are the same for both classes.
	ARevolutionary* pSecond = m_pEntities->Make("ARevolutionaryRace");
	ASSERT_NE(pFirst, nullptr);
	ASSERT_NE(pSecond, nullptr);
	ASSERT_NE(pFirst->GetModelComponent()->GetModelInstance()->GetModel()->GetModelPtr().Get(), nullptr);
	// Each assertion reports once, however many revolutionaries share the model.
	ASSERT_EQ(oCapture.Count(), 2u);
	EXPECT_TRUE(oCapture.Saw("GetModelPtr()->GetLODCount()"));
	EXPECT_TRUE(oCapture.Saw("TUINT8( i ) < AModelInstance2::MAX_MESH_SETTINGS"));

	Varen::TTexture* pRim = ASkinMaterialHAL::FindSphereMap(ARevolutionary::RIM_TEXTURE);
	// The lid, mesh 2, gets neither rim nor tint; the cloth, mesh 3, gets the rim but stays white.
	// Mesh 5 lies past the settings, so it keeps its single texture and its colour here is not
	// compared.
	const struct
	{
		TINT m_iMesh;
		bool m_bRim;
		TUINT32 m_uiColour;
	} aMeshes[] = {
	    {0, true, 0xFF7F7F7F}, {1, true, 0xFFB4B4B4}, {2, false, 0xFFFFFFFF},
	    {3, true, 0xFFFFFFFF}, {4, true, 0xFFC8C8C8}, {5, false, 0},
	};
	for (ARevolutionary* pRevolutionary : {pFirst, pSecond}) {
		const AModelInstance2& rInstance = *pRevolutionary->GetModelComponent()->GetModelInstance();
		EXPECT_TRUE(rInstance.GetFlags() & AModelInstance2::FLAG_UseLightColour);
		EXPECT_EQ(rInstance.GetLightColour(), 0xFFFFFFFFu);
		for (const auto& rMesh : aMeshes) {
			SCOPED_TRACE(testing::Message() << "mesh " << rMesh.m_iMesh);
			ASkinMaterialHAL* pMaterial = MaterialOf(*pRevolutionary, rMesh.m_iMesh);
			// Both revolutionaries exist by now and share these materials, so a count of 2 also
			// shows that the second setup did not add the rim texture again.
			EXPECT_EQ(pMaterial->GetNumTextures(), rMesh.m_bRim ? 2 : 1);
			EXPECT_EQ(pMaterial->GetTevMode(0) == ARevolutionary::RIM_BASE_TEVMODE, rMesh.m_bRim);
			EXPECT_EQ(pMaterial->GetTevMode(1) == ARevolutionary::RIM_PASS_TEVMODE, rMesh.m_bRim);
			EXPECT_EQ(pMaterial->GetTexCoordGen(1) == ASkinMaterialHAL::TEXCOORD_RIM_LIGHT, rMesh.m_bRim);
			if (rMesh.m_bRim) {
				EXPECT_EQ(pMaterial->GetTexture(1), pRim);
			}
			// Settings exist for meshes 0 to 4, so the sixth mesh must not be looked up.
			if (rMesh.m_iMesh < AModelInstance2::MAX_MESH_SETTINGS) {
				EXPECT_EQ(rInstance.GetMeshSetting(TUINT8(rMesh.m_iMesh)).m_uiColour, rMesh.m_uiColour);
			}
		}
	}
	// The clamping belongs to the texture itself, so one check covers all the materials that use
	// it.
	EXPECT_EQ(pRim->GetAddressU(), Varen::TTexture::ADDRESS_CLAMP);
	EXPECT_EQ(pRim->GetAddressV(), Varen::TTexture::ADDRESS_CLAMP);
}
