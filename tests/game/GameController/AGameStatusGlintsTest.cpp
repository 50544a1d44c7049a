/*
 * Checks the glint logic of AGameStatus without drawing: the stack of free slots, the phase that
 * drives the sweep, the extra texture pass on a building's materials, and the projector record
 * that positions the band. Buildings are assembled from plain terrain records, and a neighbours
 * object installed for each test answers the spawner and colour lookups. The tests follow the
 * order the record depends on: AttachGlint ties a slot to the materials and resets the sweep,
 * UpdateGlint moves it to the current phase, AimGlint turns it into matrices and a colour. The
 * phase is static, so the fixture zeroes it before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Platform/DX11/TWorldShaderProgramsDX11.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/App/AApplication.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Cameras/ACamera.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/AGlintNeighbours.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/support/AssertCapture.h"

namespace {

using Varen::TMatrix44;
using Varen::TVector4;
using Varen::TWorldMaterialHAL;
using Varen::TWorldShaderHAL;
using Programs = Varen::TWorldShaderPrograms;

constexpr TINT SPAWNER_ID = 31;
// With a margin of 0.4 half heights this gives 12, so the sweep runs from 72 down to -12.
constexpr TFLOAT HALF_HEIGHT = 30.0f;
constexpr TFLOAT CENTRE_Y = 5.0f;

// A building whose terrain instance carries a material list of named materials, each with one
// texture stage already. Made with new: record pointers hold addresses below 4 GiB.
struct TestBuilding
{
	// The order of the names is the index order that Material() uses.
	explicit TestBuilding(std::vector<const char*> a_vecNames) : m_oBuilding(nullptr, TFALSE)
	{
		for (const char* szName : a_vecNames) {
			TWorldMaterialHAL* pMaterial = new TWorldMaterialHAL();
			pMaterial->SetName(szName);
			pMaterial->SetTextureNum(1);
			pMaterial->SetMultiPassBlendType(0, Programs::MULTIPASSBLENDTYPE_MODULATE);
			m_vecMaterials.emplace_back(pMaterial);
		}
		// Sized once before any address is taken: the list keeps the raw data() pointer, so
		// growing this vector later would leave it dangling.
		m_vecEntries.resize(m_vecMaterials.size());
		for (size_t i = 0; i < m_vecMaterials.size(); i++) m_vecEntries[i].material = m_vecMaterials[i].get();
		m_oList.count = TINT32(m_vecEntries.size());
		m_oList.entries = m_vecEntries.data();
		// The centre height is given only here, in the material list's box; m_afCentre stays zero.
		// Taking the list away therefore takes the height away too, which the aim test uses.
		m_oList.m_afBox[1] = CENTRE_Y;
		m_afExtents[1] = HALF_HEIGHT;
		m_oBounds.centre = m_afCentre;
		m_oBounds.extents = m_afExtents;
		m_oTransform = TMatrix44::IDENTITY;
		// The offset of -20 in y keeps local and world heights apart, so an aim that ignored the
		// building's transform would miss the expected rows.
		m_oTransform.SetTranslation(TVector4(100.0f, -20.0f, 50.0f, 1.0f));
		m_oInstance.transform = reinterpret_cast<const TFLOAT*>(&m_oTransform);
		m_oInstance.m_uiFlags = TerrainTypes::InstanceType_Building;
		m_oInstance.m_szModel = "tower";
		m_oInstance.bounds = &m_oBounds;
		m_oInstance.materials = &m_oList;
		m_oInstance.links = nullptr;
		m_oBuilding.m_pTerrainInstance = &m_oInstance;
	}
	// m_oBuilding is the last member and is destroyed first. Clearing the pointer beforehand keeps
	// its destructor away from an instance that this struct owns.
	~TestBuilding() { m_oBuilding.m_pTerrainInstance = nullptr; }

	void LinkSpawner(TUINT16 a_uiId)
	{
		// The links hold a pointer to the id, so it has to live in a member and not in the
		// parameter.
		m_uiLinkedId = a_uiId;
		m_oLinks.instances = nullptr;
		m_oLinks.entities = &m_uiLinkedId;
		m_oLinks.instanceCount = 0;
		m_oLinks.entityCount = 1;
		m_oInstance.links = &m_oLinks;
	}
	TWorldMaterialHAL& Material(int a_iIndex) { return *m_vecMaterials[size_t(a_iIndex)]; }

	// Owns the materials; the entries below only borrow them.
	std::vector<std::unique_ptr<TWorldMaterialHAL>> m_vecMaterials;
	std::vector<TerrainTypes::InstanceMaterialEntry> m_vecEntries{};
	TerrainTypes::InstanceMaterialList m_oList{};
	TFLOAT m_afCentre[4] = {};
	TFLOAT m_afExtents[4] = {};
	TerrainTypes::InstanceBounds m_oBounds{};
	alignas(16) TMatrix44 m_oTransform;
	TerrainTypes::InstanceLinks m_oLinks{};
	TUINT16 m_uiLinkedId = 0;
	TerrainTypes::Instance m_oInstance{};
	ABuildingInstance m_oBuilding;
};

class SpawnerNeighbours : public AGlintNeighbours
{
public:
	ABuildingInstance* GetSpawnerBuilding(TINT a_iEntityId) override
	{
		// Null for another id, and also for SPAWNER_ID until a test has set a building.
		return a_iEntityId == SPAWNER_ID && m_pSpawnerBuilding != nullptr ? &m_pSpawnerBuilding->m_oBuilding : nullptr;
	}
	// Repeats the colour index in red, green and blue under an opaque alpha, so index 4 gives
	// 0xFF040404 and a test can read the index back from the record. Indices above 255 would spill
	// into the neighbouring byte.
	TUINT32 GetColourARGB(TINT a_iColour) override { return 0xFF000000u | TUINT32(a_iColour) * 0x010101u; }

	// Not owned; the test that sets it keeps the building alive while glints are attached.
	TestBuilding* m_pSpawnerBuilding = nullptr;
};

class AGameStatusGlintsTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The previous neighbours are kept so that TearDown can put them back, as the installed
		// object is shared beyond this fixture.
		m_pPrevious = AGlintNeighbours::Install(&m_oNeighbours);
		Varen::TFileManager::Create();
		m_pStatus = new AGameStatus();
		m_pShader = new TWorldShaderHAL();
		AGameStatus::SetGlintPhase(0.0f);
	}
	void TearDown() override
	{
		// Undoes SetUp in reverse, so the file manager outlives the shader and the status that
		// were made after it.
		delete m_pShader;
		delete m_pStatus;
		Varen::TFileManager::Destroy();
		AGlintNeighbours::Install(m_pPrevious);
		AGameStatus::SetGlintPhase(0.0f);
	}

	// A reference to the live record: values read through it after UpdateGlint or AimGlint are the
	// new ones.
	TWorldShaderHAL::ProjTexture& Record(TINT a_iSlot) { return m_pShader->GetProjTexture(a_iSlot); }

	SpawnerNeighbours m_oNeighbours;
	AGlintNeighbours* m_pPrevious = nullptr;
	AGameStatus* m_pStatus = nullptr;
	TWorldShaderHAL* m_pShader = nullptr;
};

TEST_F(AGameStatusGlintsTest, TheFreeSlotStackKeepsItsBounds)
{
	EXPECT_EQ(m_pStatus->PopFreeGlint(), -1) << "empty at construction";
	m_pStatus->PushFreeGlint(AGameStatus::GLINT_SPECIAL_SLOT);
	EXPECT_EQ(m_pStatus->GetNumFreeGlints(), 0) << "slot 90 is never pooled";
	// Two different slots show the order: the last one pushed is the first one popped.
	m_pStatus->PushFreeGlint(40);
	m_pStatus->PushFreeGlint(41);
	EXPECT_EQ(m_pStatus->PopFreeGlint(), 41);
	EXPECT_EQ(m_pStatus->PopFreeGlint(), 40);
	EXPECT_EQ(m_pStatus->PopFreeGlint(), -1);

	m_pStatus->FillFreeGlints();
	EXPECT_EQ(m_pStatus->GetNumFreeGlints(), AGameStatus::GLINT_SPECIAL_SLOT - AGameStatus::GLINT_FIRST_SLOT);
	// The fill leaves the highest slot on top, so slots come out downwards and the last one out is
	// the first glint slot.
	EXPECT_EQ(m_pStatus->PopFreeGlint(), 89);
	int iLast = -1;
	for (int iSlot; (iSlot = m_pStatus->PopFreeGlint()) != -1;) iLast = iSlot;
	EXPECT_EQ(iLast, AGameStatus::GLINT_FIRST_SLOT) << "the filled pool hands out no slot another projection uses";

	// The stack is empty here after the loop above. It accepts the same slot repeatedly, so one
	// number is enough to fill it.
	for (int i = 0; i < AGameStatus::NUM_GLINT_SLOTS; i++) m_pStatus->PushFreeGlint(10);
	// Created after the filling pushes, so the count of one belongs to the overflowing push alone.
	VarenTest::AssertCapture oCapture;
	m_pStatus->PushFreeGlint(11);
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(m_pStatus->GetNumFreeGlints(), AGameStatus::NUM_GLINT_SLOTS);
	EXPECT_EQ(m_pStatus->PopFreeGlint(), 10) << "a push onto a full stack stores nothing";

	// Copies of slot 10 are still on the stack, yet only six slots come out: this fill replaces
	// the contents. They come out upwards from 84, the opposite of FillFreeGlints.
	m_pStatus->FillTargetGlints();
	std::vector<int> vecSlots;
	for (int iSlot; (iSlot = m_pStatus->PopFreeGlint()) != -1;) vecSlots.push_back(iSlot);
	EXPECT_EQ(vecSlots, (std::vector<int>{84, 85, 86, 87, 88, 89}));
}

TEST_F(AGameStatusGlintsTest, ThePhaseEasesOutAlongItsCurveAndRestartsAfterOne)
{
	struct Case
	{
		float m_fPhase;
		float m_fDeltaTime;
		float m_fExpected;
	};
	// The step is 3 x cos(phase x pi / 2) x time, with the cosine held at 0.5 or more. From 0.5
	// over 0.1 s that adds 0.212; from 0.8 the cosine is 0.309, so 0.5 applies and 0.01 s adds
	// 0.015. Passing 1 gives exactly 0 with no remainder carried over, and a negative phase also
	// becomes 0.
	const Case aCases[] = {
	    {0.0f, 0.1f, 0.3f},
	    {0.5f, 0.1f, 0.5f + std::cos(0.25f * float(M_PI)) * 0.3f},
	    // Past two thirds the curve would fall below half the starting speed: it keeps that half.
	    {0.8f, 0.01f, 0.815f},
	    {0.99f, 0.01f, 0.0f},
	    {0.99f, 1.0f, 0.0f},
	    {-2.0f, 0.0f, 0.0f},
	};
	for (const Case& rCase : aCases) {
		AGameStatus::SetGlintPhase(rCase.m_fPhase);
		AGameStatus::AdvanceGlintPhase(rCase.m_fDeltaTime);
		EXPECT_NEAR(AGameStatus::GetGlintPhase(), rCase.m_fExpected, 1e-5f) << rCase.m_fPhase << " + " << rCase.m_fDeltaTime;
	}
}

// At the game's frame rate, at the longest frame the game steps and at a fast display, the
// phase climbs every frame and comes back to 0 within a second, sweep after sweep.
TEST_F(AGameStatusGlintsTest, TheSweepRestartsAtEveryFrameRate)
{
	const float afFrames[] = {Varen::TXUITimelineControl::SECONDS_PER_FRAME, AApplication::DEFAULT_MAX_FRAME_TIME,
	                          1.0f / 240.0f};
	for (float fFrame : afFrames) {
		SCOPED_TRACE(fFrame);
		// From 0.99, a hundredth of a second passes 1 (one frame, or the frames that fill it).
		AGameStatus::SetGlintPhase(0.99f);
		// Stops as soon as the phase is 0, since one more step would already start the next sweep.
		// At 240 frames a second each step adds 0.00625, so 0.99 becomes 0.99625 and the second
		// step wraps.
		for (float fTime = 0.0f; fTime < 0.01f && AGameStatus::GetGlintPhase() > 0.0f; fTime += fFrame)
			AGameStatus::AdvanceGlintPhase(fFrame);
		EXPECT_EQ(AGameStatus::GetGlintPhase(), 0.0f);
		for (int iSweep = 0; iSweep < 3; ++iSweep) {
			int iFrames = 0;
			// Starting fBefore at -1 lets the first step run from phase 0. The loop ends when the
			// phase stops climbing, either by wrapping or by stalling; the check for 0 below tells
			// the two apart. A sweep takes roughly half a second, well inside the limit of one.
			for (float fBefore = -1.0f; AGameStatus::GetGlintPhase() > fBefore && iFrames * fFrame < 1.0f; ++iFrames) {
				fBefore = AGameStatus::GetGlintPhase();
				AGameStatus::AdvanceGlintPhase(fFrame);
			}
			EXPECT_EQ(AGameStatus::GetGlintPhase(), 0.0f) << "sweep " << iSweep << " after " << iFrames << " frames";
		}
	}
}

// The building's own glint leaves its windows and stickers alone; a linked civilian spawner's
// building takes the pass on every material. Detaching restores what attaching changed.
TEST_F(AGameStatusGlintsTest, PassesAreAddedAndRemovedSymmetrically)
{
	auto pBuilding = std::make_unique<TestBuilding>(std::vector<const char*>{"wall", "window_a", "sticker_b"});
	auto pSpawnerBuilding = std::make_unique<TestBuilding>(std::vector<const char*>{"roof", "windowframe"});
	TestBuilding& oBuilding = *pBuilding;
	TestBuilding& oSpawnerBuilding = *pSpawnerBuilding;
	// A blend mode set beforehand must survive: attaching turns mode 0 into 13 but leaves this 7
	// alone.
	oSpawnerBuilding.Material(1).SetBlendMode(7);
	oBuilding.LinkSpawner(SPAWNER_ID);
	m_oNeighbours.m_pSpawnerBuilding = &oSpawnerBuilding;

	EXPECT_EQ(oBuilding.m_oBuilding.GetWantedColour(), ABuildingInstance::NO_WANTED_COLOUR);
	// A non-zero colour first, so that the clearing done by the attach can be seen.
	oBuilding.m_oBuilding.SetWantedColour(5);
	ASSERT_TRUE(AGameStatus::AttachGlint(&oBuilding.m_oBuilding, 42, TTRUE));
	EXPECT_EQ(oBuilding.m_oBuilding.m_iGlintIndex, 42);
	EXPECT_EQ(oBuilding.m_oBuilding.GetWantedColour(), 0) << "attaching a glint clears the wanted colour";
	EXPECT_EQ(oSpawnerBuilding.m_oBuilding.m_iGlintIndex, 42);
	struct Expect
	{
		TWorldMaterialHAL* m_pMaterial;
		bool m_bPass;
		int m_iBlendMode;
	};
	// "window_a" and "sticker_b" are skipped on the building itself, while "windowframe" on the
	// spawner's building gets the pass.
	const Expect aAttached[] = {
	    {&oBuilding.Material(0), true, 13},          {&oBuilding.Material(1), false, 0},
	    {&oBuilding.Material(2), false, 0},          {&oSpawnerBuilding.Material(0), true, 13},
	    {&oSpawnerBuilding.Material(1), true, 7},
	};
	for (const Expect& r : aAttached) {
		SCOPED_TRACE(r.m_pMaterial->GetName());
		EXPECT_EQ(r.m_pMaterial->GetBlendMode(), r.m_iBlendMode);
		// Fatal on a mismatch, because the checks below read stage 1, which exists only where the
		// pass was added.
		ASSERT_EQ(r.m_pMaterial->GetTextureNum(), r.m_bPass ? 2 : 1);
		if (!r.m_bPass) continue;
		EXPECT_EQ(r.m_pMaterial->GetTexCoordGen(1), TWorldMaterialHAL::TEXCOORDGEN_PROJECTED);
		EXPECT_EQ(r.m_pMaterial->GetMultiPassBlendType(1), Programs::MULTIPASSBLENDTYPE_BLENDWRITEALPHA);
		// The material carries the slot number in its user data, which ties its pass to that
		// slot's projector record.
		EXPECT_EQ(r.m_pMaterial->GetUserDataIndex(TWorldMaterialHAL::UData_0), 42);
	}

	// One call on the linking building clears both buildings. The second call finds nothing
	// attached and returns -1, not the old slot.
	EXPECT_EQ(AGameStatus::DetachGlint(&oBuilding.m_oBuilding), 42);
	EXPECT_EQ(AGameStatus::DetachGlint(&oBuilding.m_oBuilding), -1);
	EXPECT_EQ(oSpawnerBuilding.m_oBuilding.m_iGlintIndex, -1);
	const int aiBlendModes[] = {0, 0, 0, 0, 7};
	TWorldMaterialHAL* apAll[] = {&oBuilding.Material(0), &oBuilding.Material(1), &oBuilding.Material(2),
	                              &oSpawnerBuilding.Material(0), &oSpawnerBuilding.Material(1)};
	for (int i = 0; i < 5; i++) {
		SCOPED_TRACE(apAll[i]->GetName());
		EXPECT_EQ(apAll[i]->GetTextureNum(), 1);
		// Stage 1 now lies past the texture count, but its settings are read anyway: they must be
		// reset and not merely hidden by the lower count.
		EXPECT_EQ(apAll[i]->GetTexCoordGen(1), TWorldMaterialHAL::TEXCOORDGEN_STREAM);
		EXPECT_EQ(apAll[i]->GetMultiPassBlendType(1), Programs::MULTIPASSBLENDTYPE_MODULATE);
		EXPECT_EQ(apAll[i]->GetUserDataIndex(TWorldMaterialHAL::UData_0), -1);
		EXPECT_EQ(apAll[i]->GetBlendMode(), aiBlendModes[i]);
	}
}

// Slots below 8 are other projections' records and past 90 lie outside the records: nothing is
// attached.
TEST_F(AGameStatusGlintsTest, ASlotOutsideTheGlintRangeIsRefused)
{
	auto pBuilding = std::make_unique<TestBuilding>(std::vector<const char*>{"wall"});
	TestBuilding& oBuilding = *pBuilding;
	// The values just outside the accepted range of 8 to 90, and the -1 that an empty pool
	// returns.
	for (int iSlot : {7, -1, 91}) {
		VarenTest::AssertCapture oCapture;
		EXPECT_FALSE(AGameStatus::AttachGlint(&oBuilding.m_oBuilding, iSlot, TTRUE)) << iSlot;
		// Matches the text of the asserted condition, so rewording that assert or renaming its
		// parameter fails this test.
		EXPECT_TRUE(oCapture.Saw("a_iProjUDataNum >= 8 && a_iProjUDataNum < 91"));
		EXPECT_EQ(oBuilding.m_oBuilding.m_iGlintIndex, -1);
		EXPECT_EQ(oBuilding.Material(0).GetTextureNum(), 1);
	}
	// The last accepted slot: the pool does not hand it out, but it can be attached directly.
	EXPECT_TRUE(AGameStatus::AttachGlint(&oBuilding.m_oBuilding, AGameStatus::GLINT_SPECIAL_SLOT, TFALSE));
}

// The sweep runs from 2h + margin down to -margin as the phase goes from 0 to 1 (margin 0.4 h),
// and the band sits at the projector's height.
TEST_F(AGameStatusGlintsTest, TheSweepAndTheAimFollowThePhaseAndTheBuilding)
{
	auto pBuilding = std::make_unique<TestBuilding>(std::vector<const char*>{"wall"});
	TestBuilding& oBuilding = *pBuilding;
	ASSERT_TRUE(AGameStatus::AttachGlint(&oBuilding.m_oBuilding, 50, TTRUE));
	TWorldShaderHAL::ProjTexture& rRecord = Record(50);
	const float fMargin = 0.4f * HALF_HEIGHT;
	EXPECT_FLOAT_EQ(rRecord.m_fSweepStart, -fMargin);
	EXPECT_FLOAT_EQ(rRecord.m_fSweepEnd, 2.0f * HALF_HEIGHT + fMargin);
	EXPECT_FLOAT_EQ(rRecord.m_fSweepPosition, rRecord.m_fSweepEnd) << "reset";

	const float afPhases[] = {0.0f, 0.5f, 1.0f};
	// The position is 72 - 84 x phase, giving 72, 30 and -12. The frame time passed below does not
	// shift it.
	const float afPositions[] = {2.0f * HALF_HEIGHT + fMargin, HALF_HEIGHT, -fMargin};
	for (int i = 0; i < 3; i++) {
		AGameStatus::SetGlintPhase(afPhases[i]);
		AGameStatus::UpdateGlint(&oBuilding.m_oBuilding, 0.016f);
		EXPECT_NEAR(rRecord.m_fSweepPosition, afPositions[i], 1e-4f) << afPhases[i];
	}

	// Halfway: the projector stands at the building's centre height, one step ahead of the
	// viewer; a point of the building there maps to the band's middle row (v 0.5).
	AGameStatus::SetGlintPhase(0.5f);
	AGameStatus::UpdateGlint(&oBuilding.m_oBuilding, 0.016f);
	ACamera oViewer;
	TMatrix44 oView = TMatrix44::IDENTITY;
	// Puts the viewer at world height -3, which is local height 17 on a building standing at -20.
	oView.SetTranslation(TVector4(0.0f, -3.0f, 0.0f, 1.0f));
	oViewer.SetTransform(oView);
	AGameStatus::AimGlint(&oBuilding.m_oBuilding, &oViewer, 4, TFALSE);
	EXPECT_EQ(rRecord.m_uiColour, 0x00040404u) << "not opaque: alpha cleared";
	// The texture's v of a point of the building at local height a_fLocalY: object to projector,
	// then projector to texture.
	auto TexV = [&](float a_fLocalY) {
		// B is the projector to texture step and A the object to projector step. Only the y scale
		// and y offset are used, which takes the point at local x and z of 0.
		TMatrix44 m;
		m.Multiply(rRecord.m_oMatrixB, rRecord.m_oMatrixA);
		return a_fLocalY * m.m_f22 + m.m_f42;
	};
	// One margin is half the texture, so v rises by 1/24 per unit: height 5 gives 0.5 and height
	// 17 gives 1.
	EXPECT_NEAR(TexV(CENTRE_Y), 0.5f, 1e-4f);
	EXPECT_NEAR(TexV(CENTRE_Y + fMargin), 1.0f, 1e-4f) << "the band reaches one margin either side";

	// Without a mesh record the band stays at the viewer's own height.
	oBuilding.m_oInstance.materials = nullptr;
	AGameStatus::AimGlint(&oBuilding.m_oBuilding, &oViewer, 4, TTRUE);
	EXPECT_EQ(rRecord.m_uiColour, 0xFF040404u);
	// Local height 17, which mapped to v 1 with the material list present, is now the band's
	// middle.
	EXPECT_NEAR(TexV(-3.0f - oBuilding.m_oTransform.m_f42), 0.5f, 1e-4f);
}

} // namespace
