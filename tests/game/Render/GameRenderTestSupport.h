#pragma once
// Fixtures of the game's model, animation and FX tests: a renderer without a device whose
// current context looks from the origin along +z, meshes that record each draw with the light
// set of the moment, in-memory engine models of such meshes, containers written by the
// tools' writers and loaded from memory (also through TVRB::Load by name, as the streaming
// worker loads them), and a particle system whose effects the test makes.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Render/TCameraObject.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Shaders/TSkinShader.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/ModelWriter.h"

namespace GameRenderTest {

struct DrawRecord
{
	Varen::TMesh* m_pMesh;
	Varen::TVector4 m_vAmbient;
	TFLOAT m_fAlpha;
	Varen::TVector4 m_vLightColour;
	Varen::TMatrix44 m_oModelView;
	Varen::TSkeletonInstance* m_pSkeleton;
	Varen::TMaterial* m_pMaterial;
	TFLOAT m_fLightTexMag;
};

class RecordingMesh : public Varen::TMesh
{
	TDECLARE_CLASS(RecordingMesh, Varen::TMesh)

public:
	TBOOL Render() override;

	static std::vector<DrawRecord> s_vecDraws;
	// Called with each drawn mesh when set.
	static std::function<void(RecordingMesh*)> s_fnOnDraw;
};

// A model of one LOD holding a_iMeshes recording meshes, LOD 0's sphere of the radius at the
// origin, found by its name; deleted with TModel_DX11::Delete.
Varen::TModel_DX11* MakeRecordingModel(const char* a_szName, int a_iMeshes, float a_fRadius = 1.0f);

class TestRender final : public Varen::TRender
{
public:
	TBOOL CreateDisplay(const DisplayParams& a_rParams) override { return TRender::CreateDisplay(a_rParams); }
	TINT Reserved() override { return 0; }
	DisplayParams* GetCurrentDisplayParams() override { return &m_oParams; }
	Varen::TRenderContext* CreateRenderContext() override;

	DisplayParams m_oParams = {1280, 720, 32, DEPTHSTENCILFORMAT_D24_S8, TTRUE, TFALSE, 1};
};

// Skin models load their skeletons; their meshes are not made.
class NullSkinShader final : public Varen::TSkinShader
{
public:
	void StartFlush() override {}
	void EndFlush() override {}
	void Render(Varen::TRenderPacket*) override {}
	Varen::TSkinMaterial* CreateMaterial(const TCHAR*) override { return nullptr; }
	Varen::TSkinMesh* CreateMesh(const TCHAR*) override { return nullptr; }
};

// Serves TVRB loads by name from images while it lives; containers it loads itself use the
// low arena, so a read outside them is caught.
class MemoryContainers
{
public:
	MemoryContainers();
	~MemoryContainers();

	void Add(const std::string& a_strName, const std::vector<uint8_t>& a_rBytes) { m_mapImages[a_strName] = a_rBytes; }
	// Null when the image does not load.
	Varen::TVRB* Load(const std::vector<uint8_t>& a_rBytes);
	// Loads and initialises its assets; deinitialised and deleted with this object.
	Varen::TVRB* LoadAndInit(const std::vector<uint8_t>& a_rBytes);

private:
	static TINT Read(Varen::TVRB& a_rVRB, const TCHAR* a_szFileName);

	static MemoryContainers* ms_pCurrent;
	VarenFormatsTest::MemoryFiles m_oFiles;
	std::map<std::string, std::vector<uint8_t>> m_mapImages;
	std::vector<std::unique_ptr<std::vector<uint8_t>>> m_vecBytes;
	std::vector<Varen::TVRB*> m_vecContainers;
	std::vector<bool> m_vecInitialised;
};

// A skinned model container of the writer, named a_szModel, whose meshes are not made.
std::vector<uint8_t> WriteSkeletonModel(const char* a_szModel, int a_iSequences, int a_iSlots);
// A skinned model "<a_szName>.txs" with one collision square of a_fSize on a_szSurface, whose
// mesh is not made.
std::vector<uint8_t> WriteCollidingModel(const char* a_szName, float a_fSize, const char* a_szSurface);

// Particle effects made in memory (below 4 GiB, as records are) and registered by name.
class TestEffects
{
public:
	explicit TestEffects(int a_iInstances = 128);
	~TestEffects();

	Varen::TParticleEffect* Add(const char* a_szName, int a_iSystems = 1);
	Varen::TParticleEffectManager& Manager() { return *m_pSystem->GetEffectManager(); }
	int NumPlaying() const { return m_pSystem->GetEffectManager()->GetNumUsedInstances(); }

private:
	Varen::TParticleSystem* m_pSystem;
	std::vector<Varen::TParticleEffect*> m_vecEffects;
	std::vector<Varen::TParticleEffectSystem*> m_vecSystems;
};

// The renderer and camera; engine models made by MakeModel are deleted after the test.
class RenderFixture : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	// MakeRecordingModel's model, deleted after the test.
	Varen::TModel_DX11* MakeModel(const char* a_szName, int a_iMeshes, float a_fRadius = 1.0f);

	TestRender m_oRender;
	Varen::TRenderContext* m_pContext = nullptr;
	Varen::TCameraObject m_oCamera;
	std::vector<Varen::TModel_DX11*> m_vecModels;
};

// A matrix placing at (x, y, z).
Varen::TMatrix44 At(float a_fX, float a_fY, float a_fZ);

} // namespace GameRenderTest
