/*
 * Stands in for what grapplers and leech bots deal with, so that a test can steer it and read back
 * what they did. The neighbour overrides turn sounds, effects and paint changes into text lines
 * and apply changes to the hero double, whose fields answer later queries. Detach rays take their
 * answers from a queue, while rays of other layers reach the real collision code. A test builds
 * its data with GrapplerData, makes a GrappleLevel from it, adds heroes, spawns and latches on,
 * then moves the enemy's task forward with Step.
 */
#include "tests/game/Entities/Enemies/GrapplerTestSupport.h"

#include <algorithm>
#include <cstring>

#include "engine/Physics/TPhysicsContact.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityIOPacket.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/RecordImage.h"

using VarenFormats::FloatWord;

using namespace EnemyTest;
using Varen::TMatrix44;
using Varen::TVector4;

namespace GrappleTest {

TDEFINE_CLASS(ATestGrappler, AEnemyGrappler);
TDEFINE_CLASS(ATestLeechBot, ALeechBot2);

namespace {

std::string Line(const char* a_szWhat, TINT a_iA, TINT a_iB)
{
	return std::string(a_szWhat) + " " + std::to_string(a_iA) + " " + std::to_string(a_iB);
}

// State data for type 2: states 0 to 21, the kind states lasting STATE_DURATION.
VarenFormats::RecordImage GrapplerStates()
{
	// The index is the state number: all 22 entries start at 0.5, then 0 to 9 are set to zero,
	// which leaves 10 to 21 with the duration.
	std::vector<float> vecDurations(22, STATE_DURATION);
	std::fill(vecDurations.begin(), vecDurations.begin() + 10, 0.0f);
	VarenFormats::RecordImage oImage;
	VarenFormats::WriteTimedStates(oImage, "ALeechBot2", vecDurations);
	return oImage;
}

} // namespace

// ---- Hero and neighbours -------------------------------------------------------------------------

AGrappleHero::AGrappleHero(const TVector4& a_rvPosition, TFLOAT a_fRadius)
{
	SetBoundingExtents(TVector4(0.0f, a_fRadius, 0.0f, 0.0f));
	SetPosition(a_rvPosition);
}

TINT GrappleNeighbours::GetHeroColour(ABaseEntity* a_pHero)
{
	const TINT iColour = Hero(a_pHero)->m_iColour;
	// Ink hides the other bits: a hero whose colour holds ink together with other colours answers
	// plain COLOUR_Ink.
	return (iColour & COLOUR_Ink) != 0 ? COLOUR_Ink : iColour;
}

TUINT32 GrappleNeighbours::SpendHeroPaint(ABaseEntity* a_pHero, TUINT32 a_uiPoints, TBOOL a_bHarm)
{
	// The line holds the points asked for; what the hero really paid is only in the return value.
	Record("spend " + std::to_string(a_uiPoints));
	return Hero(a_pHero)->SpendPaint(a_uiPoints, a_bHarm);
}

void GrappleNeighbours::PlaySound3DFor(TINT a_iGroup, TINT a_iSound, const TVector4&, const TCHAR*)
{
	Record(Line("sound3d", a_iGroup, a_iSound));
}

void GrappleNeighbours::PlaySoundFor(TINT a_iGroup, TINT a_iSound, const TCHAR*)
{
	Record(Line("sound", a_iGroup, a_iSound));
}

void GrappleNeighbours::AddEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound)
{
	Record(Line("loop on", a_iGroup, a_iSound));
}

void GrappleNeighbours::RemoveEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound)
{
	Record(Line("loop off", a_iGroup, a_iSound));
}

TBOOL GrappleNeighbours::PlayEffectFor(const TCHAR* a_szName, const TVector4& a_rvPosition, const TCHAR*)
{
	Record(std::string("effect ") + a_szName);
	// PlayEffectInstance appends to the same list, so an index counts named effects and copies
	// together, in the order they were played.
	m_vecEffectPositions.push_back(a_rvPosition);
	return TTRUE;
}

TBOOL GrappleNeighbours::PlayEffectInstance(Varen::TParticleEffect*, const TVector4& a_rvPosition)
{
	Record("effect copy");
	m_vecEffectPositions.push_back(a_rvPosition);
	return TTRUE;
}

void GrappleNeighbours::SetHeroBodyVelocity(ABaseEntity* a_pHero, const TVector4& a_rvVelocity)
{
	Hero(a_pHero)->m_vVelocity = a_rvVelocity;
}

void GrappleNeighbours::OnLeechbotAttached(ABaseEntity* a_pHero)
{
	AGrappleHero* pHero = Hero(a_pHero);
	pHero->m_iAttached++;
	// The maximum is a high-water mark: after two attach and one lets go, m_iAttached is 1 but
	// m_iMaxAttached is still 2.
	if (pHero->m_iAttached > pHero->m_iMaxAttached) pHero->m_iMaxAttached = pHero->m_iAttached;
}

void GrappleNeighbours::OnLeechbotDetached(ABaseEntity* a_pHero)
{
	AGrappleHero* pHero = Hero(a_pHero);
	pHero->m_iAttached--;
	// The mark falls back only when the last bot has let go, so the next group is counted from
	// zero.
	if (pHero->m_iAttached == 0) pHero->m_iMaxAttached = 0;
}

void GrappleNeighbours::MixHeroColour(ABaseEntity* a_pHero, TINT a_iColour)
{
	Record("mix " + std::to_string(a_iColour));
	AGrappleHero* pHero = Hero(a_pHero);
	// Ink replaces the whole colour, while other colours add their bits, so mixing in the same one
	// twice changes nothing. An inked hero keeps its ink bit through later mixes and still reads
	// as ink in GetHeroColour.
	pHero->m_iColour = a_iColour == COLOUR_Ink ? COLOUR_Ink : (pHero->m_iColour | a_iColour);
}

void GrappleNeighbours::SetHeroColourOutright(ABaseEntity* a_pHero, TINT a_iColour)
{
	Record("outright " + std::to_string(a_iColour));
	Hero(a_pHero)->m_iColour = a_iColour;
}

void GrappleNeighbours::RefillHeroPaint(ABaseEntity* a_pHero)
{
	Record("refill");
	AGrappleHero* pHero = Hero(a_pHero);
	// The sum is capped, so a hero less than 10 points short of POINTS_MAX ends exactly on it.
	pHero->m_uiPoints = pHero->m_uiPoints + 10 > AHeroDouble::POINTS_MAX ? AHeroDouble::POINTS_MAX : pHero->m_uiPoints + 10;
}

// ---- Rays ------------------------------------------------------------------------------------------

ScriptedRays::ScriptedRays() : m_pPrevious(ACollisionPhysics::Install(this)) {}

ScriptedRays::~ScriptedRays()
{
	// Puts back the physics that the constructor displaced. Nested instances must therefore go in
	// the reverse order of their making; in GrappleLevel the rays are the last member and go
	// before the world.
	ACollisionPhysics::Install(m_pPrevious);
}

TINT ScriptedRays::CollideRay(const Varen::TPhysicsRay& a_rRay, Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits,
                              Varen::TPhysicsPhantomContainer* a_pHelper)
{
	if (a_rRay.m_uiCollisionLayer != AEnemyGrappler::LAYER_Detach)
		return ACollisionPhysics::CollideRay(a_rRay, a_pOut, a_iMaxHits, a_pHelper);
	// The ray is kept whether it hits or misses, so m_vecRays also counts the rays cast after the
	// script has run out.
	m_vecRays.push_back(a_rRay);
	const TBOOL bHit = !m_dqHits.empty() && m_dqHits.front();
	// Each detach ray uses up one entry, hit or miss. With the script {true, false} the first ray
	// hits, the second misses and the third finds the queue empty and misses too.
	if (!m_dqHits.empty()) m_dqHits.pop_front();
	// A scripted hit lies at the far end of the ray. Only the position is written, so the other
	// contact fields keep what the caller had in them.
	if (bHit && a_pOut != TNULL) a_pOut->m_vPosition = a_rRay.m_vEnd;
	return bHit ? 1 : 0;
}

// ---- Test kinds ------------------------------------------------------------------------------------

AAIBehaviour* ATestGrappler::CreateBehaviour()
{
	m_pBehaviour = new RecordingBehaviour(this);
	return m_pBehaviour;
}

AAISchedule* ATestGrappler::CreateSchedule()
{
	// Schedule() casts m_pSchedule to RecordingSchedule without a check, so this has to stay a
	// RecordingSchedule or a class derived from it.
	m_pSchedule = new RecordingSchedule(this);
	return m_pSchedule;
}

TBOOL ATestGrappler::Step(TFLOAT a_fDeltaTime)
{
	// The clock moves first, so the task sees a state time that already includes this frame.
	m_fStateTime += a_fDeltaTime;
	const TBOOL bDone = UpdateCurrentTask(a_fDeltaTime);
	// A finished task is cleared here, so the next Step does not begin with it still set.
	if (bDone) m_iTask = TASK_NONE;
	return bDone;
}

AAIBehaviour* ATestLeechBot::CreateBehaviour()
{
	m_pBehaviour = new RecordingBehaviour(this);
	return m_pBehaviour;
}

AAISchedule* ATestLeechBot::CreateSchedule()
{
	m_pSchedule = new RecordingSchedule(this);
	return m_pSchedule;
}

TBOOL ATestLeechBot::Step(TFLOAT a_fDeltaTime)
{
	m_fStateTime += a_fDeltaTime;
	const TBOOL bDone = UpdateCurrentTask(a_fDeltaTime);
	if (bDone) m_iTask = TASK_NONE;
	return bDone;
}

// ---- Level -------------------------------------------------------------------------------------------

LevelData GrapplerData(const char* a_szClass, TINT a_iShakeCount, TFLOAT a_fDrainInterval)
{
	LevelData oData;
	// The record's place in the array and its m_iEnemyType must name the same type.
	VarenFormats::EnemyData& rType = oData.m_aTypes[ENEMYTYPE_LeechBot];
	rType.m_strClass = a_szClass;
	rType.m_iEnemyType = ENEMYTYPE_LeechBot;
	// Each pair is a data index and a raw 32-bit word, so floats go in as their bit patterns. The
	// shake count keeps only its low 16 bits: -1 is stored as 0x0000FFFF, with the upper half
	// zero.
	rType.m_vecExtraWords = {{AEnemyGrappler::DATA_LeapSpeed, FloatWord(LEAP_SPEED)},
	                         {AEnemyGrappler::DATA_LeapGravityFactor, FloatWord(LEAP_GRAVITY_FACTOR)},
	                         {AEnemyGrappler::DATA_ShakeCount, uint32_t(a_iShakeCount) & 0xFFFF},
	                         {ALeechBot2::DATA_DrainInterval, FloatWord(a_fDrainInterval)},
	                         {ALeechBot2::DATA_ReappearDelay, FloatWord(REAPPEAR_DELAY)},
	                         {ALeechBot2::DATA_AttackParam1, uint32_t(ATTACK_PARAM1)},
	                         {ALeechBot2::DATA_AttackParam2, uint32_t(ATTACK_PARAM2)}};
	return oData;
}

GrappleLevel::GrappleLevel(const LevelData& a_rData, TINT a_iCount) : m_oLevel(a_rData)
{
	// Entity types are made on first use, so the data can still take the states.
	AEntityData* pData = AEntityData::GetSingleton();
	// The state file has to be among the level's files before Load runs, and the manager reloads
	// after that, so that the pools are made from data that includes the states.
	pData->Unload();
	m_oLevel.m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE_StateData), GrapplerStates());
	pData->Load();
	m_oLevel.Manager().ReloadData();
	m_oLevel.CreatePools({{ENEMYTYPE_LeechBot, a_iCount}});
}

// Members are destroyed after this body in reverse order, the rays and neighbours before m_oLevel.
// Leaving the enemies to m_oLevel's own destructor would be too late for them to reach the
// neighbours.
GrappleLevel::~GrappleLevel()
{
	// The enemies let go of the heroes while the neighbours still answer for them.
	m_oLevel.Manager().DestroyAll();
}

void GrappleLevel::AddHero(AGrappleHero& a_rHero)
{
	// The hero is passed on by address and must outlive the level, whose destructor still makes
	// the enemies let go of it.
	m_oNeighbours.AddHero(&a_rHero);
	m_oLevel.Manager().AddTarget(&a_rHero);
}

AEnemy* GrappleLevel::Spawn(TINT a_iTypeParam, const TVector4& a_rvAt, ABaseEntity* a_pOwner)
{
	return m_oLevel.Manager().Spawn(ENEMYTYPE_LeechBot, a_rvAt, TVector4(0.0f, 0.0f, 1.0f, 0.0f), a_pOwner, AEnemy::DROP_NONE,
	                                0, TFALSE, TNULL, a_iTypeParam);
}

void GrappleLevel::LatchOn(AEnemyGrappler* a_pGrappler, ABaseEntity* a_pHero, const TVector4& a_rvNormal)
{
	// The mode comes before the message, so that OnMessage finds the grappler already leaping.
	a_pGrappler->SetGrappleMode(AEnemyGrappler::GRAPPLEMODE_Leaping);
	// The touch carries a position followed by a normal, and the order of these two fields is the
	// layout the receiver reads.
	struct
	{
		TVector4 m_vPosition;
		TVector4 m_vNormal;
	} oContact{a_pHero->GetPosition(), a_rvNormal};
	// The packet holds the address of a local as an integer, so the contact can be read only while
	// OnMessage runs.
	AEntityIOPacket oTouch(AEnemyGrappler::MESSAGE_Touch, reinterpret_cast<TINTPTR>(&oContact));
	a_pGrappler->OnMessage(a_pHero, &oTouch);
}

} // namespace GrappleTest
