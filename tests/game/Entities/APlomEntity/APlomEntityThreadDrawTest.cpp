/*
 * Checks the drawing of the hero's threads by way of a fake system shader that hands out fake
 * materials and meshes. The hero gets these resources when it is created; rendering then locks a
 * thread's mesh, writes a quad and draws it. The fake mesh keeps the written data for inspection,
 * and live counters show whether destroying the hero releases everything.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Shaders/TSysShader.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

namespace {

using HeroTest::HeroLevel;
using Varen::TVector4;

// Raised by the fakes' constructors and lowered by their destructors, so a value above zero after
// the hero is gone means a leak.
TINT s_iLiveMaterials = 0;
TINT s_iLiveMeshes = 0;

class FakeSysMaterial : public Varen::TSysMaterial
{
public:
	FakeSysMaterial() { s_iLiveMaterials++; }
	~FakeSysMaterial() override { s_iLiveMaterials--; }
};

// Keeps what the last unlock wrote and counts the draws.
class FakeSysMesh : public Varen::TSysMesh
{
public:
	FakeSysMesh() { s_iLiveMeshes++; }
	~FakeSysMesh() override { s_iLiveMeshes--; }

	void SetZBias(TINT) override {}
	TBOOL Render() override
	{
		m_iDraws++;
		return TTRUE;
	}

	// Room for exactly one quad. Writing more than four vertices or indices in a lock would run
	// past these arrays.
	Vertex m_aVertices[4] = {};
	TUINT16 m_auiIndices[4] = {};
	TUINT16 m_uiVertices = 0;
	TUINT16 m_uiIndices = 0;
	TINT m_iDraws = 0;

protected:
	TBOOL CreateStorage() override { return TTRUE; }
	// Lends out the member arrays themselves, so whatever is written during the lock is still
	// readable after the unlock.
	TBOOL LockStorage(LockBuffer* a_pLockBuffer) override
	{
		a_pLockBuffer->oVertices.uiNumStreams = 1;
		a_pLockBuffer->oVertices.apStreams[0] = m_aVertices;
		a_pLockBuffer->pIndices = m_auiIndices;
		return TTRUE;
	}
	void UnlockStorage(TUINT16 a_uiVertices, TUINT16 a_uiIndices) override
	{
		m_uiVertices = a_uiVertices;
		m_uiIndices = a_uiIndices;
	}
};

class FakeSysShader : public Varen::TSysShader
{
public:
	void StartFlush() override {}
	void EndFlush() override {}
	void Render(Varen::TRenderPacket*) override {}
	Varen::TSysMaterial* CreateMaterial(const TCHAR*) override { return new FakeSysMaterial(); }
	Varen::TSysMesh* CreateMesh(const TCHAR*) override { return new FakeSysMesh(); }
};

TEST(APlomEntityThreadDraw, WithTheSystemShaderEachColouredThreadIsDrawnAsOneQuadAndNothingIsLeft)
{
	// Declared ahead of the level so that it outlives the hero, whose materials and meshes come
	// from it.
	FakeSysShader oShader;
	{
		HeroLevel oLevel;
		APlomEntity* pHero = oLevel.CreateHero();
		ASSERT_NE(pHero, nullptr);
		EXPECT_EQ(s_iLiveMaterials, 2);
		EXPECT_EQ(s_iLiveMeshes, APlomEntity::NUM_THREADS);

		// Only this thread gets a hero-end colour; thread 4 below stays without one and must not
		// be drawn.
		APlomEntity::PlomThread& rThread = pHero->GetThread(3);
		rThread.m_vAnchorPoint = TVector4(0, 0, 0, 1);
		rThread.m_vEndPoint = TVector4(2, 0, 0, 1);
		rThread.m_uiHeroColour = 0xFF102030;
		rThread.m_uiStuckColour = 0xFF405060;
		pHero->Render();

		// The cast holds because every mesh here was made by FakeSysShader.
		auto* pMesh = static_cast<FakeSysMesh*>(rThread.m_pMesh);
		ASSERT_NE(pMesh, nullptr);
		EXPECT_EQ(pMesh->m_iDraws, 1);
		EXPECT_EQ(pMesh->m_uiVertices, 4);
		EXPECT_EQ(pMesh->m_uiIndices, 4);
		EXPECT_EQ(pMesh->m_auiIndices[3], 3);
		// Vertex 0 is at the thread's end point and vertex 1 at its anchor, so colour 1 is the
		// hero's and colour 2 the stuck end's.
		EXPECT_FLOAT_EQ(pMesh->m_aVertices[0].x, 2.0f);
		EXPECT_FLOAT_EQ(pMesh->m_aVertices[1].x, 0.0f);
		EXPECT_EQ(pMesh->m_aVertices[1].uiColour, 0xFF102030u);
		EXPECT_EQ(pMesh->m_aVertices[2].uiColour, 0xFF405060u);
		EXPECT_TRUE(pMesh->IsValidated());
		EXPECT_EQ(static_cast<FakeSysMesh*>(pHero->GetThread(4).m_pMesh)->m_iDraws, 0) << "no colour, not drawn";

		oLevel.DestroyHero(pHero);
		// Checked while the level still exists, so the release has to come from destroying the
		// hero and not from the level's teardown.
		EXPECT_EQ(s_iLiveMaterials, 0);
		EXPECT_EQ(s_iLiveMeshes, 0);
	}
}

} // namespace
