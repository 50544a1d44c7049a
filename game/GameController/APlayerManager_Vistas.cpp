// The vista sequence and its score: how much of a fixed scenic view is painted, in how many
// colours and patterns and how evenly, ranked against a table of thresholds.

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Render/TBoxTree.h"
#include "engine/GUI/T2GUI.h"
#include "engine/Varen/T2String16.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/AGrassInstance.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Buildings/ATreeInstance.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameController/AVistaNeighbours.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/ATerrain2Interface.h"

using Varen::T2GUI;
using Varen::T2GUITextBox;
using Varen::T2String16;
using Varen::TMatrix44;
using Varen::TPlane;
using Varen::TVector4;

// One working score shared by the whole sequence. CalculateVistaScore overwrites it, and the text,
// the HUD count and GetVistaScore read it afterwards, so a reference handed out earlier shows the
// newest vista.
APlayerManager::VistaScore APlayerManager::m_soTempVistaScore;

namespace {

constexpr const TCHAR* kVistaSceneFile = "vista.xur";
// The view a vista is scored on: narrower than the camera's, out to the far plane.
constexpr TFLOAT kVistaFOVScale = 0.8f;
constexpr TFLOAT kVistaNear = 5.0f;
constexpr TFLOAT kVistaFar = 300.0f;
// Colour slots 1..8 without ink, the seven colours a vista scores.
constexpr TINT kVistaScoredColours = 7;
constexpr TFLOAT kVistaSpreadFactor = 100.0f / TFLOAT(kVistaScoredColours);
constexpr TINT kVistaLeastStart = 9999;
// The slot a least colour of "unpainted" is named as in the advice.
constexpr TINT kVistaFallbackLeastSlot = 6;

// One row of the rank table: reached when every value is at least the row's.
struct VistaRankRow
{
	// Also the locale id under which the rank's name is shown.
	TINT m_iRank;
	TFLOAT m_fScore;
	// Least painted percentage of landmarks, public spaces and billboards taken together; m_fBT is
	// the same for buildings and trees.
	TFLOAT m_fLPB;
	TFLOAT m_fBT;
	TFLOAT m_fSpread;
	TINT m_iColours;
	TINT m_iPatterns;
};

// Rows must stay in order from hardest to easiest: RankVistaScore takes the first one that fits
// and passes the row before it to ChooseVistaMessage as the next goal.
constexpr VistaRankRow kVistaRankRows[] = {
    {84, 25000.0f, 100.0f, 85.0f, 80.0f, 7, 2},
    {85, 10000.0f, 100.0f, 70.0f, 60.0f, 5, 1},
    {86, 5000.0f, 0.0f, 50.0f, 40.0f, 3, 1},
    {87, 1000.0f, 0.0f, 10.0f, 0.0f, 1, 0},
};
constexpr TINT kVistaNumRankRows = TINT(sizeof(kVistaRankRows) / sizeof(kVistaRankRows[0]));

// Locale ids of the advice messages, each naming what to paint next.
enum : TINT
{
	// These values are stored in m_iMessage, where -1 means no advice, and are looked up as they
	// stand, so they must agree with the locale file.
	VISTAMSG_Landmarks = 88,
	VISTAMSG_Billboards = 89,
	VISTAMSG_PublicSpaces = 90,
	VISTAMSG_Buildings = 91,
	VISTAMSG_Trees = 92,
	VISTAMSG_MoreColours = 93,
	VISTAMSG_Spread = 94,
	VISTAMSG_Patterns = 95,
};

// Painted share in percent; a total of 0 counts as all painted.
TFLOAT VistaPercent(TINT a_iPainted, TINT a_iTotal)
{
	// For example, 3 of 4 gives 75. Counting an empty group as 100 keeps a vista without trees,
	// say, from being held back by them.
	return a_iTotal > 0 ? 100.0f * TFLOAT(a_iPainted) / TFLOAT(a_iTotal) : 100.0f;
}

TBOOL IsVistaMultiplayer()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->GetMultiPlayerGameType() >= 0;
}

TBOOL IsVistaLevelFinished()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->IsLevelFinished();
}

// Writes a locale format with its colour names: each "%ls" (or "%s") takes the next name, "%%"
// is a percent sign and any other conversion is copied as it stands, so that a text from the
// file never reads arguments that were not given.
void FormatVistaAdvice(TWCHAR* a_pOut, TINT a_iSize, const TWCHAR* a_pFormat, const TWCHAR* a_pFirst,
                       const TWCHAR* a_pSecond)
{
	const TWCHAR* apNames[2] = {a_pFirst, a_pSecond};
	TINT iName = 0, iOut = 0;
	// Text beyond a_iSize - 1 characters is dropped, which leaves room for the terminator; a_iSize
	// must be at least 1.
	auto Put = [&](TWCHAR a_c) {
		if (iOut < a_iSize - 1) a_pOut[iOut++] = a_c;
	};
	for (const TWCHAR* p = a_pFormat; *p != 0; p++) {
		// Number of characters after the percent sign that belong to a name conversion: 1 for
		// "%s", 2 for "%ls", 0 for anything else. p[2] is read only once p[1] has matched, so the
		// test does not run past the end of the text.
		const TINT iSkip = p[0] != u'%' ? 0 : (p[1] == u's' ? 1 : (p[1] == u'l' && p[2] == u's' ? 2 : 0));
		if (iSkip > 0 && iName < 2) {
			for (const TWCHAR* q = apNames[iName] != TNULL ? apNames[iName] : u""; *q != 0; q++) Put(*q);
			iName++;
			// The loop's own p++ adds the last step: "%ls" at position 5 moves p to 7 here and
			// then on to 8.
			p += iSkip;
		}
		else if (p[0] == u'%' && p[1] == u'%') Put(*++p);
		else Put(*p);
	}
	a_pOut[iOut] = 0;
}

} // namespace

// ---- The sequence ------------------------------------------------------------------------

TBOOL APlayerManager::UpdateVista()
{
	// Advances by at most one state a call, through Start, Entering, WaitForWorld, Scoring and
	// Shown. TTRUE means the sequence still runs; TFALSE comes in multiplayer, or in Leaving once
	// the timeline has ended or there is no HUD. Leaving is not entered from here.
	if (IsVistaMultiplayer()) {
		m_pVistaCameraEntry = TNULL;
		return TFALSE;
	}
	AVistaNeighbours& rN = AVistaNeighbours::Get();
	AGameStateServices& rServices = AGameStateServices::Get();
	switch (m_eVistaState) {
	case VISTASTATE_Start: {
		rServices.SetPositionalSoundsPaused(TTRUE);
		ACameraManager* pCameras = ACameraManager::GetSingleton();
		m_pVistaCameraEntry = pCameras != TNULL ? pCameras->GetNedCameraFunction().FindVistaCamera(m_iVistaIndex) : TNULL;
		// Creating the scene can fail and leave the pointer null, so the later steps test it and
		// go on without a HUD.
		if (m_pVistaHud == TNULL) PushVistaHud(TFALSE);
		m_eVistaState = VISTASTATE_Entering;
		// A vista index without a camera shows nothing; the score of none is rank 83.
		if (m_pVistaCameraEntry != TNULL) {
			// The changes go to a copy, so the level's own entry keeps its tracking flag and
			// times. Scoring uses the entry, not this copy.
			m_oVistaCamera = *m_pVistaCameraEntry;
			m_oVistaCamera.m_iFLAGS &= ~ANedCameraFunction::RF_TRACK;
			m_oVistaCamera.m_fEnterDelay = 0.0f;
			m_oVistaCamera.m_fHoldTime = 0.0f;
		}
		// Moves on even when no camera was found, so the next start looks for the following vista.
		m_iVistaIndex++;
		if (m_pVistaHud != TNULL) rN.PlayHudTimeline(m_pVistaHud, "EndToStatic", "EndToStatic");
		return TTRUE;
	}
	case VISTASTATE_Entering:
		if (m_pVistaHud == TNULL || !rN.IsHudTimelinePlaying(m_pVistaHud)) m_eVistaState = VISTASTATE_WaitForWorld;
		return TTRUE;
	case VISTASTATE_WaitForWorld:
		// Scoring skips instance trees that are not built, so it waits until the cell is ready and
		// the terrain has loaded; otherwise objects could be missing from the totals.
		if (rServices.GetLevelFact(AGameStateServices::LEVELFACT_CurrentCellReady) &&
		    !rServices.GetLevelFact(AGameStateServices::LEVELFACT_TerrainLoading)) {
			if (m_pVistaHud != TNULL) rN.PlayHudTimeline(m_pVistaHud, "Normal", "EndNormal");
			m_eVistaState = VISTASTATE_Scoring;
		}
		return TTRUE;
	case VISTASTATE_Scoring:
		// The order matters: the score is filled first, then shown as a count with its fraction
		// cut off, then turned into text.
		CalculateVistaScore(0, m_pVistaCameraEntry);
		if (m_pVistaHud != TNULL) rN.SetHudCount(m_pVistaHud, TINT(m_soTempVistaScore.m_fScore));
		ShowVistaText(TTRUE);
		m_eVistaState = VISTASTATE_Shown;
		return TTRUE;
	case VISTASTATE_Leaving: return m_pVistaHud != TNULL && rN.IsHudTimelinePlaying(m_pVistaHud);
	default: return TTRUE;
	}
}

// Creates scene 0 of the vista scene file, which registers itself as the vista HUD, shows one of
// its first two elements and pushes it.
void APlayerManager::PushVistaHud(TBOOL a_bShowFirst)
{
	AGameStateServices& rServices = AGameStateServices::Get();
	Varen::TXUIScene* pScene = rServices.CreateScene(kVistaSceneFile, TNULL);
	if (pScene == TNULL) return;
	AVistaNeighbours& rN = AVistaNeighbours::Get();
	rN.ShowHudElement(pScene, 0, a_bShowFirst);
	rN.ShowHudElement(pScene, 1, !a_bShowFirst);
	rServices.PushScene(pScene);
}

const APlayerManager::VistaScore& APlayerManager::GetVistaScore(TINT a_iPlayer) const
{
	TASSERT(a_iPlayer == m_soTempVistaScore.m_iPlayer);
	return m_soTempVistaScore;
}

void APlayerManager::ShowVistaText(TBOOL a_bShow)
{
	if (a_bShow) {
		BuildVistaText();
		if (m_pVistaHud == TNULL) PushVistaHud(TTRUE);
		return;
	}
	HideVistaText();
	// The pointer is kept once the level is finished. Before that it is dropped, so the next start
	// of the sequence pushes a new HUD.
	if (!IsVistaLevelFinished()) m_pVistaHud = TNULL;
}

void APlayerManager::EndVista(TINT a_iPlayer)
{
	const TBOOL bValid = a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS;
	TASSERT_SITE(bValid, "a_uiPlayer <= MAX_PLAYERS", "TASSERT");
	if (bValid) {
		PlomData& rData = m_aPlomData[a_iPlayer];
		rData.m_bRegionFlag = TFALSE;
		if (rData.m_pPlom != TNULL) rData.m_pPlom->SuspendPhysics(TFALSE);
	}
	HideVistaText();
	if (!IsVistaLevelFinished()) m_pVistaHud = TNULL;
}

// ---- The score ---------------------------------------------------------------------------

void APlayerManager::ResetVistaScore(VistaScore& a_rScore, TINT a_iPlayer)
{
	// Clearing by bytes needs VistaScore to stay plain data. The fields whose empty value is not
	// simply zero are set afterwards.
	std::memset(&a_rScore, 0, sizeof(a_rScore));
	a_rScore.m_iPlayer = a_iPlayer;
	a_rScore.m_iMessage = -1;
	a_rScore.m_iRank = VISTA_RANK_None;
}

void APlayerManager::CalculateVistaScore(TINT a_iPlayer, const ANedCameraFunction::FixedCam* a_pEntry)
{
	VistaScore& rScore = m_soTempVistaScore;
	ResetVistaScore(rScore, a_iPlayer);
	// Without an entry nothing is seen: rank 83 and no score.
	if (a_pEntry != TNULL) {
		// An entry with its own instance list is scored on exactly those objects; the frustum walk
		// is used when the list is empty.
		if (a_pEntry->m_iNumInstances > 0 && a_pEntry->m_piInstances.Get() != TNULL) {
			for (TINT i = a_pEntry->m_iNumInstances - 1; i >= 0; i--)
				CountVistaInstance(rScore, a_pEntry->m_piInstances.Get()[i].m_pInstance.Get());
		}
		else CountVistaFrustum(rScore, *a_pEntry);
	}
	// Runs without an entry too: the empty groups then count as 100 percent, but 0 colours miss
	// even the last row, so the rank stays VISTA_RANK_None.
	RankVistaScore(rScore, AVistaNeighbours::Get().RegionHasPatterns());
}

// Walks every cell of the current region through its instance tree with the vista's planes.
void APlayerManager::CountVistaFrustum(VistaScore& a_rScore, const ANedCameraFunction::FixedCam& a_rCamera)
{
	TASSERT_SITE(a_rCamera.m_vPosition.w == 1.0f, "a_pCamera->m_vPosition.w == 1.0f", "TASSERT");
	TMatrix44 oMatrix;
	oMatrix.SetFromQuaternion(a_rCamera.m_qRotation);
	oMatrix.SetTranslation(TVector4(a_rCamera.m_vPosition.x, a_rCamera.m_vPosition.y, a_rCamera.m_vPosition.z, 1.0f));
	TPlane aPlanes[6];
	BuildVistaFrustum(aPlanes, oMatrix, kVistaFOVScale * a_rCamera.m_fFOV, kVistaNear, kVistaFar);

	ATerrain2Interface* pInterface = ATerrain2Interface::GetInstance();
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	if (pInterface == TNULL || pTerrain == TNULL) return;
	const TINT iCells = pTerrain->GetNumCells(pInterface->GetCurrentRegion());
	for (TINT c = 0; c < iCells; c++) {
		Varen::TBoxTree* pTree = pInterface->GetInstanceTree(c);
		if (pTree == TNULL || !pTree->IsBuilt()) continue;
		// The tree is borrowed: its planes, callback and user data are saved, replaced for one
		// Render call and put back. aPlanes lives on the stack, so leaving it in the tree would
		// give a dangling pointer after the return.
		const TPlane* pPlanes = pTree->m_pPlanes;
		Varen::TBoxTree::t_RenderFunction fnRender = pTree->m_pRenderFunction;
		void* pUserData = pTree->m_pRenderUserData;
		pTree->m_pPlanes = aPlanes;
		pTree->m_pRenderFunction = CountVistaItem;
		pTree->m_pRenderUserData = &a_rScore;
		pTree->Render();
		pTree->m_pPlanes = pPlanes;
		pTree->m_pRenderFunction = fnRender;
		pTree->m_pRenderUserData = pUserData;
	}
}

void APlayerManager::CountVistaItem(void* a_pItem, void* a_pUserData)
{
	// The casts rely on CountVistaFrustum passing the score as user data and on the trees holding
	// TerrainTypes::Instance items.
	CountVistaInstance(*static_cast<VistaScore*>(a_pUserData), static_cast<TerrainTypes::Instance*>(a_pItem));
}

// An instance whose paint object was not made counts as unpainted.
void APlayerManager::CountVistaInstance(VistaScore& a_rScore, TerrainTypes::Instance* a_pInstance)
{
	if (a_pInstance == TNULL) return;
	switch (a_pInstance->GetType()) {
	case TerrainTypes::InstanceType_Building: {
		a_rScore.m_iBuildingsTotal++;
		const ABuildingInstance* pBuilding =
		    static_cast<ABuildingInstance*>(static_cast<AModelInstance2*>(a_pInstance->modelInstance.Get()));
		// A missing building object counts as white, which also keeps the null pointer from being
		// used in the branch below.
		const TINT iColour = pBuilding != TNULL ? pBuilding->GetCurrentColour() : TINT(APlomColourComponent::COLOUR_WHITE);
		if (iColour != APlomColourComponent::COLOUR_WHITE && iColour != APlomColourComponent::COLOUR_BLACK) {
			a_rScore.m_iBuildingsPainted++;
			const TINT iTexIndex = pBuilding->m_iPatternSet;
			if (iTexIndex != -1) {
				// A pattern outside the table is reported and not counted.
				const TBOOL bValid = iTexIndex >= 0 && iTexIndex < NUM_VISTA_PATTERNS;
				TASSERT_SITE(bValid, "iTexIndex >= 0 && iTexIndex < TINT( TARRAYSIZE( rScore.m_aiPatternCounts ) )", "TASSERT");
				if (bValid) a_rScore.m_aiPatternCounts[iTexIndex]++;
			}
		}
		AddVistaColour(a_rScore, iColour);
		break;
	}
	case TerrainTypes::InstanceType_Landmark: {
		const ALandmarkInstance* pLandmark = ALandmarkInstance::Of(a_pInstance);
		const TBOOL bPainted = pLandmark != TNULL && (pLandmark->GetFlags() & ALandmarkInstance::Flags_Completed) != 0;
		// Billboards are landmark instances too but are counted in a group of their own. Without a
		// landmark object the instance counts as an unpainted landmark.
		if (pLandmark != TNULL && pLandmark->IsABillBoard()) {
			a_rScore.m_iBillboardsTotal++;
			if (bPainted) a_rScore.m_iBillboardsPainted++;
		}
		else {
			a_rScore.m_iLandmarksTotal++;
			if (bPainted) a_rScore.m_iLandmarksPainted++;
		}
		break;
	}
	case TerrainTypes::InstanceType_Tree: {
		a_rScore.m_iTreesTotal++;
		// A tree is painted once it wears another colour than its grey default.
		const ATreeInstance* pTree = ATreeInstance::FromInstance(a_pInstance);
		if (pTree != TNULL && pTree->GetColour() != APlomColourComponent::COLOUR_BLACK) {
			a_rScore.m_iTreesPainted++;
			AddVistaColour(a_rScore, pTree->GetColour());
		}
		break;
	}
	case TerrainTypes::InstanceType_Grass: {
		a_rScore.m_iPublicSpacesTotal++;
		const AGrassInstance* pGrass = AGrassInstance::Of(a_pInstance);
		if (pGrass != TNULL && pGrass->IsGrown()) a_rScore.m_iPublicSpacesPainted++;
		break;
	}
	default: break;
	}
}

void APlayerManager::AddVistaColour(VistaScore& a_rScore, TINT a_iColour)
{
	// Slot of each paint colour 0..7; ink (16) has slot 4.
	static constexpr TINT s_aiSlots[8] = {0, 1, 2, 7, 3, 6, 5, 8};
	// Colour 4 goes to slot 3, for example. Values outside 0 to 7 other than ink are dropped.
	if (a_iColour >= 0 && a_iColour < 8) a_rScore.m_aiColourCounts[s_aiSlots[a_iColour]]++;
	else if (a_iColour == APlomColourComponent::COLOUR_BLACK) a_rScore.m_aiColourCounts[VISTA_INK_SLOT]++;
}

TINT APlayerManager::GetColourNameId(TINT a_iSlot)
{
	static constexpr TINT s_aiNames[NUM_VISTA_COLOUR_SLOTS] = {46, 48, 50, 49, 47, 52, 51, 53, 54};
	return a_iSlot >= 0 && a_iSlot < NUM_VISTA_COLOUR_SLOTS ? s_aiNames[a_iSlot] : -1;
}

void APlayerManager::RankVistaScore(VistaScore& a_rScore, TBOOL a_bRegionHasPatterns)
{
	// Needs complete counts and a score fresh from ResetVistaScore: the numbers of colours and
	// patterns used are incremented here, so ranking the same score twice would add them up again.
	// The percentages and the spread come first because the row search and the advice both depend
	// on them.
	VistaScore& r = a_rScore;
	const TINT iLPBTotal = r.m_iLandmarksTotal + r.m_iPublicSpacesTotal + r.m_iBillboardsTotal;
	const TINT iLPBTotalPainted = r.m_iLandmarksPainted + r.m_iPublicSpacesPainted + r.m_iBillboardsPainted;
	TASSERT(iLPBTotalPainted <= iLPBTotal);
	// With 2 of 2 landmarks, 1 of 2 public spaces and no billboards this is 3 of 4, or 75 percent.
	r.m_fLPBPercent = VistaPercent(iLPBTotalPainted, iLPBTotal);
	const TINT iBTTotal = r.m_iTreesTotal + r.m_iBuildingsTotal;
	const TINT iBTTotalPainted = r.m_iTreesPainted + r.m_iBuildingsPainted;
	TASSERT(iBTTotalPainted <= iBTTotal);
	r.m_fBTPercent = VistaPercent(iBTTotalPainted, iBTTotal);

	TINT iMost = 0, iLeast = kVistaLeastStart, iSum = 0;
	// Slot 0 and ink take no part. Going down with strict comparisons, a tie keeps the higher
	// slot: if slots 8 and 5 are both unused, the least colour is 8.
	for (TINT iSlot = NUM_VISTA_COLOUR_SLOTS - 1; iSlot >= 1; iSlot--) {
		if (iSlot == VISTA_INK_SLOT) continue;
		const TINT iCount = r.m_aiColourCounts[iSlot];
		if (iCount > iMost) iMost = iCount, r.m_iMostColour = iSlot;
		if (iCount < iLeast) iLeast = iCount, r.m_iLeastColour = iSlot;
		iSum += iCount;
		if (iCount > 0) r.m_iColoursUsed++;
	}
	TFLOAT fAverage = TFLOAT(iSum) / TFLOAT(kVistaScoredColours);
	// The floor of 1 avoids a division by 0 and keeps sparse views low: 3 objects in three colours
	// average 0.43, which is raised to 1, so the spread is about 42.9.
	if (fAverage < 1.0f) fAverage = 1.0f;
	TFLOAT fSpread = 0.0f;
	for (TINT iSlot = 1; iSlot < NUM_VISTA_COLOUR_SLOTS; iSlot++) {
		if (iSlot == VISTA_INK_SLOT || r.m_aiColourCounts[iSlot] == 0) continue;
		const TFLOAT fShare = TFLOAT(r.m_aiColourCounts[iSlot]) / fAverage;
		// Capping a share at 1 stops one common colour from making up for rare ones. Counts of 13
		// and 1 average 2 over the seven colours, giving shares of 1 and 0.5 and a spread of about
		// 21.4.
		fSpread += fShare < 1.0f ? fShare : 1.0f;
	}
	fSpread *= kVistaSpreadFactor;
	r.m_fColourSpread = fSpread < 0.0f ? 0.0f : (fSpread > 100.0f ? 100.0f : fSpread);

	if (a_bRegionHasPatterns) {
		for (TINT i = 0; i < NUM_VISTA_PATTERNS - 1; i++)
			if (r.m_aiPatternCounts[i] > 0) r.m_iTotalPatternsUsed++;
	}

	TINT iRow = 0;
	for (; iRow < kVistaNumRankRows; iRow++) {
		const VistaRankRow& rRow = kVistaRankRows[iRow];
		// A row needs all five values: 100 and 75 percent, a spread of 65, 5 colours and 1 pattern
		// fail the first row because 75 is below 85, then reach rank 85.
		if (r.m_fLPBPercent >= rRow.m_fLPB && r.m_fBTPercent >= rRow.m_fBT && r.m_fColourSpread >= rRow.m_fSpread &&
		    r.m_iColoursUsed >= rRow.m_iColours && r.m_iTotalPatternsUsed >= rRow.m_iPatterns)
			break;
	}
	if (iRow < kVistaNumRankRows) {
		r.m_iRank = kVistaRankRows[iRow].m_iRank;
		r.m_fScore = kVistaRankRows[iRow].m_fScore;
	}
	// The best rank needs no advice, so m_iMessage stays -1. Returning here also keeps iRow - 1
	// below from becoming negative.
	if (iRow == 0) return;
	// Advice against the next better row; without a rank, against the worst rank's.
	ChooseVistaMessage(r, iRow < kVistaNumRankRows ? iRow - 1 : kVistaNumRankRows - 1);
}

void APlayerManager::ChooseVistaMessage(VistaScore& a_rScore, TINT a_iNextRow)
{
	// Names the first requirement missed, in the order painted shares, number of colours, spread,
	// patterns. a_iNextRow must be a row the score does not reach, because the pattern advice is
	// what remains when the other tests pass.
	VistaScore& r = a_rScore;
	const VistaRankRow& rNext = kVistaRankRows[a_iNextRow];
	if (r.m_fLPBPercent < rNext.m_fLPB) {
		const TFLOAT fLandmarks = VistaPercent(r.m_iLandmarksPainted, r.m_iLandmarksTotal);
		const TFLOAT fPublic = VistaPercent(r.m_iPublicSpacesPainted, r.m_iPublicSpacesTotal);
		const TFLOAT fBillboards = VistaPercent(r.m_iBillboardsPainted, r.m_iBillboardsTotal);
		// Picks the group with the lowest share. Ties go to billboards, then public spaces, then
		// landmarks; shares of 50, 20 and 80 for landmarks, public spaces and billboards choose
		// public spaces.
		r.m_iMessage = VISTAMSG_Landmarks;
		if (fLandmarks >= fPublic && fPublic <= fBillboards) r.m_iMessage = VISTAMSG_PublicSpaces;
		if (fLandmarks >= fBillboards && fBillboards <= fPublic) r.m_iMessage = VISTAMSG_Billboards;
		return;
	}
	if (r.m_fBTPercent < rNext.m_fBT) {
		const TFLOAT fBuildings = VistaPercent(r.m_iBuildingsPainted, r.m_iBuildingsTotal);
		const TFLOAT fTrees = VistaPercent(r.m_iTreesPainted, r.m_iTreesTotal);
		r.m_iMessage = fBuildings > fTrees ? VISTAMSG_Trees : VISTAMSG_Buildings;
		return;
	}
	if (r.m_iColoursUsed < rNext.m_iColours) r.m_iMessage = VISTAMSG_MoreColours;
	else if (r.m_fColourSpread < rNext.m_fSpread) r.m_iMessage = VISTAMSG_Spread;
	else {
		r.m_iMessage = VISTAMSG_Patterns;
		TASSERT_SITE(r.m_iTotalPatternsUsed < rNext.m_iPatterns, "rScore.m_iTotalPatternsUsed < iPattern", "TASSERT");
		return;
	}
	if (r.m_iLeastColour == 0) r.m_iLeastColour = kVistaFallbackLeastSlot;
}

void APlayerManager::BuildVistaFrustum(TPlane* a_pPlanes, const TMatrix44& a_rMatrix, TFLOAT a_fFOV, TFLOAT a_fNear,
                                       TFLOAT a_fFar)
{
	// The planes are built in camera space and moved by the matrix at the end, which is why it
	// must be orthogonal. The four side planes pass through the camera position, tilted by half
	// the angle, and the same angle serves both directions. a_pPlanes must have room for six.
	TASSERT(a_rMatrix.IsOrthogonal());
	const TFLOAT fHalf = a_fFOV * 0.5f;
	TVector4 aNormals[4] = {TVector4(-1.0f, 0.0f, 0.0f, 0.0f), TVector4(1.0f, 0.0f, 0.0f, 0.0f),
	                        TVector4(0.0f, -1.0f, 0.0f, 0.0f), TVector4(0.0f, 1.0f, 0.0f, 0.0f)};
	aNormals[0].RotateY(-fHalf);
	aNormals[1].RotateY(fHalf);
	aNormals[2].RotateX(fHalf);
	aNormals[3].RotateX(-fHalf);
	TPlane aPlanes[6];
	for (TINT i = 0; i < 4; i++) aPlanes[i] = TPlane(aNormals[i].x, aNormals[i].y, aNormals[i].z, 0.0f);
	TASSERT(aPlanes[0].AsNormal().z <= 0.0f);
	TASSERT(aPlanes[1].AsNormal().z <= 0.0f);
	TASSERT(aPlanes[2].AsNormal().z <= 0.0f);
	TASSERT(aPlanes[3].AsNormal().z <= 0.0f);
	aPlanes[4] = TPlane(0.0f, 0.0f, -1.0f, -a_fNear);
	aPlanes[5] = TPlane(0.0f, 0.0f, 1.0f, a_fFar);
	for (TINT i = 0; i < 6; i++) TMatrix44::TransformPlaneOrthogonal(a_pPlanes[i], a_rMatrix, aPlanes[i]);
}

// ---- The text panel ----------------------------------------------------------------------

void APlayerManager::BuildVistaText()
{
	// Unlinks the lines and the panel from an earlier call before they are added again below.
	HideVistaText();
	AVistaNeighbours& rN = AVistaNeighbours::Get();
	TFLOAT fWidth = 0.0f, fHeight = 0.0f;
	rN.GetGuiRootSize(fWidth, fHeight);
	m_oVistaPanel.SetDimensions(fWidth, fHeight);
	m_oVistaPanel.SetTransform(0.3f * fWidth, 0.15f * fHeight, 0.0f);
	const TFLOAT fLineHeight = 1.1f * rN.GetDebugFontHeight();
	for (TINT i = 0; i < NUM_VISTA_LINES; i++) {
		T2GUITextBox& rLine = m_aVistaLines[i];
		rLine.Create(rN.GetDebugFont(), fWidth);
		rLine.SetColour(0xFFFFFFFF);
		rLine.SetTransform(0.0f, fLineHeight * TFLOAT(i), 0.0f);
		rLine.SetText(m_awszVistaText[i]);
		m_oVistaPanel.AddChildTail(&rLine);
	}
	if (T2GUI* pGUI = T2GUI::GetInstance()) pGUI->GetRootElement()->AddChildTail(&m_oVistaPanel);
	WriteVistaLines();
	// Must come after WriteVistaLines, which fills the last line. The size is that of the
	// destination, so the line buffer must be at least as large.
	std::memcpy(m_soTempVistaScore.m_wszMessage, m_awszVistaText[NUM_VISTA_LINES - 1],
	            sizeof(m_soTempVistaScore.m_wszMessage));
	m_oVistaPanel.SetVisible(TFALSE);
}

void APlayerManager::WriteVistaLines()
{
	const VistaScore& r = m_soTempVistaScore;
	AVistaNeighbours& rN = AVistaNeighbours::Get();
	const TINT iSize = VISTA_LINE_LENGTH;
	auto Line = [this](TINT a_iLine) { return m_awszVistaText[a_iLine]; };
	const double fLPB = double(r.m_fLPBPercent), fBT = double(r.m_fBTPercent);
	T2String16::Format(Line(0), iSize, u"> LandMark      [%d / %d] \t %.2f %%", r.m_iLandmarksPainted, r.m_iLandmarksTotal, fLPB);
	T2String16::Format(Line(1), iSize, u"> Public Spaces [%d / %d] \t %.2f %%", r.m_iPublicSpacesPainted,
	                   r.m_iPublicSpacesTotal, fLPB);
	T2String16::Format(Line(2), iSize, u"> BillBoard     [%d / %d] \t %.2f %%", r.m_iBillboardsPainted, r.m_iBillboardsTotal, fLPB);
	T2String16::Format(Line(3), iSize, u"> Buildings     [%d / %d] \t %.2f %%", r.m_iBuildingsPainted, r.m_iBuildingsTotal, fBT);
	T2String16::Format(Line(4), iSize, u"> Trees         [%d / %d] \t %.2f %%", r.m_iTreesPainted, r.m_iTreesTotal, fBT);
	T2String16::Format(Line(5), iSize, u"> Patterns Used [%d ] ", r.m_iTotalPatternsUsed);
	T2String16::Format(Line(6), iSize, u"> Colors Used   [%d ]", r.m_iColoursUsed);
	T2String16::Format(Line(7), iSize, u"> Colors Spread  \t \t %.2f %%", double(r.m_fColourSpread));
	T2String16::Format(Line(8), iSize, u"> OverAll Score  \t \t %.2f %%", double(r.m_fScore));
	T2String16::Format(Line(9), iSize, u"> Rank\t [ %ls ] ", rN.GetLocaleString(r.m_iRank));
	TWCHAR* pMessage = Line(10);
	if (r.m_iMessage == -1) {
		T2String16::Format(pMessage, iSize, u"> Message [ No Message] ");
		return;
	}
	const TINT iMinColorLocale = GetColourNameId(r.m_iLeastColour);
	const TINT iMAxColorLocale = GetColourNameId(r.m_iMostColour);
	if (r.m_iMessage == VISTAMSG_MoreColours) {
		TASSERT(iMinColorLocale != -1);
		// The format comes from the locale file, so it goes through FormatVistaAdvice instead of
		// T2String16::Format. Its one name is the least used colour.
		FormatVistaAdvice(pMessage, iSize, rN.GetLocaleString(VISTAMSG_MoreColours), rN.GetLocaleString(iMinColorLocale), TNULL);
	}
	else if (r.m_iMessage == VISTAMSG_Spread) {
		TASSERT(iMinColorLocale != -1 && iMAxColorLocale != -1);
		// The most used colour is passed first, then the least used; the locale text must name
		// them in this order.
		FormatVistaAdvice(pMessage, iSize, rN.GetLocaleString(VISTAMSG_Spread), rN.GetLocaleString(iMAxColorLocale),
		                  rN.GetLocaleString(iMinColorLocale));
	}
	else T2String16::Format(pMessage, iSize, u"> Message [ %ls ] ", rN.GetLocaleString(r.m_iMessage));
}

void APlayerManager::HideVistaText()
{
	// The text buffers are emptied as well, so the lines must be written again before they are
	// shown. The message copied into m_soTempVistaScore is left as it is.
	for (TINT i = 0; i < NUM_VISTA_LINES; i++) {
		m_awszVistaText[i][0] = 0;
		m_aVistaLines[i].SetColour(0xFFFFFFFF);
		m_aVistaLines[i].Unlink();
	}
	m_oVistaPanel.Unlink();
}
